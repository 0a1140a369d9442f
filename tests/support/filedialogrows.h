#pragma once

#include <QAbstractItemModel>
#include <QTreeView>

// Whether the file dialog's list shows all the files of its folder, each with all its columns:
// the rows come from a thread of the dialog's, each file's details a moment after its name.
inline bool allRowsShown(const QTreeView *view, int files)
{
    const QAbstractItemModel *model = view->model();
    if (model->rowCount(view->rootIndex()) != files)
        return false;
    for (int row = 0; row < files; ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            if (model->index(row, column, view->rootIndex()).data().toString().isEmpty())
                return false;
        }
    }
    return true;
}
