// A small program that other programs' files come from, as from a file manager: a window at the
// place given that starts a drag of the files given as soon as the mouse is pressed on it and
// moved. It offers copy and move, as file managers do, and says "ready" once its window is up.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> files) : m_files(std::move(files)) {}

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_dragged)
            return;
        m_dragged = true;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(m_files);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("dropped %s\n", done == Qt::CopyAction ? "copy" : done == Qt::MoveAction ? "move" : "nothing");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_files;
    bool m_dragged = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The arguments: the window's left and top, then the files.
    const QStringList arguments = application.arguments();
    QList<QUrl> files;
    for (qsizetype k = 3; k < arguments.size(); ++k)
        files << QUrl::fromLocalFile(arguments[k]);
    DragSource source(files);
    source.setWindowFlag(Qt::FramelessWindowHint);
    source.setGeometry(arguments.value(1).toInt(), arguments.value(2).toInt(), 100, 100);
    source.show();
    QTimer::singleShot(300, &source, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
