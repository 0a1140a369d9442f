#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

void prepareApplication(QApplication &application)
{
    application.setWindowIcon(QIcon(u":/icons/vt-playlist.svg"_s));
    // Lets a Wayland desktop match the window to the installed menu entry and show its icon.
    QGuiApplication::setDesktopFileName(u"vt-playlist"_s);

    // Only Qt's own texts follow the desktop's language; the program's stay German.
    auto *qtTexts = new QTranslator(&application);
    if (qtTexts->load(QLocale::system(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
}
