#pragma once

#include "core/jobs/jobregistry.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QShortcut;
class QToolButton;

// The jobs running (JobRegistry: a list being read, an export, a back-up),
// shown at the right end of the status bar: what the newest is, how far it
// has come, and 取消, which Esc presses too, to cancel it. It shows only once
// work has lasted longer than a moment, and goes when no job runs; the
// window stays usable throughout.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 300;

    // `window` is where Esc stops the work.
    explicit ProgressStrip(QWidget *window, QWidget *parent = nullptr);

    bool isBusy() const { return JobRegistry::instance().newest(); }
    QString text() const { return isBusy() ? JobRegistry::instance().newest()->text() : QString(); }
    QToolButton *cancelButton() const { return m_cancel; }

public slots:
    // Cancels the job shown.
    void cancelShown();

private:
    void follow();
    void showNewest();

    QLabel *m_label;
    QProgressBar *m_bar;
    QToolButton *m_cancel;
    QShortcut *m_escape;
    QTimer m_delay;
};
