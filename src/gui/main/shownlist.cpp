#include "gui/main/shownlist.h"

#include "core/database/connection.h"
#include "core/database/listloader.h"
#include "gui/messagebox.h"
#include "gui/progressstrip.h"

#include <QTimer>

ShownList::ShownList(std::function<QString(int)> progressText, QObject *parent)
    : QObject(parent), m_progressText(std::move(progressText))
{
}

ShownList::~ShownList()
{
    endProgress();
}

void ShownList::setConnection(Connection *connection)
{
    // A read cut off here is done again over the next connection.
    m_waiting = m_waiting || isLoading();
    endProgress();
    m_loader.reset();
    if (!connection)
        return;
    m_loader = std::make_unique<ListLoader>(connection->settings());
    ListLoader *loader = m_loader.get();
    connect(loader, &ListLoader::started, this, [this](quint64, const QStringList &columns) { emit started(columns); });
    connect(loader, &ListLoader::rowsRead, this, [this](quint64, std::shared_ptr<const RowBlock> block, int rows) {
        if (m_strip && m_progress)
            m_strip->update(m_progress, m_progressText(rows));
        emit rowsRead(std::move(block), rows);
    });
    connect(loader, &ListLoader::finished, this, [this](quint64, int rows) {
        endProgress();
        m_shownRequest = m_request;
        m_shownTitle = m_title;
        emit finished(rows);
    });
    connect(loader, &ListLoader::failed, this, [this](quint64, const QString &message, int) {
        endProgress();
        m_request = m_shownRequest;
        m_title = m_shownTitle;
        emit abandoned(true);
        MessageBox::critical(m_window, message);
        emit failed();
    });
    connect(loader, &ListLoader::stopped, this, [this](quint64) {
        endProgress();
        if (m_paused)
            return; // read again once the write is done
        m_request = m_shownRequest;
        m_title = m_shownTitle;
        emit abandoned(false);
    });
    if (std::exchange(m_waiting, false))
        reload();
}

void ShownList::setProgressStrip(ProgressStrip *strip)
{
    m_strip = strip;
}

void ShownList::load(const ListRequest &request, const QString &title)
{
    if (m_beforeLoad)
        m_beforeLoad();
    m_paused = false;
    m_request = request;
    m_title = title;
    m_waiting = !m_loader;
    if (!m_loader)
        return;
    m_loader->load(request);
    if (m_strip && !m_progress)
        m_progress = m_strip->begin(m_progressText(0), [this] { stop(); });
}

void ShownList::reload()
{
    load(m_request, m_title);
}

void ShownList::stop()
{
    m_paused = false;
    if (m_loader)
        m_loader->stop();
}

void ShownList::pauseForWrite()
{
    if (!isLoading())
        return;
    m_paused = true;
    m_loader->stop();
    QTimer::singleShot(0, this, [this] {
        if (m_paused)
            reload();
    });
}

bool ShownList::isLoading() const
{
    return m_loader && m_loader->isLoading();
}

void ShownList::endProgress()
{
    if (m_strip && m_progress)
        m_strip->end(m_progress);
    m_progress = 0;
}
