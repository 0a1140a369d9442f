/*
 * Makes Qt's file dialog show sizes and dates in German form, whatever the system's locale.
 * GermanFileColumns sits as a proxy over the file system model and formats those two columns
 * itself from the model's raw values; the rest passes through unchanged. showColumnsInGerman()
 * installs the proxy, owned by the dialog, and then widens the columns.
 */
#include "germanfilecolumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The columns of Qt's file system model.
enum Column { SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

QVariant GermanFileColumns::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    // Icons, alignment and other roles keep Qt's answer, as does a source model of another type.
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    // The file system model accepts only its own indexes, not the proxy's.
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        return files->isDir(file) ? QString() : german.formattedDataSize(files->size(file));
    case DateColumn:
        return german.toString(files->lastModified(file), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

void showColumnsInGerman(QFileDialog &dialog)
{
    dialog.setProxyModel(new GermanFileColumns(&dialog));
    // Qt sizes the columns for "128.88 GB", "mp3Folder" and an American date; German sizes
    // ("1023 Bytes"), types ("MP3-Audio", "leeres Dokument") and dates need more.
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    // Without a tree view of that name the proxy stays in place and just the widths are left
    // alone.
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    const auto widthOf = [&metrics, view](const QStringList &widest) {
        int width = 0;
        for (const QString &text : widest)
            width = std::max(width, metrics.horizontalAdvance(text));
        // The margins that the view's own measure adds.
        return width + 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    };
    // Two wide cases are measured, the larger wins: 1023 bytes, the last size before the unit
    // changes, and 1048565760 bytes, which is 999.99 MiB.
    view->header()->resizeSection(
        SizeColumn,
        widthOf({german.formattedDataSize(1023), german.formattedDataSize(1000 * 1024 * 1024 - 10 * 1024)}));
    view->header()->resizeSection(TypeColumn, widthOf({u"Einfaches Textdokument"_s}));
    view->header()->resizeSection(
        DateColumn, widthOf({german.toString(QDateTime(QDate(2028, 12, 28), QTime(20, 28)), QLocale::ShortFormat)}));
}
