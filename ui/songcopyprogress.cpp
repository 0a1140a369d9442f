#include "songcopyprogress.h"

#include <QCloseEvent>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString amount(std::uint64_t bytes)
{
    return QLocale(QLocale::German, QLocale::Germany)
        .formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

SongCopyProgress::SongCopyProgress(QWidget *window)
    : QProgressDialog(u"Die Titel werden zusammengestellt …"_s, u"Abbrechen"_s, 0, 0, window)
{
    setObjectName(u"SongCopyProgress"_s);
    setWindowTitle(u"Titel auf die Karte kopieren"_s);
    // A screen reader names the bar; the label beside it is not tied to it.
    findChild<QProgressBar *>()->setAccessibleName(u"Fortschritt des Kopierens"_s);
    setWindowModality(Qt::WindowModal);
    setAutoClose(false);
    setAutoReset(false);
    // The button only asks the work to stop: the dialog stays until the work has ended.
    disconnect(this, &QProgressDialog::canceled, this, &QProgressDialog::cancel);
    connect(this, &QProgressDialog::canceled, this, &SongCopyProgress::stop);
    // Up at once: it keeps the window from a second drop or a scan while the card is written.
    show();
}

bool SongCopyProgress::gathered(const card::Collecting &collecting)
{
    {
        const std::lock_guard lock(m_latestGuard);
        m_collecting = collecting;
    }
    scheduleShowing();
    return !m_stopping;
}

bool SongCopyProgress::copied(const card::CopyProgress &progress)
{
    {
        const std::lock_guard lock(m_latestGuard);
        m_copying = true;
        m_latest = progress;
    }
    scheduleShowing();
    return !m_stopping;
}

void SongCopyProgress::scheduleShowing()
{
    // The work may report far more often than the screen can show; one showing at a time is queued.
    if (!m_showingDue.exchange(true))
        QMetaObject::invokeMethod(this, &SongCopyProgress::showLatest, Qt::QueuedConnection);
}

void SongCopyProgress::showLatest()
{
    m_showingDue = false;
    if (m_stopping)
        return;
    const std::lock_guard lock(m_latestGuard);
    if (!m_copying) {
        // The walk through the dropped folders first, then the songs' tags.
        setLabelText(m_collecting.read == 0
                         ? u"Die Titel werden zusammengestellt … (%1 Dateien gefunden)"_s.arg(m_collecting.found)
                         : u"Die Titel werden zusammengestellt … (%1 Dateien gelesen)"_s.arg(m_collecting.read));
        return;
    }
    setLabelText(u"Titel %1 von %2: %3\n%4 von %5 kopiert"_s.arg(m_latest.song)
                     .arg(m_latest.songs)
                     .arg(QFile::decodeName(QByteArray::fromStdString(m_latest.name)), amount(m_latest.bytesCopied),
                          amount(m_latest.bytesTotal)));
    // In thousandths: the bytes of a card can be more than the dialog's range holds.
    setMaximum(1000);
    setValue(m_latest.bytesTotal == 0 ? 0 : static_cast<int>(m_latest.bytesCopied * 1000 / m_latest.bytesTotal));
}

void SongCopyProgress::stop()
{
    m_stopping = true;
    setLabelText(u"Das Kopieren wird abgebrochen …"_s);
    if (QPushButton *button = findChild<QPushButton *>())
        button->setEnabled(false);
}

void SongCopyProgress::reject()
{
    stop();
}

void SongCopyProgress::closeEvent(QCloseEvent *event)
{
    event->ignore();
    stop();
}
