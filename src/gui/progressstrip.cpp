/*
 * Follows the job registry and shows its newest job with a progress bar and a cancel button. Each
 * change signal runs follow(), which hides the strip, refreshes it or starts the delay timer; the
 * timer's end shows it.
 */
#include "gui/progressstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QToolButton>

ProgressStrip::ProgressStrip(QWidget *window, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("progressText"));
    m_label->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setFixedWidth(120);
    m_bar->setTextVisible(false);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setText(QStringLiteral("取消"));
    m_cancel->setToolTip(QStringLiteral("取消 (Esc)"));
    row->addWidget(m_label);
    row->addWidget(m_bar);
    row->addWidget(m_cancel);
    connect(m_cancel, &QToolButton::clicked, this, &ProgressStrip::cancelShown);

    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), window, this, &ProgressStrip::cancelShown,
                             Qt::WindowShortcut);
    // Esc is taken from the window only while a job runs; otherwise it stays free for other uses.
    m_escape->setEnabled(false);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kShowAfterMs);
    connect(&m_delay, &QTimer::timeout, this, &ProgressStrip::showNewest);
    connect(&JobRegistry::instance(), &JobRegistry::changed, this, &ProgressStrip::follow);
    hide();
}

void ProgressStrip::cancelShown()
{
    // The job ends itself when its work has stopped.
    if (Job *job = JobRegistry::instance().newest())
        job->cancel();
}

void ProgressStrip::follow()
{
    // Esc works as soon as a job is registered, even before the strip appears.
    m_escape->setEnabled(isBusy());
    if (!isBusy()) {
        m_delay.stop();
        hide();
    } else if (isVisible()) {
        showNewest();
    } else if (!m_delay.isActive()) {
        // A running delay is not restarted, so frequent changes can't postpone the strip. With
        // changes at 0 and 100 ms it appears at 300 ms; if the last job ends at 200 ms, it never
        // does.
        m_delay.start();
    }
}

void ProgressStrip::showNewest()
{
    const Job *job = JobRegistry::instance().newest();
    if (!job)
        return;
    m_label->setText(job->text());
    // A maximum of 0 makes the range 0 to 0, which Qt draws as a busy indicator; a value of 20 out
    // of 50 fills 40%.
    m_bar->setRange(0, job->maximum());
    m_bar->setValue(job->maximum() > 0 ? job->value() : 0);
    show();
}
