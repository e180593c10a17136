#pragma once

#include "core/database/listrequest.h"
#include "core/database/rowblock.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Connection;
class ListLoader;
class ProgressStrip;
class QWidget;

// What one view shows and the reading of what it shows next, over a
// ListLoader of its own. The view keeps what it showed until the new list's
// rows arrive; a read that is stopped (取消, Esc) or fails sends `abandoned`,
// and the view puts back the list it showed before, which is again the list
// that a later reload reads. A failure is shown in the default error display.
class ShownList : public QObject {
    Q_OBJECT
public:
    // `progressText` says what the progress strip shows for a number of rows read.
    explicit ShownList(std::function<QString(int rows)> progressText, QObject *parent = nullptr);
    ~ShownList() override;

    // Lists are read over a connection of their own made like this one;
    // null reads nothing (a read going on is dropped) until a connection is
    // set again, and then the list last asked for is read if it was not
    // read to its end.
    void setConnection(Connection *connection);
    void setProgressStrip(ProgressStrip *strip);
    // The window a failure is shown over.
    void setWindow(QWidget *window) { m_window = window; }
    // Runs as each list is asked for, before it is read. It must not throw.
    void setBeforeLoad(std::function<void()> step) { m_beforeLoad = std::move(step); }

    // Reads `request`; a read still going is dropped (the newest wins).
    void load(const ListRequest &request, const QString &title);
    // Reads again the list last asked for.
    void reload();
    // Stops the read; the list shown before comes back.
    void stop();
    // Stops the read so that a write on another connection does not wait for
    // its lock. Unless another list is asked for first, the list is read
    // again as soon as the event loop runs.
    void pauseForWrite();

    bool isLoading() const;
    // The list last asked for (the one being read, or the one shown), and
    // what produced it.
    const ListRequest &request() const { return m_request; }
    const QString &title() const { return m_title; }

signals:
    void started(const QStringList &columnNames);
    void rowsRead(std::shared_ptr<const RowBlock> block, int rowsSoFar);
    void finished(int rowCount);
    // `failing`: the read failed, and `failed` follows once that is shown.
    void abandoned(bool failing);
    void failed();

private:
    void endProgress();

    std::function<QString(int)> m_progressText;
    std::function<void()> m_beforeLoad;
    std::unique_ptr<ListLoader> m_loader;
    QPointer<ProgressStrip> m_strip;
    QPointer<QWidget> m_window;
    ListRequest m_request;
    QString m_title;
    // The last list read to its end.
    ListRequest m_shownRequest;
    QString m_shownTitle;
    bool m_paused = false;
    // A list was asked for while there was no connection to read it over.
    bool m_waiting = false;
    int m_progress = 0;
};
