#include "main.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(u":/icons/vt-playlist.svg"_s));
    // Lets a Wayland desktop match the window to the installed menu entry and show its icon.
    application.setDesktopFileName(u"vt-playlist"_s);

    // Qt's own dialogs speak the desktop's language; the program's texts are German.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtTexts);

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
