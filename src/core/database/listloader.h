#pragma once

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/database/rowblock.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

class ListReader;

// Reads lists off the caller's thread: a thread of its own with a read-only
// connection of its own to the file (same file, key and engine as the
// connection it is made from), kept open from one list to the next so that
// its page cache serves them all. Rows come back to the caller's thread in
// blocks as the engine yields them; the statement is finished before the
// list is reported complete, so no lock outlives the read.
//
// One list at a time, and the newest wins: loading another list cancels the
// one being read, and whatever that one had still on its way is dropped.
// Signals are sent on the caller's thread and only for the list being read;
// a read ends once: finished, failed, or cancelled (which is no failure).
class ListLoader : public QObject {
    Q_OBJECT
public:
    // How many bytes of rows one block holds, at most (a single longer row
    // has a block of its own).
    static constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
    // The first block goes as soon as it holds this many rows, and later
    // ones at least this often, so that the first rows show at once and the
    // grid keeps up with a slow statement.
    static constexpr int kFirstBlockRows = 256;
    static constexpr int kBlockEveryMs = 50;

    explicit ListLoader(ConnectionSettings settings, QObject *parent = nullptr);
    ~ListLoader() override;

    // Starts reading `request`; returns the list's number, which the signals
    // carry.
    quint64 load(const ListRequest &request);
    // Cancels the list being read, if any, and says so at once with `cancelled`.
    void cancel();
    bool isLoading() const { return m_loading != 0; }

signals:
    // The list's columns, before any of its rows.
    void started(quint64 list, const QStringList &columnNames);
    void rowsRead(quint64 list, std::shared_ptr<const RowBlock> block, int rowsSoFar);
    void finished(quint64 list, int rowCount);
    void failed(quint64 list, const DatabaseError &error);
    void cancelled(quint64 list);

private:
    friend class ListReader;
    // From the reading thread: runs `report` on this object's thread if the
    // list is still the one wanted by then.
    template <typename Report>
    void report(quint64 list, Report report);
    void end() { m_loading = 0; }

    QThread m_thread;
    ListReader *m_reader;
    // The list the reading thread should be reading; 0 for none.
    std::shared_ptr<std::atomic<quint64>> m_wanted;
    quint64 m_next = 0;
    quint64 m_loading = 0;
};
