#include "application.h"

#include "ui/icons/pngpicture.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

void choosePlatform()
{
    // On a Wayland desktop the window goes through XWayland where there is one. As a native
    // Wayland client it would get Qt 6.4's own title bar wherever the compositor draws none
    // (GNOME): that bar always holds minimise and maximise buttons, even on a window of fixed
    // size, and cuts the title short to make room for them. Through X the desktop draws the frame
    // from the window's hints: the whole title and the close box alone, as on an X11 desktop.
    // Without XWayland the native window is still better than none. A platform that the user
    // names (QT_QPA_PLATFORM, -platform) wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

namespace {

// The SVG icon as drawn when the program was built, at the sizes Qt gives X11 for a scalable icon
// and in the same order.
QIcon windowIcon()
{
    QIcon icon;
    for (const int size : {WINDOW_ICON_SIZES})
        icon.addPixmap(pngPicture(u":/icons/vt-playlist-"_s + QString::number(size) + u".png"_s));
    return icon;
}

} // namespace

void prepareApplication(QApplication &application)
{
    application.setWindowIcon(windowIcon());
    // Lets a Wayland desktop match the window to the installed menu entry and show its icon.
    QGuiApplication::setDesktopFileName(u"io.github.vtplaylist.vt_playlist"_s);

    // The program speaks German on every desktop, so the file dialog's and the question boxes'
    // own texts do too, and the names of file types: one language in one window. The order of
    // names stays the desktop's (the name sort asks the system's locale).
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto *qtTexts = new QTranslator(&application);
    if (qtTexts->load(german, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
}
