#pragma once

#include "app/connection.h"
#include "app/query.h"

#include <QString>
#include <QTemporaryDir>


// A keyed database in a temporary folder, built with the shipped schema and
// the given rows, and made the current folder, where the program looks for
// fidb.db. The previous current folder comes back when the fixture goes.
class Fixture {
public:
    // `sql` runs after the schema; `withSchema` false leaves the file empty
    // but for what `sql` creates.
    explicit Fixture(const QString &sql = {}, bool withSchema = true,
                     const QString &key = QStringLiteral("plov73"));
    ~Fixture();

    QString folder() const { return m_dir.path(); }
    QString databasePath() const;

    // Runs SQL on the fixture's file through a connection of its own.
    void exec(const QString &sql) const;
    // The first column of every row of `sql`, joined by "|".
    QString column(const QString &sql) const;

    // A small directory: a province with two cities and their counties, an
    // orphan region, a region whose parent key is empty, and five spots.
    static QString smallDirectory();
    static QString schemaSql();
    static QString sampleSql();
    // Points the connection at a keyed file with the program's settings.
    static void configure(Connection &connection, const QString &path,
                          const QString &key = QStringLiteral("plov73"));

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_key;
};

// A connection of its own to a fixture's file, with one query on it.
struct Session {
    explicit Session(const Fixture &fixture)
    {
        Fixture::configure(connection, fixture.databasePath());
        query.setConnection(&connection);
    }

    Connection connection;
    Query query;
};
