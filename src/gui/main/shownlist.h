#pragma once

#include "core/database/listrequest.h"
#include "core/database/rowset.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class DirectorySession;
class Job;
class ListLoader;
class QWidget;

// What one view shows and the list on its way to it, read over a ListLoader
// of its own. Everything a list carries (what it reads, its title, order,
// the step run once it is complete, where the current row goes, its rows)
// is one record: the one on show, and the one on its way until it is
// complete (then it is on show) or stopped or failed (then it is dropped,
// and the one on show is again the one a later reload reads). A failure is
// shown in the default error display; stopping is not a failure.
//
// Lists are read from the session's file: each is asked for after checking
// that the file under the name is still the one shown (it goes on from the
// one there now), over a connection of its own made like the session's
// while the session holds the file (a list cut off meanwhile is read again
// once it holds it again). A read stops before each of the session's writes,
// so that the write does not wait for its lock, and goes on after it.
class ShownList : public QObject {
    Q_OBJECT
public:
    struct Order {
        QString column; // empty: as stored
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    struct List {
        ListRequest request;
        QString title;
        Order order;
        // Runs with the number of rows each time this list is complete.
        std::function<void(int rows)> done;
        // Where the current row goes as the rows arrive: the row holding the
        // key `keepId`, if any; else, and when that key never comes, row
        // `keepRow`, or the last row when the list is shorter.
        QString keepId;
        int keepRow = 0;
        bool placed = false; // the current row has gone there
        RowSet rows;
        // The loader's number of the read that brings these rows: blocks
        // of any other read are stale and never show.
        quint64 generation = 0;
    };

    // `progressText` says what the progress strip shows for a number of rows
    // read; a failure is shown over `window`.
    ShownList(DirectorySession *session, QWidget *window, std::function<QString(int rows)> progressText,
              QObject *parent = nullptr);
    ~ShownList() override;

    // Reads `list` (its rows and generation are its own business); a read
    // still going is dropped (the newest wins).
    void load(List list);
    // Reads again the list last asked for.
    void reload();
    // Stops the read; the list shown before comes back.
    void stop();
    // While another connection writes for long: a read going on stops, to
    // be read again once released; none starts meanwhile.
    void hold();
    void release();

    bool isLoading() const;
    // While a list asked for checks the file: the session's `replaced`
    // comes from this list, which goes on from the file there now.
    bool isCheckingFile() const { return m_checkingFile; }
    // The list last asked for (the one on its way, or the one on show).
    const List &current() const { return m_coming ? *m_coming : m_shown; }
    List *coming() { return m_coming ? &*m_coming : nullptr; }
    const List &shown() const { return m_shown; }
    // The rows on show, for a view that keeps what it made of them instead.
    RowSet takeShownRows() { return std::exchange(m_shown.rows, RowSet()); }

signals:
    void started(const QStringList &columnNames);
    // The block has been added to the coming list's rows.
    void rowsRead(std::shared_ptr<const RowBlock> block, int rowsSoFar);
    // The coming list is now the one on show.
    void finished(int rowCount);
    // The coming list was dropped; `failing`: the read failed, and `failed`
    // follows once that is shown.
    void abandoned(bool failing);
    void failed();

private:
    // Reads over connections made like `connection`; none: nothing is read
    // (a read going on is cut off) until there is one again.
    void setConnection(Connection *connection);
    void read();
    // Stops the read for a write; unless another list is asked for first, it
    // is read again as soon as the event loop runs.
    void pauseForWrite();
    bool isCurrent(quint64 generation) const { return m_coming && m_coming->generation == generation; }
    // Drops the coming list and says so.
    void drop(bool failing);

    DirectorySession *m_session;
    QPointer<QWidget> m_window;
    std::function<QString(int)> m_progressText;
    std::unique_ptr<ListLoader> m_loader;
    // The read in the progress strip, whose 取消 stops it.
    std::unique_ptr<Job> m_progress;
    List m_shown;
    std::optional<List> m_coming;
    bool m_paused = false;
    bool m_held = false;
    bool m_checkingFile = false;
};
