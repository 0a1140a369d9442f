#include "tracklistwidget.h"

#include "trackrowdelegate.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The path of a local file's URL as the system's bytes: the URL's own, percent-decoded. A name that
// is not UTF-8 (a file manager sends "F%FCr Elise.mp3" for a Latin-1 name) stays as it is, where
// QUrl::toLocalFile() would put U+FFFD in its place.
QByteArray localPath(const QUrl &url)
{
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A host, as toLocalFile() gives it: a share's path.
    const QString host = url.host(QUrl::FullyEncoded);
    return host.isEmpty() ? path : "//" + host.toLatin1() + path;
}

} // namespace

TrackListWidget::TrackListWidget(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Not InternalMove: that refuses every drag from another program.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new TrackRowDelegate(this));
}

void TrackListWidget::moveRow(int from, int to)
{
    // The model's destination counts the rows as they stand before the move.
    if (from != to)
        model()->moveRow(QModelIndex(), from, QModelIndex(), to > from ? to + 1 : to);
}

void TrackListWidget::toggleTick(int row)
{
    if (QListWidgetItem *ticked = item(row))
        ticked->setCheckState(ticked->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TrackListWidget::showSelectedRow()
{
    if (QListWidgetItem *row = selectedItems().value(0))
        scrollToItem(row);
}

int TrackListWidget::dropGap(QPoint point) const
{
    // Above a row hit in its upper half, below it in its lower half, after the last row below all
    // rows. The drop indicator shows the same gap.
    const QModelIndex hit = indexAt(point);
    if (!hit.isValid())
        return count();
    return point.y() < visualRect(hit).center().y() ? hit.row() : hit.row() + 1;
}

bool TrackListWidget::bringsFiles(const QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    return event->source() == nullptr && (event->possibleActions() & Qt::CopyAction) && !urls.isEmpty()
        && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

QStringList TrackListWidget::mimeTypes() const
{
    // The view asks the model, and the model asks this, which types a drop may bring.
    return QListWidget::mimeTypes() << u"text/uri-list"_s;
}

void TrackListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this || bringsFiles(event))
        QListWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void TrackListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this && !bringsFiles(event)) {
        event->ignore();
        return;
    }
    // The view draws the drop indicator and picks the list's default action, a move; files from
    // elsewhere are copied, whatever the other program offers.
    QListWidget::dragMoveEvent(event);
    if (event->isAccepted() && event->source() != this)
        event->setDropAction(Qt::CopyAction);
}

void TrackListWidget::startDrag(Qt::DropActions)
{
    // The drop moves the row itself; nothing is removed once the drag is over, whatever the target
    // said. Qt's own ending of an internal move removes the source rows in some cases, which loses rows.
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    m_dragged = selected.first();
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(selected));
    const QRect row = visualRect(m_dragged);
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_dragged = QPersistentModelIndex();
}

void TrackListWidget::dropEvent(QDropEvent *event)
{
    const int gap = dropGap(event->position().toPoint());
    if (bringsFiles(event)) {
        QByteArrayList paths;
        for (const QUrl &url : event->mimeData()->urls())
            paths << localPath(url);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit filesDropped(paths, gap);
    } else if (event->source() == this && m_dragged.isValid()) {
        const int from = m_dragged.row();
        const int to = gap > from ? gap - 1 : gap;
        moveRow(from, to);
        setCurrentRow(to);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
        return;
    }

    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void TrackListWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu || event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)) {
        // Opened at the current row, as the keyboard has no pointer position. Where the system makes
        // a menu event of the Menu key itself (X11 does), the menu is open before the key arrives,
        // and the key goes to the menu.
        const QRect current = visualRect(currentIndex());
        const QPoint at = viewport()->rect().contains(current.center()) ? current.center() : QPoint(0, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), event->modifiers());
        QCoreApplication::sendEvent(viewport(), &menu);
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        // Qt's item views tick the current row instead: after Tab into a freshly scanned list that
        // is the top row, marked by a focus frame but not selected.
        if (QListWidgetItem *row = selectedItems().value(0))
            toggleTick(this->row(row));
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && selectedItems().isEmpty()
        && currentIndex().isValid()) {
        // As the list gets the focus, Qt puts the focus frame on the top row without selecting it
        // (after a scan, no row is selected). That is no choice of the user's: the first Down
        // selects the row it marks, rather than the one below it.
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        return;
    }
    QListWidget::keyPressEvent(event);
}
