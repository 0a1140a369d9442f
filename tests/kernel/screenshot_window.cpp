// The window as an owner sees it, for the README's picture (scripts/screenshot.sh): the real
// window picks the card given as its argument and scans it, selects the row whose number follows
// and unticks the rows whose numbers follow that (counted from 0). Once the window is painted it
// prints the window's X id and stays until it is ended.

#include "scannedwindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_window CARD_ROOT SELECTED_ROW [UNTICKED_ROW...]\n");
        return 2;
    }
    QApplication application(argc, argv);
    ScannedWindow scanned;
    if (!scanned.scan(argv[1]))
        return 1;
    const MainFormDriver &window = scanned.driver;
    const auto row = [&window](const char *number) {
        QListWidgetItem *item = window.list()->item(QString::fromLatin1(number).toInt());
        if (!item)
            std::fprintf(stderr, "there is no row %s\n", number);
        return item;
    };
    QListWidgetItem *selected = row(argv[2]);
    if (!selected)
        return 1;
    window.list()->setCurrentItem(selected);
    for (int argument = 3; argument < argc; ++argument) {
        QListWidgetItem *unticked = row(argv[argument]);
        if (!unticked)
            return 1;
        unticked->setCheckState(Qt::Unchecked);
    }

    if (!QTest::qWaitForWindowExposed(&scanned.form))
        return 1;
    // The events of the changes above are painted before the picture is taken.
    QTest::qWait(200);
    std::printf("%llu\n", static_cast<unsigned long long>(scanned.form.winId()));
    std::fflush(stdout);
    return QApplication::exec();
}
