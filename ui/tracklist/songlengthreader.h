#pragma once

#include "ui/work/backgroundqueue.h"

#include <QObject>
#include <QPersistentModelIndex>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class CheckListRows;
class QListWidget;
class QListWidgetItem;

// Where a row keeps its song's length, in milliseconds: nothing until it has been read, -1 for a
// song whose length cannot be read.
inline constexpr int songLengthRole = Qt::UserRole + 2;

// The row's length: nothing while it is not known, whether still to be read or unreadable.
std::optional<std::chrono::milliseconds> rowLength(const QListWidgetItem &item);
// Whether the row's length has been looked for: known, or found unreadable.
bool isLengthRead(const QListWidgetItem &item);

// Reads the lengths of the songs that rows enter the list for, by a scan or a drop, from the
// card in the background, one song after another, while the window takes input as ever: the
// rows come at once, their lengths after them. It follows the list itself: an emptied list
// (a new scan) drops what was still to be read.
class SongLengthReader final : public QObject
{
public:
    // The songs are the rows' files in the card root that `cardRoot` gives when they enter.
    SongLengthReader(QListWidget *list, const CheckListRows &rows, std::function<std::string()> cardRoot);

    // Drops what is still to be read and waits for the song being read, so that no file of the
    // card is open any more: before the card is ejected.
    void stop();

private:
    void rowsEntered(int first, int last);
    void readEntered();
    void take(int generation, const std::string &name, std::optional<std::chrono::milliseconds> length);

    QListWidget *m_list;
    const CheckListRows &m_rows;
    std::function<std::string()> m_cardRoot;
    // The rows that entered since the last look.
    std::vector<QPersistentModelIndex> m_entered;
    int m_lastFound = 0;
    bool m_readScheduled = false;
    // Raised whenever what was asked for goes stale: its answers are dropped.
    int m_generation = 0;
    BackgroundQueue m_queue;
};
