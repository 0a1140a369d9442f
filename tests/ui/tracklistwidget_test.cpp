// Dragging rows in the window's list with the mouse. Qt's drag runs in an event loop of its own,
// which the offscreen platform skips: it ends every drag at once, with nothing dropped. These
// tests run on the minimal platform, whose drag is Qt's own in-process one, so a press, moves and
// a release go the whole way through Qt's drag and drop to the list.

#include "modaldialogs.h"
#include "windowundertest.h"

#include "ui/tracklist/checklistrows.h"
#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Where a drag ends.
enum class Spot { UpperHalf, LowerHalf, BelowTheRows, OnAButton, OutsideTheWindow };

} // namespace

Q_DECLARE_METATYPE(Spot)

class TrackListWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aDroppedRowLandsInTheGap_data();
    void aDroppedRowLandsInTheGap();
    void randomDragsLoseAndDoubleNoRow();
    void spaceAndClickTickAndUntick();

private:
    TrackListWidget *list() const { return m_window->list(); }
    QStringList rows() const { return m_window->rows(); }
    QPoint spotOn(Spot spot, int row) const;
    // Presses on the row, moves past the drag distance and, inside the drag's own event loop,
    // moves to the spot and releases there.
    void drag(int row, Spot spot, int targetRow);

    DialogAnswers m_answers;
    WindowUnderTest m_window{m_answers};
};

void TrackListWidgetTest::init()
{
    m_window.open();
    CheckListRows filled(list());
    for (int row = 0; row < 8; ++row) {
        const std::string name = "R" + std::to_string(row) + ".MP3";
        filled.append(name, "Row " + std::to_string(row) + ".mp3");
        filled.setChecked(row, row % 3 != 1);
    }
}

void TrackListWidgetTest::cleanup()
{
    m_window.close();
}

QPoint TrackListWidgetTest::spotOn(Spot spot, int row) const
{
    const QRect rect = list()->visualItemRect(list()->item(std::max(row, 0)));
    switch (spot) {
    case Spot::UpperHalf:
        return rect.center() - QPoint(0, rect.height() / 4);
    case Spot::LowerHalf:
        return rect.center() + QPoint(0, rect.height() / 4);
    case Spot::BelowTheRows:
        return QPoint(rect.center().x(), list()->visualItemRect(list()->item(list()->count() - 1)).bottom() + 20);
    case Spot::OnAButton:
        return list()->viewport()->mapFrom(m_window.form(),
                                           m_window->control<QPushButton>("BtnRead")->geometry().center());
    case Spot::OutsideTheWindow:
        return list()->viewport()->mapFrom(m_window.form(), QPoint(-40, -40));
    }
    return {};
}

void TrackListWidgetTest::drag(int row, Spot spot, int targetRow)
{
    QWidget *viewport = list()->viewport();
    const QPoint pressed = list()->visualItemRect(list()->item(row)).center();
    const QPoint target = spotOn(spot, targetRow);
    bool released = false;
    QTimer::singleShot(0, viewport, [&] {
        QTest::mouseMove(viewport, (pressed + target) / 2);
        QTest::mouseMove(viewport, target);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, target);
        released = true;
    });
    // The first move makes the list ready to drag, the next one past the drag distance starts it.
    QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
    QTest::mouseMove(viewport, pressed + QPoint(1, 0));
    QTest::mouseMove(viewport, pressed + QPoint(QApplication::startDragDistance() + 2, 0));
    QVERIFY2(released, "the drag did not start");
    // The drag hands the release on to the list once it is over, as a posted event.
    QCoreApplication::processEvents();
}

void TrackListWidgetTest::aDroppedRowLandsInTheGap_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("selected");

    QTest::newRow("down, under a row") << 1 << Spot::LowerHalf << 5 << QList<int>{0, 2, 3, 4, 5, 1, 6, 7} << 5;
    QTest::newRow("down, over a row") << 1 << Spot::UpperHalf << 5 << QList<int>{0, 2, 3, 4, 1, 5, 6, 7} << 4;
    QTest::newRow("up, over a row") << 6 << Spot::UpperHalf << 2 << QList<int>{0, 1, 6, 2, 3, 4, 5, 7} << 2;
    QTest::newRow("to the top") << 4 << Spot::UpperHalf << 0 << QList<int>{4, 0, 1, 2, 3, 5, 6, 7} << 0;
    QTest::newRow("under the last row") << 0 << Spot::LowerHalf << 7 << QList<int>{1, 2, 3, 4, 5, 6, 7, 0} << 7;
    QTest::newRow("below all rows") << 2 << Spot::BelowTheRows << 0 << QList<int>{0, 1, 3, 4, 5, 6, 7, 2} << 7;
    QTest::newRow("onto itself") << 3 << Spot::LowerHalf << 3 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 3;
    QTest::newRow("into its own gap from above")
        << 3 << Spot::LowerHalf << 2 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 3;
    QTest::newRow("into its own gap from below")
        << 3 << Spot::UpperHalf << 4 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 3;
    QTest::newRow("on a button") << 3 << Spot::OnAButton << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 3;
    QTest::newRow("outside the window") << 3 << Spot::OutsideTheWindow << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 3;
}

void TrackListWidgetTest::aDroppedRowLandsInTheGap()
{
    QFETCH(int, row);
    QFETCH(Spot, spot);
    QFETCH(int, targetRow);
    QFETCH(QList<int>, order);
    QFETCH(int, selected);

    const QStringList before = rows();
    drag(row, spot, targetRow);

    QStringList expected;
    for (int index : order)
        expected << before.at(index);
    QCOMPARE(rows(), expected);
    QCOMPARE(list()->selectedItems().size(), 1);
    QCOMPARE(list()->currentRow(), selected);
    QCOMPARE(list()->row(list()->selectedItems().first()), selected);
    // The long name, which screen readers get, travels with its row.
    QCOMPARE(list()->item(selected)->data(Qt::AccessibleDescriptionRole).toString(),
             u"Row "_s + before.at(row).mid(5, 1) + u".mp3"_s);
}

void TrackListWidgetTest::randomDragsLoseAndDoubleNoRow()
{
    // The list as a plain array of rows, moved by the rule the user sees: the row goes into the
    // gap the pointer is over; over its own row or its own gap nothing moves.
    QStringList model = rows();
    std::mt19937 random(20);
    for (int step = 0; step < 300; ++step) {
        const int count = int(model.size());
        const int row = std::uniform_int_distribution(0, count - 1)(random);
        const int target = std::uniform_int_distribution(0, count - 1)(random);
        const bool lower = std::bernoulli_distribution(0.5)(random);
        drag(row, lower ? Spot::LowerHalf : Spot::UpperHalf, target);

        if (target != row) {
            const int gap = lower ? target + 1 : target;
            model.move(row, gap > row ? gap - 1 : gap);
        }
        QVERIFY2(rows() == model,
                 qPrintable(u"step %1: row %2 dropped on the %3 half of row %4: %5"_s.arg(step)
                                .arg(row)
                                .arg(lower ? u"lower"_s : u"upper"_s)
                                .arg(target)
                                .arg(rows().join(u", "))));
    }
}

void TrackListWidgetTest::spaceAndClickTickAndUntick()
{
    // Row 0 is ticked, row 1 is not.
    const QStringList filled = rows();
    QVERIFY(filled[0].startsWith(u"[x]"_s) && filled[1].startsWith(u"[ ]"_s));

    // Tab from the selector into the list: the top row gets the focus frame, but no row is
    // selected, so Space has nothing to tick or untick.
    m_window->selector()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_window->selector());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list());
    QCOMPARE(list()->selectedItems().size(), 0);
    QTest::keyClick(list(), Qt::Key_Space);
    QCOMPARE(rows(), filled);
    QCOMPARE(list()->selectedItems().size(), 0);

    // The first Down selects the top row, the next one the row below; Space then ticks and
    // unticks the selected row alone.
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{list()->item(0)});
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{list()->item(1)});
    QListWidgetItem *row = list()->item(1);
    QTest::keyClick(list(), Qt::Key_Space);
    QCOMPARE(row->checkState(), Qt::Checked);
    QCOMPARE(list()->item(0)->checkState(), Qt::Checked);
    QTest::keyClick(list(), Qt::Key_Space);
    QCOMPARE(row->checkState(), Qt::Unchecked);
    QCOMPARE(rows(), filled);

    // A click on a row's check box ticks or unticks that row.
    QStyleOptionViewItem option;
    option.initFrom(list());
    option.rect = list()->visualItemRect(list()->item(0));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(list()->item(0)->checkState(), Qt::Unchecked);
}

QTEST_MAIN(TrackListWidgetTest)
#include "tracklistwidget_test.moc"
