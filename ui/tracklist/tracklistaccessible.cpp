/*
 * Describes the track list to screen readers in two ways: as a list of children and as a table of
 * one column whose cells are the same children. child() makes a row's interface when it is first
 * asked for and remembers its id in m_rows, so that later calls give the same object. Interfaces
 * of vanished rows are swept out when the map has filled up or the model changes, and the rest go
 * with this object. State, geometry and selection are read from the widget at each call.
 */
#include "tracklistaccessible.h"

#include "tracklistwidget.h"
#include "trackrowaccessible.h"

#include <QWindow>

#include <algorithm>

namespace {

QAccessibleInterface *trackListInterface(const QString &className, QObject *object)
{
    // Qt asks with the object's class name and then with those of its base classes; nullptr leaves
    // the object to other factories.
    if (className == QLatin1StringView(TrackListWidget::staticMetaObject.className()) && object->isWidgetType())
        return new TrackListAccessible(static_cast<TrackListWidget *>(object));
    return nullptr;
}

} // namespace

TrackListAccessible::TrackListAccessible(TrackListWidget *list) : QAccessibleObject(list) {}

TrackListAccessible::~TrackListAccessible()
{
    // Registered interfaces belong to Qt's cache, so they are deleted by id, which clears the
    // cache entry too.
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void TrackListAccessible::install()
{
    // A static is initialised once, so further calls do not install the factory again.
    static const bool installed = (QAccessible::installFactory(trackListInterface), true);
    Q_UNUSED(installed);
}

TrackListWidget *TrackListAccessible::list() const
{
    return static_cast<TrackListWidget *>(object());
}

QWindow *TrackListAccessible::window() const
{
    // The list need not have a native window of its own, so the handle of its top-level window is
    // given.
    return list()->window()->windowHandle();
}

QAccessibleInterface *TrackListAccessible::parent() const
{
    // A list without a parent hangs directly below the application.
    if (QObject *holder = list()->parent())
        return QAccessible::queryAccessibleInterface(holder);
    return QAccessible::queryAccessibleInterface(qApp);
}

QAccessibleInterface *TrackListAccessible::child(int index) const
{
    const QListWidgetItem *item = list()->item(index);
    if (!item)
        return nullptr;
    // The key is only an address, so a remembered interface is compared with the row asked for
    // before it is handed out.
    if (const auto known = m_rows.constFind(item); known != m_rows.cend()) {
        const auto *row = static_cast<const TrackRowAccessible *>(QAccessible::accessibleInterface(known.value()));
        // An item of a row that is gone may have been reused by a new row.
        if (row && row->row().isValid() && row->row().row() == index)
            return QAccessible::accessibleInterface(known.value());
        // The entry keeps its dead id until the sweep drops it or the insert below replaces it.
        QAccessible::deleteAccessibleInterface(known.value());
    }
    // This row has no valid entry here, so a map as large as the list must hold a stale one: with
    // 10 rows and 10 entries, at most 9 can be of living rows. Sweeping only then keeps the map
    // from growing without end and spares most calls the walk.
    if (m_rows.size() >= list()->count())
        dropGoneRows();
    auto *row = new TrackRowAccessible(list(), list()->model()->index(index, 0));
    m_rows.insert(item, QAccessible::registerAccessibleInterface(row));
    return row;
}

int TrackListAccessible::childCount() const
{
    return list()->count();
}

int TrackListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast below checks nothing. A list item whose parent is this list is taken to be one of
    // the rows that child() made.
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    const auto *row = static_cast<const TrackRowAccessible *>(child);
    return row->row().isValid() ? row->row().row() : -1;
}

QAccessibleInterface *TrackListAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates, while indexAt() expects the viewport's. A point below
    // the last row hits nothing and gives nullptr.
    const QPoint inViewport = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex hit = list()->indexAt(inViewport);
    return hit.isValid() ? child(hit.row()) : nullptr;
}

QAccessibleInterface *TrackListAccessible::focusChild() const
{
    // This is the current row, which need not be the selected one.
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

QString TrackListAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Description ? list()->accessibleDescription() : list()->accessibleName();
}

QRect TrackListAccessible::rect() const
{
    if (!list()->isVisible())
        return QRect();
    return QRect(list()->mapToGlobal(QPoint(0, 0)), list()->size());
}

QAccessible::Role TrackListAccessible::role() const
{
    return QAccessible::List;
}

QAccessible::State TrackListAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !list()->testAttribute(Qt::WA_WState_Visible);
    state.focusable = list()->focusPolicy() != Qt::NoFocus;
    state.focused = list()->hasFocus();
    state.disabled = !list()->isEnabled();
    return state;
}

void *TrackListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the table interface is the second base class, so its address differs from
    // that of this object.
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
}

QAccessibleInterface *TrackListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *TrackListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *TrackListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int TrackListAccessible::columnCount() const
{
    return 1;
}

int TrackListAccessible::rowCount() const
{
    return list()->count();
}

QString TrackListAccessible::columnDescription(int column) const
{
    return list()->model()->headerData(column, Qt::Horizontal).toString();
}

QString TrackListAccessible::rowDescription(int row) const
{
    // The model's default headers count from 1, so row 0 is described as "1".
    return list()->model()->headerData(row, Qt::Vertical).toString();
}

int TrackListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

int TrackListAccessible::selectedColumnCount() const
{
    // NOLINTNEXTLINE(bugprone-narrowing-conversions): Qt's accessibility counts in int, as the list's rows do
    return selectedColumns().size();
}

int TrackListAccessible::selectedRowCount() const
{
    // NOLINTNEXTLINE(bugprone-narrowing-conversions): Qt's accessibility counts in int, as the list's rows do
    return selectedRows().size();
}

QList<QAccessibleInterface *> TrackListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const int row : selectedRows())
        cells.append(child(row));
    return cells;
}

QList<int> TrackListAccessible::selectedColumns() const
{
    // The one column is selected when every row is, as in Qt's own view of a list.
    const bool all = rowCount() > 0 && selectedRowCount() == rowCount();
    // With 1 of 1 rows selected this gives column 0, with 1 of 5 nothing. An empty list would
    // match as 0 of 0, which the test for rows above keeps out.
    return all ? QList<int>{0} : QList<int>{};
}

QList<int> TrackListAccessible::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : list()->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model promises no order; sorted, the rows and the cells built from them follow
    // the list from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TrackListAccessible::isColumnSelected(int column) const
{
    return selectedColumns().contains(column);
}

bool TrackListAccessible::isRowSelected(int row) const
{
    return list()->selectionModel()->isRowSelected(row, QModelIndex());
}

bool TrackListAccessible::selectRow(int row)
{
    // One row is selected at most.
    return changeSelection(row, QItemSelectionModel::ClearAndSelect);
}

bool TrackListAccessible::selectColumn(int)
{
    // Selecting the column would select every row, and the list holds one selected row at most.
    return false;
}

bool TrackListAccessible::unselectRow(int row)
{
    return changeSelection(row, QItemSelectionModel::Deselect);
}

bool TrackListAccessible::changeSelection(int row, QItemSelectionModel::SelectionFlags how) const
{
    const QModelIndex index = list()->model()->index(row, 0);
    if (!index.isValid())
        return false;
    // True says that the row exists, not that anything changed: unselecting a row that was not
    // selected answers true as well.
    list()->selectionModel()->select(index, how);
    return true;
}

bool TrackListAccessible::unselectColumn(int)
{
    return false;
}

void TrackListAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // The event's details are not needed, since the sweep asks each remembered row itself whether
    // it is still there.
    dropGoneRows();
}

void TrackListAccessible::dropGoneRows() const
{
    // removeIf() erases while it walks, so no iterator is left dangling. The map is mutable
    // because child(), which is const, sweeps too.
    m_rows.removeIf([](const std::pair<const QListWidgetItem *const &, QAccessible::Id &> &known) {
        const auto *row = static_cast<const TrackRowAccessible *>(QAccessible::accessibleInterface(known.second));
        // An interface that Qt's cache no longer knows comes back as null and is dropped like that
        // of a vanished row.
        if (row && row->row().isValid())
            return false;
        QAccessible::deleteAccessibleInterface(known.second);
        return true;
    });
}
