#include "filedialogrows.h"
#include "modaldialogs.h"
#include "scratchfolder.h"
#include "windowundertest.h"

#include "ui/window/application.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

// The save dialog's columns in every style Qt offers here, light and dark, on a card whose songs
// keep their long names: the name column as wide as those names need, every heading whole, and
// the sizes, types and dates in view beside the names. Each look's picture is left in the build
// tree (tests/ui/savedialog/), to be looked at.
class SaveDialogColumnsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void columnsFitInEveryLook_data();
    void columnsFitInEveryLook();

private:
    DialogAnswers m_answers;
    std::unique_ptr<WindowUnderTest> m_window;
    ScratchFolder m_card;
};

namespace {

// A dark palette as a dark desktop theme gives one: light text on dark windows and fields.
QPalette darkPalette()
{
    QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// Songs as the program copies them, under their long names, beside a note and a playlist.
QStringList cardFiles()
{
    return {u"02 Nachtzug nach Lissabon (Live).mp3"_s, u"Hörbuch Kapitel 1 - Die Reise beginnt.mp3"_s, u"NOTIZEN.TXT"_s,
            u"PLAYLIST.DAT"_s};
}

} // namespace

void SaveDialogColumnsTest::initTestCase()
{
    // Qt's own headings in German, as the program has them: "Änderungsdatum" is the longest.
    prepareApplication(*qApp);
    for (const QString &name : cardFiles()) {
        QFile file(QString::fromStdString((m_card.path() / name.toStdString()).string()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name == u"NOTIZEN.TXT"_s ? QByteArray(69, 'x') : QByteArray(2000, '\0'));
    }
}

void SaveDialogColumnsTest::cleanup()
{
    if (m_window)
        m_window->close();
    m_window.reset();
}

void SaveDialogColumnsTest::columnsFitInEveryLook_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    for (const QString &style : QStyleFactory::keys()) {
        QTest::newRow(qPrintable(style + u" light"_s)) << style << false;
        QTest::newRow(qPrintable(style + u" dark"_s)) << style << true;
    }
}

void SaveDialogColumnsTest::columnsFitInEveryLook()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);
    // The dialog takes its look when the window first makes it.
    QApplication::setStyle(style);
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    m_window = std::make_unique<WindowUnderTest>(m_answers);
    m_window->open();

    QStringList tooNarrow;
    QStringList outOfView;
    bool shown = false;
    bool fits = false;
    (*m_window)->writeThroughDialog([&](QFileDialog *dialog) {
        dialog->setDirectory(QString::fromStdString(m_card.path().string()));
        auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
        shown = QTest::qWaitFor([&] { return allRowsShown(view, static_cast<int>(cardFiles().size())); });
        const QHeaderView *header = view->header();
        // The widths the texts need as the view measures them (public only for views in general).
        const QAbstractItemView *measured = view;
        const auto columnsFit = [&] {
            tooNarrow.clear();
            outOfView.clear();
            for (int column = 0; column < header->count(); ++column) {
                const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
                const int size = header->sectionSize(column);
                const int needed = std::max(header->sectionSizeHint(column), measured->sizeHintForColumn(column));
                if (size < needed)
                    tooNarrow << u"%1 (%2 of %3)"_s.arg(heading).arg(size).arg(needed);
                const int end = header->sectionViewportPosition(column) + size;
                if (end > view->viewport()->width())
                    outOfView << u"%1 (ends at %2 of %3)"_s.arg(heading).arg(end).arg(view->viewport()->width());
            }
            if (view->horizontalScrollBar()->isVisible())
                outOfView << u"the view scrolls"_s;
            return tooNarrow.isEmpty() && outOfView.isEmpty();
        };
        // The columns follow the rows a moment later, as the user sees them do.
        fits = QTest::qWaitFor(columnsFit);
        QDir().mkpath(u"savedialog"_s);
        dialog->grab().save(u"savedialog/%1-%2.png"_s.arg(style.toLower(), dark ? u"dark"_s : u"light"_s));
        dialog->reject();
    });
    QVERIFY2(shown, "the dialog never showed the card's files");
    QVERIFY2(fits,
             qPrintable(u"too narrow for its heading or texts: "_s + tooNarrow.join(u", "_s) + u"; out of view: "_s
                        + outOfView.join(u", "_s)));
}

QTEST_MAIN(SaveDialogColumnsTest)
#include "savedialogcolumns_test.moc"
