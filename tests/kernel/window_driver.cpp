// The whole program on a card, driven as a user would: the real window, offscreen, picks the card
// given as its argument, scans it, unticks the second row, moves the third row up and writes the
// playlist under the name the save dialog offers. Told "sort" (or "album"), it sorts the rows by
// name (or by album) through the list's context menu instead, opened with the keyboard, before it
// writes. It prints the rows as they were written, or the error box's text. Told "picture FILE"
// (and "dark"), it scans, waits until the room line has the card's room and every length, prints
// the line and saves a picture of the window as a PNG file, in a dark colour scheme if asked.

#include "mainformdriver.h"
#include "modaldialogs.h"
#include "scannedwindow.h"

#include "ui/tracklist/songlengthreader.h"
#include "ui/window/main.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Qt's own dark scheme of its Fusion style, as a dark desktop hands it over.
void useDarkColours()
{
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(dark);
}

int picture(const QString &cardRoot, const QString &file, bool dark)
{
    if (dark)
        useDarkColours();
    TMainForm form;
    form.show();
    DialogAnswers answers;
    const MainFormDriver window(form, answers);
    if (!window.scanVolume(cardRoot)) {
        std::fprintf(stderr, "the card is not offered by the selector\n");
        return 1;
    }
    const auto *line = form.findChild<QLabel *>(u"RoomLabel"_s);
    const QListWidget *list = window.list();
    const bool settled = QTest::qWaitFor(
        [&] {
            for (int row = 0; row < list->count(); ++row) {
                if (!isLengthRead(*list->item(row)))
                    return false;
            }
            return list->count() > 0 && !line->text().contains(u"…"_s);
        },
        20000);
    // The line follows the last length at the next turn of the event loop.
    QTest::qWait(100);
    std::printf("%s\n", line->text().toUtf8().constData());
    return settled && form.grab().save(file) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && std::strcmp(argv[2], "picture") == 0) {
        QApplication application(argc, argv);
        return picture(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[3]),
                       argc == 5 && std::strcmp(argv[4], "dark") == 0);
    }
    const bool sort = argc == 3 && std::strcmp(argv[2], "sort") == 0;
    const bool album = argc == 3 && std::strcmp(argv[2], "album") == 0;
    if (argc != 2 && !sort && !album) {
        std::fprintf(stderr, "usage: window_driver CARD_ROOT [sort|album]\n");
        return 2;
    }
    QApplication application(argc, argv);
    ScannedWindow scanned;
    if (!scanned.scan(argv[1]))
        return 1;
    const MainFormDriver &window = scanned.driver;
    if (window.list()->count() < 3) {
        std::fprintf(stderr, "the scan found %d rows, the driver needs 3\n", int(window.list()->count()));
        return 1;
    }
    if (sort || album) {
        window.chooseInMenu(sort ? u"Nach Namen sortieren"_s : u"Nach Album sortieren"_s);
    } else {
        window.list()->item(1)->setCheckState(Qt::Unchecked);
        window.list()->setCurrentRow(2);
        window.click("BtnUp");
    }

    // An error box comes or not; the answer for it is left unused when the save succeeds.
    const SaveDialogSeen seen = window.writeThroughDialog(acceptSaveDialog, {.errorBox = true});
    if (!seen.errorBox.isEmpty()) {
        std::printf("error: %s\n", seen.errorBox.toUtf8().constData());
        return 1;
    }
    for (const QString &row : window.rows())
        std::printf("%s\n", row.toUtf8().constData());
    return 0;
}
