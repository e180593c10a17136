#pragma once

#include "core/database/rowstore.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class Connection;
class SqliteApi;
struct sqlite3_stmt;

// A statement with named parameters over a connection, and the rows it
// returned. Every parameter is bound as text; names of parameters and columns
// are compared without regard to case; every value reads back as text, NULL
// as the empty text. Rows come from the statement in blocks of 30 until
// fetch-all is switched on.
//
// Opening is all or nothing: a statement that fails (or is cancelled) leaves
// the rows, the statement text and the parameters that were there before.
//
// A partly read list does not keep its statement, and with it a read
// transaction that would lock every other writer out of the file, while the
// program waits for the user: once no rows have been asked for during
// kReleaseAfterMs the statement is put away, and the next block runs it again
// and steps past the rows already read.
class Query : public QObject {
    Q_OBJECT
public:
    static constexpr int kFetchBlock = 30;
    static constexpr int kReleaseAfterMs = 200;

    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    void setConnection(Connection *connection);
    Connection *connection() const { return m_connection; }

    QString sql() const { return m_sql; }
    // Replacing the statement keeps the values of parameters it still names.
    void setSql(const QString &sql);
    void clearSql() { setSql(QString()); }
    QStringList parameterNames() const { return m_paramNames; }
    // Throws DatabaseError when the statement names no such parameter.
    void setParam(const QString &name, const QString &value);
    QString param(const QString &name) const;

    bool fetchAll() const { return m_fetchAll; }
    void setFetchAll(bool on) { m_fetchAll = on; }

    // Runs the statement and reads its first block of rows (all rows with
    // fetch-all); the first row becomes current.
    void open();
    // Replaces the statement, its parameters and the fetch-all setting and
    // opens it; when that fails, all of them are as they were.
    void openStatement(const QString &sql, const QHash<QString, QString> &params, bool fetchAll);
    void close();
    bool isActive() const { return m_active; }
    // Runs a statement that changes data; returns the number of rows changed.
    int execute();
    // Runs the current statement again with the current parameter values and
    // keeps the current row where a row with the same `id` is still there.
    void refresh();

    // Rows read so far.
    int recordCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    // False while the connection is running another statement.
    bool canFetchMore() const;
    // Reads the next block (or everything, with fetch-all).
    void fetchMore();
    void fetchToEnd();
    // Whether the statement of a partly read list is held open right now.
    bool holdsStatement() const { return m_stmt != nullptr; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first();
    void last();

    int fieldCount() const { return m_fieldNames.size(); }
    QStringList fieldNames() const { return m_fieldNames; }
    int fieldIndex(const QString &name) const;
    QString value(int row, int field) const { return m_rows.text(row, field); }
    QString valuePrefix(int row, int field, qsizetype maxUnits, bool *cut = nullptr) const
    {
        return m_rows.textPrefix(row, field, maxUnits, cut);
    }
    // The parameter values, keyed by lower-case name.
    QHash<QString, QString> params() const { return m_params; }
    // Runs the current statement once more from its start and hands each row
    // to `visit` as it is stepped, keeping none (to write a whole list out in
    // bounded memory): first the column names, then each row's cells as
    // UTF-8, NULL as empty. `visit` returns false to stop.
    using RowVisitor = std::function<bool(const QStringList &names, const QList<QByteArrayView> &cells)>;
    void visitEachRow(const RowVisitor &visit);

    // The named column of the current row; empty text when there is no row.
    // Throws DatabaseError when the result has no such column.
    QString fieldByName(const QString &name) const;
    const RowStore &rows() const { return m_rows; }

signals:
    void aboutToReset();
    void resetDone();
    void rowsFetched(int rowCount);
    void currentRowChanged(int row);

private:
    sqlite3_stmt *prepareAndBind();
    // Reads up to `limit` rows (all with -1) into `rows`; true when the
    // statement has no more. The statement is left to the caller.
    bool readRows(sqlite3_stmt *stmt, RowStore &rows, int limit);
    void readMore(int limit);
    void resumeReleasedStatement();
    void releaseStatementWhenIdle();
    void finishStatement();
    [[noreturn]] void throwStepError(int rc);

    Connection *m_connection = nullptr;
    std::shared_ptr<const SqliteApi> m_api;
    QString m_sql;
    QStringList m_paramNames;        // lower case
    QHash<QString, QString> m_params; // lower-case name -> value
    bool m_fetchAll = false;
    bool m_active = false;
    sqlite3_stmt *m_stmt = nullptr;
    // A partly read list whose statement was put away.
    bool m_released = false;
    QTimer m_releaseTimer;
    QStringList m_fieldNames;
    RowStore m_rows;
    int m_current = -1;
};
