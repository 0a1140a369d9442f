#pragma once

#include <QListWidget>
#include <QPersistentModelIndex>

// The track list's control: checkable rows, one of them selected at most, that the user can drag
// to another place. A dragged row lands where it is dropped, with its check mark, and becomes the
// selected row; a drop anywhere else changes nothing. Space ticks or unticks the selected row, and
// does nothing while no row is selected; then the first Down selects the row with the focus frame. The Menu key and
// Shift+F10 open the list's context menu, as the right mouse button does. Files dropped from other
// programs (a list of local files' URLs) are handed on with the gap they were dropped into; the
// list always takes them as a copy, so that no file manager removes what it thinks was moved.
class TrackListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit TrackListWidget(QWidget *parent = nullptr);

    // Takes the row out and puts it back so that it ends up at index `to`, whole: its texts, its
    // check mark, and the selection where it has it.
    void moveRow(int from, int to);
    // Ticks the row, or unticks it where it is ticked.
    void toggleTick(int row);
    // Scrolls the list so that the selected row is in view, as a dropped row is.
    void showSelectedRow();

signals:
    // Local files and folders dropped from another program into the gap `gap` (0 above the top
    // row, count() below the last), as the system's paths, in their bytes.
    void filesDropped(const QByteArrayList &paths, int gap);

protected:
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The gap a drop at the point (viewport coordinates) goes into.
    int dropGap(QPoint point) const;
    // Whether the drag brings files from elsewhere, and the list can take it as a copy.
    static bool bringsFiles(const QDropEvent *event);

    // The row being dragged, while a drag is on.
    QPersistentModelIndex m_dragged;
};
