// The whole program on a card, driven as a user would: the real window, offscreen, picks the card
// given as its argument, scans it, unticks the second row, moves the third row up and writes the
// playlist under the name the save dialog offers. Told "sort" (or "album"), it sorts the rows by
// name (or by album) through the list's context menu instead, opened with the keyboard, before it
// writes. It prints the rows
// as they were written, or the error box's text.

#include "menukeys.h"
#include "modaldialogs.h"

#include "ui/main.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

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
    const QString cardRoot = QString::fromLocal8Bit(argv[1]);

    TMainForm form;
    form.show();
    auto *selector = form.findChild<QComboBox *>(u"DriveComboBox"_s);
    auto *list = form.findChild<QListWidget *>(u"CheckListBox"_s);
    const auto button = [&form](const char *name) { return form.findChild<QPushButton *>(QString::fromLatin1(name)); };

    const int card = selector->findData(cardRoot);
    if (card < 0) {
        std::fprintf(stderr, "the card %s is not offered by the selector\n", argv[1]);
        return 1;
    }
    selector->setCurrentIndex(card);

    button("BtnRead")->click();
    if (list->count() < 3) {
        std::fprintf(stderr, "the scan found %d rows, the driver needs 3\n", int(list->count()));
        return 1;
    }
    if (sort || album) {
        const QString entry = sort ? u"Nach Namen sortieren"_s : u"Nach Album sortieren"_s;
        whenPopupOpens([entry](QWidget *menu) { pickWithKeyboard(static_cast<QMenu *>(menu), entry); });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Menu);
    } else {
        list->item(1)->setCheckState(Qt::Unchecked);
        list->setCurrentRow(2);
        button("BtnUp")->click();
    }

    QString errorText;
    whenModalDialogsOpen({
        [](QWidget *dialog) {
            if (auto *saveDialog = qobject_cast<QFileDialog *>(dialog))
                static_cast<QDialog *>(saveDialog)->accept();
            else
                dialog->close();
        },
        [&errorText](QWidget *error) {
            if (auto *box = qobject_cast<QMessageBox *>(error))
                errorText = box->text();
            error->close();
        },
    });
    button("BtnWrite")->click();

    if (!errorText.isEmpty()) {
        std::printf("error: %s\n", errorText.toUtf8().constData());
        return 1;
    }
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        std::printf("%s %s\n", item->checkState() == Qt::Checked ? "[x]" : "[ ]", item->text().toUtf8().constData());
    }
    return 0;
}
