#pragma once

#include <QStyledItemDelegate>

// Paints a track's row as the list always has, with the short name the player knows, and after
// it, where the file's own long name differs, the long name in a dimmer colour, cut where it says
// the least when the row is too short for it (see distinctelision.h): so a sighted owner tells
// ALTVIE~1.MP3 from ALTVIE~2.MP3, as a screen reader does by the row's description. The row's
// tooltip is the whole long name and the song's length.
class TrackRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
