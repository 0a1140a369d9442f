#include "germanfilecolumns.h"

#include "core/amounttext.h"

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

QLocale german()
{
    return {QLocale::German, QLocale::Germany};
}

// In the units the program's other texts use, not in the binary ones Qt gives.
QString amount(qint64 bytes)
{
    return QString::fromStdString(core::amountText(static_cast<std::uint64_t>(std::max<qint64>(bytes, 0))));
}

} // namespace

QVariant GermanFileColumns::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        return files->isDir(file) ? QString() : amount(files->size(file));
    case DateColumn:
        return german().toString(files->lastModified(file), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

void showColumnsInGerman(QFileDialog &dialog)
{
    dialog.setProxyModel(new GermanFileColumns(&dialog));
    // Qt sizes the columns for "128.88 GB", "mp3Folder" and an American date, and gives the name
    // the width of 26 letters, which pushes the date out of sight; German sizes ("999 Bytes"),
    // types ("MP3-Audio", "Leeres Dokument") and dates need more. The name takes what they leave.
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    if (!view)
        return;
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    const QFontMetrics metrics(view->font());
    const auto fit = [&metrics, view](Column column, const QStringList &widest) {
        int width = metrics.horizontalAdvance(view->model()->headerData(column, Qt::Horizontal).toString());
        for (const QString &text : widest)
            width = std::max(width, metrics.horizontalAdvance(text));
        // The margins that the view's own measure adds.
        view->header()->resizeSection(
            column, width + 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8);
    };
    fit(SizeColumn, {amount(999), amount(999'000'000)});
    fit(TypeColumn, {u"Einfaches Textdokument"_s});
    fit(DateColumn, {german().toString(QDateTime(QDate(2028, 12, 28), QTime(20, 28)), QLocale::ShortFormat)});
}
