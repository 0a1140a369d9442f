/*
 * Presents a QListWidget as rows of names with check marks, with the widget's items as the store.
 * An item keeps the name's original bytes under its own role, and name() returns those; the
 * visible text is a conversion through the code page that setName() renews together with them.
 * Methods that take a row to read or change need one from 0 to count() - 1, since the item is used
 * without a null check.
 */
#include "checklistrows.h"

#include "core/failure.h"

#include <QListWidget>

#include <new>

namespace {

constexpr int cardNameRole = Qt::UserRole;
constexpr int rowHeight = 13;

} // namespace

CheckListRows::CheckListRows(QListWidget *list) : m_list(list) {}

void CheckListRows::clear()
{
    m_list->clear();
    m_list->setCurrentRow(-1);
}

void CheckListRows::append(const std::string &name)
{
    // Taken before the item is made: constructing it with the list as parent adds it at the end,
    // so the old count is its row.
    const int row = m_list->count();
    QListWidgetItem *item = nullptr;
    try {
        item = new QListWidgetItem(m_list);
    } catch (const std::bad_alloc &) {
        throw core::Failure(core::rowRefusedText);
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, rowHeight));
    setName(row, name);
}

int CheckListRows::count() const
{
    return m_list->count();
}

std::string CheckListRows::name(int row) const
{
    return m_list->item(row)->data(cardNameRole).toByteArray().toStdString();
}

void CheckListRows::setName(int row, const std::string &name)
{
    QListWidgetItem *item = m_list->item(row);
    item->setData(cardNameRole, QByteArray::fromStdString(name));
    item->setText(QString::fromStdString(m_codePage.toUtf8(name)));
}

bool CheckListRows::isChecked(int row) const
{
    return m_list->item(row)->checkState() == Qt::Checked;
}

void CheckListRows::setChecked(int row, bool checked)
{
    m_list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CheckListRows::selectedRow() const
{
    // The current row can be set while nothing is selected, so the selection itself is asked.
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void CheckListRows::setSelectedRow(int row)
{
    m_list->setCurrentRow(row);
}
