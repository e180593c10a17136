#pragma once

#include "core/database/connection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

// What the user sees while a statement runs longer than a moment (a region
// click on a large directory, a search, a long save): a busy cursor, a short
// notice in the status line and a small window whose 取消 button (or Esc)
// stops the statement; the window stays responsive meanwhile. When the work
// ends all of it goes and the status line holds what it held before, unless
// the command itself writes something new there. A stopped statement leaves
// the list that was shown before.
class BusyNotice : public QObject, public Connection::Observer {
    Q_OBJECT
public:
    static constexpr qint64 kDelayMs = 1000;

    BusyNotice(QWidget *window, std::function<QString()> statusText,
               std::function<void(const QString &)> setStatusText);
    ~BusyNotice() override;

    bool stillRunning(qint64 elapsedMs) override;
    void finished() noexcept override;

    static QString statusNotice();

private:
    void showNotice();

    QWidget *m_window;
    std::function<QString()> m_statusText;
    std::function<void(const QString &)> m_setStatusText;
    QPointer<QDialog> m_dialog;
    QString m_statusBefore;
    bool m_cancelled = false;
    QElapsedTimer m_sinceEvents;
};
