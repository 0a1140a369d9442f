#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The file dialog's sizes and dates in the program's language. Qt writes them in the desktop's
// formats ("69 bytes", "11:24 PM", "octets") even where its own texts and the file types are
// German, which mixes two languages in one column.
class GermanFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;
};

// Puts the dialog's columns into German and gives each the room its texts and its heading need,
// the name column that of the names shown.
void showColumnsInGerman(QFileDialog &dialog);
