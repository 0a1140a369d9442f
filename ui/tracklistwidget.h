#pragma once

#include <QListWidget>
#include <QPersistentModelIndex>

// The track list's control: checkable rows, one of them selected at most, that the user can drag
// to another place. A dragged row lands where it is dropped, with its check mark, and becomes the
// selected row; a drop anywhere else changes nothing. Space ticks or unticks the selected row, and
// does nothing while no row is selected; then the first Down selects the row with the focus frame. The Menu key and
// Shift+F10 open the list's context menu, as the right mouse button does.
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

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The index the row `from` ends up at when it is dropped at the point (viewport coordinates).
    int dropTarget(int from, QPoint point) const;

    // The row being dragged, while a drag is on.
    QPersistentModelIndex m_dragged;
};
