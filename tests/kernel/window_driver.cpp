// The whole program on a card, driven as a user would: the real window, offscreen, picks the card
// given as its argument, scans it, unticks the second row, moves the third row up and writes the
// playlist under the name the save dialog offers. Told "sort" (or "album"), it sorts the rows by
// name (or by album) through the list's context menu instead, opened with the keyboard, before it
// writes. It prints the rows as they were written, or the error box's text.

#include "scannedwindow.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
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
