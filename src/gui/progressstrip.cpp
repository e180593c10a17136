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
    m_escape->setEnabled(false);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kShowAfterMs);
    connect(&m_delay, &QTimer::timeout, this, &ProgressStrip::showNewest);
    hide();
}

int ProgressStrip::begin(const QString &text, std::function<void()> cancel)
{
    const int token = ++m_nextToken;
    m_work.append({token, text, 0, 0, std::move(cancel)});
    m_escape->setEnabled(true);
    if (isVisible())
        showNewest();
    else if (!m_delay.isActive())
        m_delay.start();
    return token;
}

void ProgressStrip::update(int token, const QString &text, int value, int maximum)
{
    for (Work &work : m_work) {
        if (work.token == token) {
            work.text = text;
            work.value = value;
            work.maximum = maximum;
        }
    }
    if (isVisible() && !m_work.isEmpty() && m_work.constLast().token == token)
        showNewest();
}

void ProgressStrip::end(int token)
{
    m_work.removeIf([token](const Work &work) { return work.token == token; });
    if (!m_work.isEmpty()) {
        if (isVisible())
            showNewest();
        return;
    }
    m_delay.stop();
    m_escape->setEnabled(false);
    hide();
}

QString ProgressStrip::text() const
{
    return m_work.isEmpty() ? QString() : m_work.constLast().text;
}

void ProgressStrip::cancelShown()
{
    if (m_work.isEmpty())
        return;
    // The work ends itself (and calls end()) when it has stopped.
    const std::function<void()> cancel = m_work.constLast().cancel;
    if (cancel)
        cancel();
}

void ProgressStrip::showNewest()
{
    if (m_work.isEmpty())
        return;
    const Work &work = m_work.constLast();
    m_label->setText(work.text);
    m_bar->setRange(0, work.maximum);
    m_bar->setValue(work.maximum > 0 ? work.value : 0);
    show();
}
