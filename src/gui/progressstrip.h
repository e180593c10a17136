#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QShortcut;
class QToolButton;

// Work going on in the background (a list being read, an export, a back-up),
// shown at the right end of the status bar: what it is, how far it has come,
// and 取消, which Esc presses too. It shows only once work has lasted longer
// than a moment, and goes when the work ends; the window stays usable
// throughout. Several pieces of work may run at once: the newest is shown,
// and 取消 stops it.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 300;

    // `window` is where Esc stops the work.
    explicit ProgressStrip(QWidget *window, QWidget *parent = nullptr);

    // Starts showing a piece of work; `cancel` stops it. Returns its token.
    int begin(const QString &text, std::function<void()> cancel);
    // `maximum` 0: how far the work has come is not known.
    void update(int token, const QString &text, int value = 0, int maximum = 0);
    // The work has ended, however it ended.
    void end(int token);

    bool isBusy() const { return !m_work.isEmpty(); }
    QString text() const;
    QToolButton *cancelButton() const { return m_cancel; }

public slots:
    // Stops the work shown.
    void cancelShown();

private:
    struct Work {
        int token;
        QString text;
        int value;
        int maximum;
        std::function<void()> cancel;
    };
    void showNewest();

    QLabel *m_label;
    QProgressBar *m_bar;
    QToolButton *m_cancel;
    QShortcut *m_escape;
    QTimer m_delay;
    QList<Work> m_work;
    int m_nextToken = 0;
};
