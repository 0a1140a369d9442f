/*
 * Keeps everything known of a row in its list item: the bytes of both names under roles of their
 * own, the decoded card name as the text and the decoded long name as the accessible description.
 * append() fills these in, and the readers take them from there. Row numbers must be in range, as
 * the readers use the item without a check.
 */
#include "checklistrows.h"

#include "tracklistwidget.h"

#include "core/failure.h"

#include <QFile>

#include <new>

namespace {

// The next role, Qt::UserRole + 2, is taken by songLengthRole.
constexpr int cardNameRole = Qt::UserRole;
constexpr int longNameRole = Qt::UserRole + 1;
constexpr int rowHeight = 13;

} // namespace

CheckListRows::CheckListRows(TrackListWidget *list) : m_list(list) {}

void CheckListRows::clear()
{
    m_list->clear();
    m_list->setCurrentRow(-1);
}

void CheckListRows::append(const std::string &name, const std::string &longName)
{
    QListWidgetItem *item = nullptr;
    try {
        // Given the list as its parent, the item enters it at once, so rowsInserted is emitted
        // before the names below are set.
        item = new QListWidgetItem(m_list);
    } catch (const std::bad_alloc &) {
        throw core::Failure(core::rowRefusedText);
    }
    // Without Qt::ItemIsDropEnabled nothing can be dropped onto a row itself.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, rowHeight));
    item->setData(cardNameRole, QByteArray::fromStdString(name));
    item->setText(QString::fromStdString(m_codePage.toUtf8(name)));
    // The long name is kept as the system's bytes, which the card's files are opened by, and shown
    // as the card's mount hands names over (iso8859-1, for example), or else as the system's own.
    item->setData(longNameRole, QByteArray::fromStdString(longName));
    item->setData(Qt::AccessibleDescriptionRole,
                  QFile::decodeName(QByteArray::fromStdString(m_codePage.systemToUtf8(longName))));
}

int CheckListRows::count() const
{
    return m_list->count();
}

std::string CheckListRows::name(int row) const
{
    return m_list->item(row)->data(cardNameRole).toByteArray().toStdString();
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
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // The selection is asked, not the current row, which can be set while nothing is selected; -1
    // stands for none.
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void CheckListRows::setSelectedRow(int row)
{
    m_list->setCurrentRow(row);
}

void CheckListRows::moveRow(int from, int to)
{
    m_list->moveRow(from, to);
}

void CheckListRows::removeRow(int row)
{
    // Asked before the row goes: Qt makes a neighbour current when the current item is taken, and
    // that row would end up selected in its place. takeItem() hands the item over, so it is
    // deleted here.
    const bool selected = selectedRow() == row;
    delete m_list->takeItem(row);
    if (selected)
        m_list->setCurrentRow(-1);
}

std::string CheckListRows::systemName(int row) const
{
    const QListWidgetItem *item = m_list->item(row);
    const QByteArray longName = item->data(longNameRole).toByteArray();
    // A row appended with an empty long name falls back to its text, the card name in UTF-8.
    return longName.isEmpty() ? item->text().toStdString() : longName.toStdString();
}

QString CheckListRows::systemNameText(int row) const
{
    const QListWidgetItem *item = m_list->item(row);
    const QString longName = item->data(Qt::AccessibleDescriptionRole).toString();
    return longName.isEmpty() ? item->text() : longName;
}
