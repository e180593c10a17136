#pragma once

#include "core/database/rowstore.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class SqliteApi;
struct sqlite3_stmt;

// A statement with named parameters over a connection, and the rows it
// returned. Every parameter is bound as
// text; names of parameters and columns are compared without regard to case;
// every value reads back as text, NULL as the empty text. Rows come from the
// open statement in blocks of 30 until fetch-all is switched on.
class Query : public QObject {
    Q_OBJECT
public:
    static constexpr int kFetchBlock = 30;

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
    bool canFetchMore() const { return m_stmt != nullptr; }
    // Reads the next block (or everything, with fetch-all).
    void fetchMore();
    void fetchToEnd();

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first();
    void last();

    int fieldCount() const { return m_fieldNames.size(); }
    QStringList fieldNames() const { return m_fieldNames; }
    int fieldIndex(const QString &name) const;
    QString value(int row, int field) const { return m_rows.text(row, field); }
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
    void readRows(int limit);
    void finishStatement();
    [[noreturn]] void throwEngineError();

    Connection *m_connection = nullptr;
    std::shared_ptr<const SqliteApi> m_api;
    QString m_sql;
    QStringList m_paramNames;        // lower case
    QHash<QString, QString> m_params; // lower-case name -> value
    bool m_fetchAll = false;
    bool m_active = false;
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_fieldNames;
    RowStore m_rows;
    int m_current = -1;
};
