#include "tracklistwidget.h"

#include "tracklistaccessible.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>

TrackListWidget::TrackListWidget(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    TrackListAccessible::install();
}

void TrackListWidget::moveRow(int from, int to)
{
    // The model's destination counts the rows as they stand before the move.
    if (from != to)
        model()->moveRow(QModelIndex(), from, QModelIndex(), to > from ? to + 1 : to);
}

void TrackListWidget::toggleTick(int row)
{
    if (QListWidgetItem *ticked = item(row))
        ticked->setCheckState(ticked->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TrackListWidget::showSelectedRow()
{
    if (QListWidgetItem *row = selectedItems().value(0))
        scrollToItem(row);
}

int TrackListWidget::dropTarget(int from, QPoint point) const
{
    // The gap the row goes into: above a row hit in its upper half, below it in its lower half,
    // after the last row below all rows. The drop indicator shows the same gap.
    const QModelIndex hit = indexAt(point);
    int gap = count();
    if (hit.isValid())
        gap = point.y() < visualRect(hit).center().y() ? hit.row() : hit.row() + 1;
    return gap > from ? gap - 1 : gap;
}

void TrackListWidget::startDrag(Qt::DropActions)
{
    // The drop moves the row itself; nothing is removed once the drag is over, whatever the target
    // said. Qt's own ending of an internal move removes the source rows in some cases, which loses rows.
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    m_dragged = selected.first();
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(selected));
    const QRect row = visualRect(m_dragged);
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_dragged = QPersistentModelIndex();
}

void TrackListWidget::dropEvent(QDropEvent *event)
{
    if (event->source() != this || !m_dragged.isValid()) {
        event->ignore();
        return;
    }
    const int from = m_dragged.row();
    const int to = dropTarget(from, event->position().toPoint());
    moveRow(from, to);
    setCurrentRow(to);
    event->setDropAction(Qt::MoveAction);
    event->accept();

    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void TrackListWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu || event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)) {
        // Opened at the current row, as the keyboard has no pointer position. Where the system makes
        // a menu event of the Menu key itself (X11 does), the menu is open before the key arrives,
        // and the key goes to the menu.
        const QRect current = visualRect(currentIndex());
        const QPoint at = viewport()->rect().contains(current.center()) ? current.center() : QPoint(0, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), event->modifiers());
        QCoreApplication::sendEvent(viewport(), &menu);
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        // Qt's item views tick the current row instead: after Tab into a freshly scanned list that
        // is the top row, marked by a focus frame but not selected.
        if (QListWidgetItem *row = selectedItems().value(0))
            toggleTick(this->row(row));
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && selectedItems().isEmpty()
        && currentIndex().isValid()) {
        // As the list gets the focus, Qt puts the focus frame on the top row without selecting it
        // (after a scan, no row is selected). That is no choice of the user's: the first Down
        // selects the row it marks, rather than the one below it.
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        return;
    }
    QListWidget::keyPressEvent(event);
}
