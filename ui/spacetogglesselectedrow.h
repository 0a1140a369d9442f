#pragma once

#include <QObject>

class QListWidget;

// Makes Space in the list tick or untick the selected row, and do nothing while no row is
// selected. Qt's item views toggle the current row instead: after Tab into a freshly scanned
// list that is the top row, marked by a focus frame but not selected.
class SpaceTogglesSelectedRow final : public QObject
{
public:
    // Watches the list's keys for as long as the list lives.
    explicit SpaceTogglesSelectedRow(QListWidget *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *m_list;
};
