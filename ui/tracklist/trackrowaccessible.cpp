/*
 * Answers a screen reader's questions about one row of the track list, reading the list and its
 * model afresh at each call. It holds just a guarded pointer to the list and a persistent index,
 * so it follows the row when that moves. Either can lapse, which turns isValid() false; texts,
 * rectangle and state then come back empty, and the action does nothing.
 */
#include "trackrowaccessible.h"

#include "tracklistwidget.h"

#include <QWindow>

TrackRowAccessible::TrackRowAccessible(TrackListWidget *list, const QModelIndex &row) : m_list(list), m_row(row) {}

bool TrackRowAccessible::isValid() const
{
    return m_list && m_row.isValid();
}

QObject *TrackRowAccessible::object() const
{
    // A row is no QObject of its own, so window() and parent() go through the list.
    return nullptr;
}

QWindow *TrackRowAccessible::window() const
{
    return m_list ? m_list->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TrackRowAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_list.data());
}

QAccessibleInterface *TrackRowAccessible::child(int) const
{
    return nullptr;
}

int TrackRowAccessible::childCount() const
{
    return 0;
}

int TrackRowAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *TrackRowAccessible::childAt(int, int) const
{
    return nullptr;
}

QString TrackRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    if (t == QAccessible::Name) {
        const QString spoken = m_row.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? m_row.data(Qt::DisplayRole).toString() : spoken;
    }
    if (t == QAccessible::Description)
        return m_row.data(Qt::AccessibleDescriptionRole).toString();
    return QString();
}

void TrackRowAccessible::setText(QAccessible::Text, const QString &)
{
    // A row's texts are the card's; nobody renames a file through the list.
}

QRect TrackRowAccessible::rect() const
{
    if (!isValid())
        return QRect();
    // visualRect() counts from the viewport's corner: a row at (0, 40) in a viewport at (300, 200)
    // on the screen gives (300, 240). A null rectangle is left unmoved.
    QRect shown = m_list->visualRect(m_row);
    if (!shown.isNull())
        shown.translate(m_list->viewport()->mapToGlobal(QPoint(0, 0)));
    return shown;
}

QAccessible::Role TrackRowAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State TrackRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    const QRect listOnScreen(m_list->mapToGlobal(QPoint(0, 0)), m_list->size());
    // A row scrolled out of view, or without a rectangle, does not intersect the list and counts
    // as invisible.
    state.invisible = !listOnScreen.intersects(rect());
    state.selected = m_list->selectionModel()->isSelected(m_row);
    // The current row, which need not be the selected one.
    state.focused = m_list->currentIndex() == m_row;
    const QVariant checkState = m_row.data(Qt::CheckStateRole);
    state.checked = checkState.toInt() == Qt::Checked;
    const Qt::ItemFlags flags = m_row.flags();
    // The flag alone is not enough: list items carry it by default, even without a check state.
    state.checkable = flags.testFlag(Qt::ItemIsUserCheckable) && checkState.isValid();
    state.selectable = flags.testFlag(Qt::ItemIsSelectable);
    state.focusable = flags.testFlag(Qt::ItemIsSelectable);
    return state;
}

void *TrackRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool TrackRowAccessible::isSelected() const
{
    return isValid() && m_list->selectionModel()->isSelected(m_row);
}

QList<QAccessibleInterface *> TrackRowAccessible::columnHeaderCells() const
{
    return {};
}

QList<QAccessibleInterface *> TrackRowAccessible::rowHeaderCells() const
{
    return {};
}

int TrackRowAccessible::columnIndex() const
{
    return 0;
}

int TrackRowAccessible::rowIndex() const
{
    // This is -1 once the row is gone.
    return m_row.row();
}

int TrackRowAccessible::columnExtent() const
{
    return 1;
}

int TrackRowAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface *TrackRowAccessible::table() const
{
    return parent();
}

QStringList TrackRowAccessible::actionNames() const
{
    return {toggleAction()};
}

void TrackRowAccessible::doAction(const QString &actionName)
{
    // Validity is tested first, as m_list is null once the list is destroyed.
    if (actionName == toggleAction() && isValid())
        m_list->toggleTick(m_row.row());
}

QStringList TrackRowAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
