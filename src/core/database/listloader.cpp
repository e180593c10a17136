#include "core/database/listloader.h"

#include "core/database/pagecache.h"

#include <QElapsedTimer>

// Lives on the loader's thread and owns the connection there.
class ListReader : public QObject {
public:
    ListReader(ListLoader *loader, ConnectionSettings settings, std::shared_ptr<std::atomic<quint64>> wanted)
        : m_loader(loader), m_connection(std::move(settings)), m_wanted(std::move(wanted))
    {
    }

    void read(quint64 list, const ListRequest &request)
    {
        if (m_wanted->load() != list)
            return; // a newer list came before this one started
        m_list = list;
        // Another program may have put a new file under the name since the
        // last list: the list is read from the file that has the name now.
        m_connection.followFile();
        // Asked while the engine works: a statement that yields rows seldom
        // (a search with few matches) still sends what it has found.
        m_connection.setStopCheck([this] {
            sendIfDue();
            return m_wanted->load() != m_list;
        });
        const auto fail = [&](const DatabaseError &error) {
            m_loader->report(list, [=](ListLoader *l) { l->end(); emit l->failed(list, error); });
        };
        try {
            readRows(request);
        } catch (const StoppedOnRequest &) {
            // Cancelled or superseded: the loader has said so already.
        } catch (const DatabaseError &error) {
            fail(error);
        } catch (const std::bad_alloc &) {
            // The rows read so far go with the block below.
            fail(DatabaseError(QStringLiteral("内存不足，列表没有读完。")));
        } catch (const std::exception &error) {
            fail(DatabaseError(QStringLiteral("读取列表时出错：%1").arg(QString::fromLocal8Bit(error.what()))));
        }
        m_connection.setStopCheck({});
        m_block.reset();
    }

private:
    void readRows(const ListRequest &request)
    {
        const quint64 list = m_list;
        {
            Statement statement(m_connection, request.textFor(m_connection), request.params);
            const QStringList names = statement.columnNames();
            m_loader->report(list, [=](ListLoader *l) { emit l->started(list, names); });
            m_columns = int(names.size());
            m_rows = 0;
            m_sentAny = false;
            m_sinceSent.start();
            newBlock();
            while (statement.next()) {
                m_block->append(statement.row());
                ++m_rows;
                if (m_block->byteCount() >= ListLoader::kBlockBytes
                    || (!m_sentAny && m_block->rowCount() >= ListLoader::kFirstBlockRows))
                    send();
                else if (m_rows % 64 == 0)
                    sendIfDue(); // the stop check sends between rows that come slowly
            }
            if (!m_block->isEmpty())
                send();
        } // the statement is finished here: no lock is held once the list is read
        const int rows = m_rows;
        m_loader->report(list, [=](ListLoader *l) { l->end(); emit l->finished(list, rows); });
    }

    void newBlock()
    {
        m_block = std::make_shared<RowBlock>(m_columns);
        m_block->reserve(ListLoader::kBlockBytes);
    }

    void send()
    {
        const quint64 list = m_list;
        const int rows = m_rows;
        std::shared_ptr<const RowBlock> full = std::move(m_block);
        m_loader->report(list, [=](ListLoader *l) { emit l->rowsRead(list, full, rows); });
        newBlock();
        m_sinceSent.restart();
        m_sentAny = true;
    }

    // Rows that have waited long enough go, however few.
    void sendIfDue()
    {
        if (m_block && !m_block->isEmpty() && m_sinceSent.elapsed() >= ListLoader::kBlockEveryMs)
            send();
    }

    ListLoader *m_loader;
    Connection m_connection;
    std::shared_ptr<std::atomic<quint64>> m_wanted;
    // The list being read.
    quint64 m_list = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::shared_ptr<RowBlock> m_block;
    QElapsedTimer m_sinceSent;
    bool m_sentAny = false;
};

ListLoader::ListLoader(ConnectionSettings settings, QObject *parent)
    : QObject(parent), m_wanted(std::make_shared<std::atomic<quint64>>(0))
{
    settings.readOnly = true;
    settings.createIfMissing = false;
    settings.pageCacheBudgetBytes = PageCache::budgetBytes();
    m_reader = new ListReader(this, std::move(settings), m_wanted);
    m_reader->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("ListLoader"));
    m_thread.start();
}

ListLoader::~ListLoader()
{
    m_wanted->store(0);
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: its connection closes here.
    delete m_reader;
}

template <typename Report>
void ListLoader::report(quint64 list, Report report)
{
    QMetaObject::invokeMethod(
        this,
        [this, list, report] {
            if (m_loading == list)
                report(this);
        },
        Qt::QueuedConnection);
}

quint64 ListLoader::load(const ListRequest &request)
{
    const quint64 list = ++m_next;
    m_loading = list;
    m_wanted->store(list);
    ListReader *reader = m_reader;
    QMetaObject::invokeMethod(reader, [reader, list, request] { reader->read(list, request); }, Qt::QueuedConnection);
    return list;
}

void ListLoader::cancel()
{
    const quint64 list = m_loading;
    if (!list)
        return;
    m_loading = 0;
    m_wanted->store(0);
    emit cancelled(list);
}
