#include "roomline.h"

#include "ui/tracklist/songlengthreader.h"

#include "card/fat/cardroot.h"
#include "card/fat/folderslots.h"
#include "core/amounttext.h"
#include "core/playingtime.h"

#include <QListWidget>
#include <QTimer>

#include <sys/statvfs.h>

using namespace Qt::StringLiterals;

namespace {

// Fewer free entries than this in a FAT16 root folder are worth a word: a few dozen songs.
constexpr std::uint64_t fewEntries = 50;

QString textOf(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

RoomLine::RoomLine(QListWidget *list, std::function<LineCard()> card, QWidget *parent)
    : QLabel(parent)
    , m_list(list)
    , m_card(std::move(card))
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QAbstractItemModel *model = m_list->model();
    // Rows that enter or leave were copied onto the card or taken off it, or come from another one.
    connect(model, &QAbstractItemModel::rowsInserted, this, &RoomLine::showLaterAndLook);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RoomLine::showLaterAndLook);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_rowsGone = 0;
        showLaterAndLook();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, &RoomLine::showLater);
    showTexts();
    lookAtRoom();
}

void RoomLine::lookAtRoom()
{
    m_lookScheduled = false;
    const int look = ++m_look;
    m_queue.clear();
    m_queue.post([this, look, card = m_card()] {
        const Room room = roomOf(card);
        QMetaObject::invokeMethod(
            this, [this, look, room] { take(look, room); }, Qt::QueuedConnection);
    });
}

void RoomLine::rowsLeftWithTheirFiles(int count)
{
    m_rowsGone += count;
    showLaterAndLook();
}

void RoomLine::showLaterAndLook()
{
    showLater();
    if (!m_lookScheduled) {
        m_lookScheduled = true;
        QTimer::singleShot(0, this, &RoomLine::lookAtRoom);
    }
}

void RoomLine::showLater()
{
    // Once for all the rows of a scan, a drop or a tick of all.
    if (!m_showScheduled) {
        m_showScheduled = true;
        QTimer::singleShot(0, this, &RoomLine::showTexts);
    }
}

void RoomLine::showTexts()
{
    m_showScheduled = false;
    const QString gone = m_rowsGone == 0 ? QString() : u" (%1 entfernt)"_s.arg(m_rowsGone);
    setText(tracksLine() + gone + u'\n' + roomLine());
    // The whole sentence for the pointer and for screen readers, where the line has room for a word.
    setToolTip(m_rowsGone == 0
                   ? QString()
                   : u"%1 Titel sind nicht mehr auf der Karte: Ein anderes Programm hat ihre Dateien entfernt."_s.arg(
                       m_rowsGone));
}

QString RoomLine::tracksLine() const
{
    int ticked = 0;
    int unknown = 0;
    std::chrono::milliseconds known{0};
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem &item = *m_list->item(row);
        if (item.checkState() != Qt::Checked)
            continue;
        ++ticked;
        if (const std::optional<std::chrono::milliseconds> length = rowLength(item))
            known += *length;
        else
            ++unknown;
    }
    if (ticked == 0)
        return u"Kein Titel angekreuzt"_s;
    const QString time = textOf(core::playingTimeText(known));
    if (unknown == ticked)
        return u"%1 Titel · Länge unbekannt"_s.arg(ticked);
    if (unknown > 0)
        return u"%1 Titel · mindestens %2"_s.arg(ticked).arg(time);
    return u"%1 Titel · %2"_s.arg(ticked).arg(time);
}

QString RoomLine::roomLine() const
{
    if (!m_room)
        return u"Frei: …"_s;
    if (!m_room->hasCard)
        return u"Keine CF-Card"_s;
    QString free = u"Frei: "_s + textOf(core::amountText(m_room->freeBytes, core::Rounding::Down));
    if (m_room->freeEntries && *m_room->freeEntries < fewEntries)
        return free + u", %1 Einträge"_s.arg(*m_room->freeEntries);
    return free;
}

void RoomLine::take(int look, const Room &room)
{
    if (look != m_look)
        return;
    m_room = room;
    showTexts();
}

RoomLine::Room RoomLine::roomOf(const LineCard &card)
{
    Room room;
    if (card.root.empty())
        return room;
    const card::CardRoot root(card.root);
    // The list's card, where the list has one; else whatever card is mounted there now.
    if (!root.isOpen() || root.placeFor(card.volume ? card.volume : root.volume()) != card::CardPlace::OnTheCard)
        return room;
    struct statvfs status = {};
    if (::fstatvfs(root.get(), &status) != 0)
        return room;
    room.hasCard = true;
    room.freeBytes = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
    // A root folder that cannot grow, FAT16's, has room for so many names.
    if (const std::optional<card::FolderSlots> folderSlots = card::readFolderSlots(root.get());
        folderSlots && !folderSlots->grows)
        room.freeEntries = folderSlots->freeCount();
    return room;
}
