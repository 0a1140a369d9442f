#include "workprogressdialog.h"

#include "workprogress.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Wide enough for a song's name and the bytes beside it, so that the dialog keeps its size from
// song to song.
constexpr int textWidth = 360;

// The bar counts in thousandths: the bytes of a card can be more than its range holds.
constexpr int barSteps = 1000;

} // namespace

WorkProgressDialog::WorkProgressDialog(QWidget *window, WorkProgress &progress, const WorkLook &look)
    : QDialog(window)
    , m_progress(progress)
    , m_stoppingText(look.stoppingText)
    , m_text(new QLabel(look.firstText, this))
    , m_bar(new QProgressBar(this))
{
    setObjectName(look.objectName);
    setWindowTitle(look.title);
    setWindowModality(Qt::WindowModal);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(textWidth);
    // A screen reader names the bar; the text above it is not tied to it.
    m_bar->setAccessibleName(look.barName);
    m_bar->setRange(0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    if (!m_stoppingText.isEmpty()) {
        auto *buttons = new QDialogButtonBox(this);
        m_stop = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
        connect(m_stop, &QPushButton::clicked, this, &WorkProgressDialog::stop);
        layout->addWidget(buttons);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&m_progress, &WorkProgress::reported, this, &WorkProgressDialog::showLatest);
}

void WorkProgressDialog::showLatest()
{
    const WorkProgress::Step step = m_progress.latest();
    if (m_progress.stopAsked())
        return;
    m_text->setText(step.text);
    if (step.total == 0) {
        m_bar->setRange(0, 0);
        return;
    }
    m_bar->setRange(0, barSteps);
    m_bar->setValue(static_cast<int>(std::min(step.done, step.total) * barSteps / step.total));
}

void WorkProgressDialog::stop()
{
    if (!m_stop)
        return;
    m_progress.askToStop();
    m_text->setText(m_stoppingText);
    m_stop->setEnabled(false);
}

void WorkProgressDialog::reject()
{
    stop();
}

void WorkProgressDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
    stop();
}
