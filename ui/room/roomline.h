#pragma once

#include "ui/work/backgroundqueue.h"

#include "card/fat/volume.h"

#include <QLabel>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QListWidget;

// The card the line speaks of: its root, and the volume it was on when the list became its list
// (nothing where the line is to take whatever volume is mounted there now).
struct LineCard
{
    std::string root;
    std::optional<card::VolumeId> volume;
};

// Two short lines in the window: how many tracks are ticked and how long they play together,
// and how much room the card has left (on FAT16 also its root folder's free entries, when few are
// left). It follows the list itself: rows entering or leaving, ticks. The card's room is looked at
// on a thread of its own, as the card may be slow; only the latest look is shown.
class RoomLine final : public QLabel
{
public:
    RoomLine(QListWidget *list, std::function<LineCard()> card, QWidget *parent);

    // Looks at the card's room anew: the card shown may have changed, or work on it ended.
    void lookAtRoom();
    // Rows left the list since their files went from the card, removed by another program; the
    // line says how many since the list was last filled anew.
    void rowsLeftWithTheirFiles(int count);

private:
    struct Room
    {
        bool hasCard = false;
        std::uint64_t freeBytes = 0;
        std::optional<std::uint64_t> freeEntries;
    };

    void showLaterAndLook();
    void showLater();
    void showTexts();
    QString tracksLine() const;
    QString roomLine() const;
    void take(int look, const Room &room);
    static Room roomOf(const LineCard &card);

    QListWidget *m_list;
    std::function<LineCard()> m_card;
    std::optional<Room> m_room;
    bool m_showScheduled = false;
    bool m_lookScheduled = false;
    int m_look = 0;
    int m_rowsGone = 0;
    BackgroundQueue m_queue;
};
