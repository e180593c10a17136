/*
 * Turns the repeated calls made during a running statement into a delayed busy display and an
 * answer about stopping. stillRunning() waits for kDelayMs, builds the window once, then runs the
 * event loop in short slices, so that a click can set m_cancelled while the statement is still on
 * the stack. finished() takes the display down again. A non-null m_dialog is what tells both that
 * the display is up.
 */
#include "gui/busynotice.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// How often the notice lets the window take in input and repaint.
constexpr qint64 kEventsEveryMs = 40;
} // namespace

BusyNotice::BusyNotice(QWidget *window, std::function<QString()> statusText,
                       std::function<void(const QString &)> setStatusText)
    : QObject(window), m_window(window), m_statusText(std::move(statusText)),
      m_setStatusText(std::move(setStatusText))
{
}

BusyNotice::~BusyNotice()
{
    // The dialog is a child of the window, not of this object. When the window has deleted it
    // already, the QPointer is null and nothing happens here.
    delete m_dialog;
}

QString BusyNotice::statusNotice()
{
    return QStringLiteral("正在处理，请稍候……（按 Esc 可取消）");
}

bool BusyNotice::stillRunning(qint64 elapsedMs)
{
    if (elapsedMs < kDelayMs)
        return false;
    if (!m_dialog)
        showNotice();
    if (m_sinceEvents.elapsed() >= kEventsEveryMs) {
        // The notice is application-modal: only it takes input, so nothing
        // else can start a statement while this one runs.
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(kEventsEveryMs));
        m_sinceEvents.restart();
    }
    return m_cancelled;
}

void BusyNotice::showNotice()
{
    // A cancel left from an earlier statement must not stop this one.
    m_cancelled = false;
    // Read before the notice is written, since finished() puts this text back.
    m_statusBefore = m_statusText();
    m_setStatusText(statusNotice());
    QApplication::setOverrideCursor(Qt::BusyCursor);

    auto *dialog = new QDialog(m_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setObjectName(QStringLiteral("busyNotice"));
    dialog->setWindowTitle(QStringLiteral("提示"));
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *label = new QLabel(QStringLiteral("正在处理，请稍候……"), dialog);
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    auto *column = new QVBoxLayout(dialog);
    column->addWidget(label);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Esc and the close button reject the dialog too.
    connect(dialog, &QDialog::rejected, this, [this] { m_cancelled = true; });
    m_dialog = dialog;
    dialog->show();
    m_sinceEvents.start();
    QCoreApplication::processEvents();
}

void BusyNotice::finished() noexcept
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    m_dialog->deleteLater();
    // Cleared at once, as the deletion waits for the event loop and the next long statement must
    // build its own window.
    m_dialog = nullptr;
    QApplication::restoreOverrideCursor();
    m_setStatusText(m_statusBefore);
}
