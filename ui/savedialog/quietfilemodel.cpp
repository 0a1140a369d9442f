#include "quietfilemodel.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>

namespace {

// The dialog's icons and types, from the names of its files; and its model's watching, while it is up.
class QuietFileModel : public QObject, public QFileIconProvider
{
public:
    QuietFileModel(QFileDialog &dialog, QFileSystemModel &files) : QObject(&dialog), m_files(files)
    {
        dialog.setIconProvider(this);
        dialog.installEventFilter(this);
        watch(dialog.isVisible());
    }

    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType type = typeOf(info);
        return QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File)));
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType type = typeOf(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            watch(event->type() == QEvent::Show);
        return QObject::eventFilter(watched, event);
    }

private:
    QMimeType typeOf(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    void watch(bool watching) { m_files.setOption(QFileSystemModel::DontWatchForChanges, !watching); }

    QFileSystemModel &m_files;
    QMimeDatabase m_types;
};

} // namespace

void keepFileModelQuiet(QFileDialog &dialog)
{
    // Qt's own dialog has one model of the file system; a native dialog has none of ours to keep.
    if (auto *files = dialog.findChild<QFileSystemModel *>())
        new QuietFileModel(dialog, *files);
}
