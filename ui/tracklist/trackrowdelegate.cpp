#include "trackrowdelegate.h"

#include "distinctelision.h"
#include "songlengthreader.h"

#include "core/playingtime.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// The long name is kept where the rows keep it for screen readers.
QString longNameOf(const QModelIndex &index)
{
    return index.data(Qt::AccessibleDescriptionRole).toString();
}

// Between the text's colour and the row's background: dimmer than the short name, and readable
// in light and dark colour schemes alike, and on the selected row.
QColor secondaryColour(const QStyleOptionViewItem &item)
{
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (item.state & QStyle::State_Active)                                ? QPalette::Active
                                                                             : QPalette::Inactive;
    const bool selected = item.state & QStyle::State_Selected;
    const QColor text = item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor background = item.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    constexpr float textShare = 0.6F;
    return QColor::fromRgbF(text.redF() * textShare + background.redF() * (1 - textShare),
                            text.greenF() * textShare + background.greenF() * (1 - textShare),
                            text.blueF() * textShare + background.blueF() * (1 - textShare));
}

QString lengthText(const QModelIndex &index)
{
    const QVariant length = index.data(songLengthRole);
    if (!length.isValid())
        return u"Länge: wird gelesen …"_s;
    if (length.toLongLong() < 0)
        return u"Länge: unbekannt"_s;
    return u"Länge: "_s + QString::fromStdString(core::playingTimeText(std::chrono::milliseconds(length.toLongLong())));
}

} // namespace

void TrackRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);

    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString longName = longNameOf(index);
    // A name that differs in case alone is the same name on FAT.
    if (longName.isEmpty() || longName.compare(item.text, Qt::CaseInsensitive) == 0)
        return;
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Where the style has put the short name, with the margin it keeps on both sides of a text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int spacing = item.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    const QRect room = text.adjusted(margin + item.fontMetrics.horizontalAdvance(item.text) + spacing, 0, -margin, 0);
    if (room.width() <= 0)
        return;

    painter->save();
    painter->setFont(item.font);
    painter->setPen(secondaryColour(item));
    QStringList neighbours;
    for (const int step : {-1, 1}) {
        if (const QModelIndex neighbour = index.sibling(index.row() + step, 0); neighbour.isValid())
            neighbours << longNameOf(neighbour);
    }
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      distinctlyElided(longName, neighbours, item.fontMetrics, room.width()));
    painter->restore();
}

bool TrackRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString longName = longNameOf(index);
    const QString tip = longName.isEmpty() ? lengthText(index) : longName + u'\n' + lengthText(index);
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    return true;
}
