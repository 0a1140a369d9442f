#pragma once

#include <QAccessibleObject>
#include <QHash>
#include <QItemSelectionModel>

class QListWidgetItem;
class TrackListWidget;

// What screen readers see of the track list: a list with one item per row, in the rows' order,
// whose selection they can read and change. Qt's own view of a list maps a row's action "Toggle"
// to selecting the row; here it ticks the row, as Space does.
class TrackListAccessible final : public QAccessibleObject, public QAccessibleTableInterface
{
public:
    explicit TrackListAccessible(TrackListWidget *list);
    ~TrackListAccessible() override;

    // Gives every TrackListWidget this interface; once is enough for the whole program, before a
    // screen reader first asks for one.
    static void install();

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    TrackListWidget *list() const;
    // Selects or unselects the row; false where there is no such row.
    bool changeSelection(int row, QItemSelectionModel::SelectionFlags how) const;
    // Forgets the interfaces of rows that are gone.
    void dropGoneRows() const;

    // Screen readers hold on to a row's interface by its id, so each row keeps one interface as
    // long as it lives, wherever it moves. A row is its item: the model moves items, never copies.
    mutable QHash<const QListWidgetItem *, QAccessible::Id> m_rows;
};
