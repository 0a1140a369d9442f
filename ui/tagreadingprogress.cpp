#include "tagreadingprogress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

TagReadingProgress::TagReadingProgress(QWidget *window, std::size_t songs)
    : m_dialog(new QProgressDialog(u"Die Angaben der Titel werden von der Karte gelesen …"_s, u"Abbrechen"_s, 0,
                                   static_cast<int>(songs), window))
{
    m_dialog->setObjectName(u"TagReadingProgress"_s);
    m_dialog->setWindowTitle(u"Nach Album sortieren"_s);
    // A screen reader names the bar; the label beside it is not tied to it.
    m_dialog->findChild<QProgressBar *>()->setAccessibleName(u"Fortschritt des Lesens"_s);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

TagReadingProgress::~TagReadingProgress()
{
    delete m_dialog;
}

bool TagReadingProgress::advance(std::size_t songsRead)
{
    // Once it is up, the dialog keeps the window painted itself while it shows the new value.
    const bool shown = m_dialog->isVisible();
    m_dialog->setValue(static_cast<int>(songsRead));
    if (!shown)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !m_dialog->wasCanceled();
}
