/*
 * Takes a list from request to display: load() puts it in m_coming, read() starts the loader and
 * stamps the record with that read's generation, and the loader's signals fill it, then move it
 * into m_shown or drop it. A signal whose generation is not the coming record's is ignored, so a
 * superseded read cannot touch its successor. m_paused marks a read cut off to be done again;
 * m_held makes load() leave the read to release().
 */
#include "gui/main/shownlist.h"

#include "core/database/connection.h"
#include "core/database/listloader.h"
#include "core/directory/directorysession.h"
#include "core/jobs/job.h"
#include "gui/messagebox.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

ShownList::ShownList(DirectorySession *session, QWidget *window, std::function<QString(int)> progressText,
                     QObject *parent)
    : QObject(parent), m_session(session), m_window(window), m_progressText(std::move(progressText))
{
    connect(session, &DirectorySession::suspended, this, [this] { setConnection(nullptr); });
    connect(session, &DirectorySession::resumed, this, [this] { setConnection(m_session->connection()); });
    connect(&session->store(), &DirectoryStore::writing, this, &ShownList::pauseForWrite);
    // A list made once the session holds the file (a dialog's) reads at once.
    if (session->connection())
        setConnection(session->connection());
}

ShownList::~ShownList() = default;

void ShownList::setConnection(Connection *connection)
{
    // A read cut off here is done again over the next connection.
    m_progress.reset();
    // m_coming outlives the loader, which is how the test at the end of this method finds a read
    // to do again.
    m_loader.reset();
    if (!connection)
        return;
    m_loader = std::make_unique<ListLoader>(connection->settings());
    ListLoader *loader = m_loader.get();
    connect(loader, &ListLoader::started, this, [this](quint64 generation, const QStringList &columns) {
        if (!isCurrent(generation))
            return;
        m_coming->rows = RowSet(columns);
        emit started(columns);
    });
    connect(loader, &ListLoader::rowsRead, this,
            [this](quint64 generation, std::shared_ptr<const RowBlock> block, int rows) {
                if (!isCurrent(generation))
                    return;
                if (m_progress)
                    m_progress->setProgress(m_progressText(rows));
                m_coming->rows.append(block);
                emit rowsRead(std::move(block), rows);
            });
    connect(loader, &ListLoader::finished, this, [this](quint64 generation, int rows) {
        if (!isCurrent(generation))
            return;
        m_progress.reset();
        m_shown.rows.releaseElsewhere();
        m_shown = std::move(*m_coming);
        m_coming.reset();
        emit finished(rows);
    });
    connect(loader, &ListLoader::failed, this, [this](quint64 generation, const DatabaseError &error) {
        if (!isCurrent(generation))
            return;
        // The list is dropped before the message opens, so views are told to go back while it is
        // still up.
        drop(true);
        MessageBox::critical(m_window, error.message());
        emit failed();
    });
    connect(loader, &ListLoader::cancelled, this, [this](quint64 generation) {
        if (!isCurrent(generation))
            return;
        m_progress.reset();
        if (!m_paused) // else it is read again once the write is done
            drop(false);
    });
    if (m_coming && !m_paused)
        read();
}

void ShownList::load(List list)
{
    {
        // The flag falls back when the block ends, also by an exception, so it covers the check
        // alone.
        const QScopedValueRollback checking(m_checkingFile, true);
        m_session->checkFile();
    }
    // Clears a pause left by a write, so the timer of pauseForWrite() does not read this list a
    // second time. While held, the list starts out paused, which is what release() looks for.
    m_paused = m_held;
    m_coming = std::move(list);
    if (!m_held)
        read();
}

void ShownList::read()
{
    m_coming->rows.releaseElsewhere();
    // reload() copies the old number along with the record; cleared, it no longer matches signals
    // of that earlier read.
    m_coming->generation = 0;
    if (!m_loader)
        return; // read once there is a connection
    m_coming->generation = m_loader->load(m_coming->request);
    if (!m_progress) {
        m_progress = std::make_unique<Job>(m_progressText(0), Job::FileUse::Reads, nullptr);
        m_progress->setOnCancel([this] { stop(); });
    }
}

void ShownList::reload()
{
    // This must be a copy: current() may refer to m_coming, which load() replaces.
    List again = current();
    // The list on show is read again where it is.
    again.placed = again.placed || !m_coming;
    load(std::move(again));
}

void ShownList::stop()
{
    // Cleared before the cancel, so that the cancelled handler drops the list instead of keeping
    // it.
    m_paused = false;
    if (m_loader)
        m_loader->cancel();
}

void ShownList::pauseForWrite()
{
    if (!isLoading())
        return;
    // Set before the cancel, so that the cancelled handler keeps m_coming for the reload.
    m_paused = true;
    m_loader->cancel();
    QTimer::singleShot(0, this, [this] {
        if (m_paused && !m_held)
            reload();
    });
}

void ShownList::hold()
{
    m_held = true;
    if (!isLoading())
        return;
    m_paused = true;
    m_loader->cancel();
}

void ShownList::release()
{
    m_held = false;
    if (m_paused && m_coming)
        reload();
}

bool ShownList::isLoading() const
{
    return m_loader && m_loader->isLoading();
}

void ShownList::drop(bool failing)
{
    m_progress.reset();
    m_coming->rows.releaseElsewhere();
    m_coming.reset();
    emit abandoned(failing);
}
