#include "germanfilecolumns.h"

#include "core/amounttext.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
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

namespace {

// Gives the name column what the names of the folder shown need, and where the columns then need
// more than the view shows, widens the dialog as far as its screen allows; beyond that the view
// scrolls. The date column stretches over what is left, down to what it needs.
void fitNames(QFileDialog &dialog, QTreeView &view, int dateWidth)
{
    view.resizeColumnToContents(0);
    const QHeaderView *header = view.header();
    int needed = dateWidth;
    for (int column = 0; column < DateColumn; ++column)
        needed += header->sectionSize(column);
    const int missing = needed - view.viewport()->width();
    if (missing <= 0 || !dialog.screen())
        return;
    const QRect screen = dialog.screen()->availableGeometry();
    const int frame = dialog.frameGeometry().width() - dialog.width();
    const int width = std::min(dialog.width() + missing, screen.width() - frame);
    if (width <= dialog.width())
        return;
    dialog.resize(width, dialog.height());
    // A dialog moved before it shows would no longer be centred on the window.
    const int overhang = dialog.frameGeometry().right() - screen.right();
    if (overhang > 0 && dialog.isVisible())
        dialog.move(std::max(dialog.x() - overhang, screen.left()), dialog.y());
}

} // namespace

void showColumnsInGerman(QFileDialog &dialog)
{
    dialog.setProxyModel(new GermanFileColumns(&dialog));
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    if (!view)
        return;
    QHeaderView *header = view->header();
    // Qt sizes the columns for "128.88 GB", "mp3Folder" and an American date, and gives the name
    // the width of 26 letters, which cuts a song's long name and pushes the date's heading out of
    // sight. The sizes, types and dates take what their German texts ("999 Bytes", "Einfaches
    // Textdokument", a date) and their headings need in the style at hand, whose header margins
    // and sort mark differ; the name takes what the names need.

    // A text's width in a row as the style measures it, margins included, as the view's rows do.
    const auto rowWidth = [view](const QString &text) {
        QStyleOptionViewItem item;
        item.initFrom(view);
        item.features = QStyleOptionViewItem::HasDisplay;
        item.text = text;
        return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), view).width();
    };
    const auto fit = [header, &rowWidth](Column column, const QStringList &widest) {
        int width = header->sectionSizeHint(column);
        for (const QString &text : widest)
            width = std::max(width, rowWidth(text));
        header->resizeSection(column, width);
        return width;
    };
    fit(SizeColumn, {amount(999), amount(999'000'000)});
    fit(TypeColumn, {u"Einfaches Textdokument"_s});
    const int dateWidth =
        fit(DateColumn, {german().toString(QDateTime(QDate(2028, 12, 28), QTime(20, 28)), QLocale::ShortFormat)});
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setStretchLastSection(true);

    // The names come from a thread of the dialog's, a batch at a time, and a folder entered again
    // comes from its cache: the names are fitted once the batches of a moment are in.
    auto *refit = new QTimer(&dialog);
    refit->setSingleShot(true);
    refit->setInterval(0);
    QObject::connect(refit, &QTimer::timeout, &dialog,
                     [&dialog, view, dateWidth] { fitNames(dialog, *view, dateWidth); });
    const auto start = qOverload<>(&QTimer::start);
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, refit, start);
    QObject::connect(view->model(), &QAbstractItemModel::layoutChanged, refit, start);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, refit, start);
}
