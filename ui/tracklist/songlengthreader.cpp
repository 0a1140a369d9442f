#include "songlengthreader.h"

#include "checklistrows.h"

#include "card/length/songlength.h"

#include <QListWidget>
#include <QTimer>

namespace {

constexpr qint64 unreadable = -1;

} // namespace

std::optional<std::chrono::milliseconds> rowLength(const QListWidgetItem &item)
{
    const QVariant length = item.data(songLengthRole);
    if (!length.isValid() || length.toLongLong() < 0)
        return std::nullopt;
    return std::chrono::milliseconds(length.toLongLong());
}

bool isLengthRead(const QListWidgetItem &item)
{
    return item.data(songLengthRole).isValid();
}

SongLengthReader::SongLengthReader(QListWidget *list, const CheckListRows &rows, std::function<std::string()> cardRoot)
    : QObject(list)
    , m_list(list)
    , m_rows(rows)
    , m_cardRoot(std::move(cardRoot))
{
    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsEntered(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        ++m_generation;
        m_entered.clear();
        m_queue.clear();
    });
}

void SongLengthReader::stop()
{
    ++m_generation;
    m_entered.clear();
    m_queue.clearAndWait();
}

void SongLengthReader::rowsEntered(int first, int last)
{
    // A row is filled in after it entered: its names are read once all the rows of a scan or a
    // drop are in and shown.
    for (int row = first; row <= last; ++row)
        m_entered.emplace_back(m_list->model()->index(row, 0));
    if (!m_readScheduled) {
        m_readScheduled = true;
        QTimer::singleShot(0, this, &SongLengthReader::readEntered);
    }
}

void SongLengthReader::readEntered()
{
    m_readScheduled = false;
    const std::string root = m_cardRoot();
    for (const QPersistentModelIndex &index : m_entered) {
        // A row moved to another place enters again, with the length it has.
        if (!index.isValid() || isLengthRead(*m_list->item(index.row())))
            continue;
        m_queue.post([this, generation = m_generation, name = m_rows.name(index.row()),
                      path = root + m_rows.systemName(index.row())] {
            const std::optional<std::chrono::milliseconds> length = card::songLength(path);
            QMetaObject::invokeMethod(
                this, [this, generation, name, length] { take(generation, name, length); }, Qt::QueuedConnection);
        });
    }
    m_entered.clear();
}

void SongLengthReader::take(int generation, const std::string &name, std::optional<std::chrono::milliseconds> length)
{
    if (generation != m_generation)
        return;
    // The row may have moved since it entered; its card name finds it, mostly right after the
    // row found last, since the songs are read in the rows' order.
    const int rows = m_list->count();
    for (int step = 0; step < rows; ++step) {
        const int row = (m_lastFound + step) % rows;
        QListWidgetItem *item = m_list->item(row);
        if (!isLengthRead(*item) && m_rows.name(row) == name) {
            item->setData(songLengthRole, length ? static_cast<qint64>(length->count()) : unreadable);
            m_lastFound = row;
            return;
        }
    }
}
