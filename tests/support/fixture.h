#pragma once

#include "core/database/connection.h"
#include "core/database/statement.h"
#include "core/directory/directorydatabase.h"

#include <QString>
#include <QTemporaryDir>


// The key the tests' files are written with: the program's default.
inline const QString kTestKey = QStringLiteral("plov73");

// A keyed database in a temporary folder, built with the shipped schema and
// the given rows, and made the current folder, where the program looks for
// fidb.db. The previous current folder comes back when the fixture goes.
class Fixture {
public:
    // `sql` runs after the schema; `withSchema` false leaves the file empty
    // but for what `sql` creates.
    explicit Fixture(const QString &sql = {}, bool withSchema = true, const QString &key = kTestKey);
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
    // Writes another keyed directory file at `path`: the schema, then `sql`.
    static void writeFile(const QString &path, const QString &sql);

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_key;
};

// A connection of its own to a fixture's file.
struct Session {
    explicit Session(const Fixture &fixture) : connection(directoryConnectionSettings(fixture.databasePath(), kTestKey)) {}

    // Every row of `sql`, its cells joined by "|".
    QStringList rows(const QString &sql, const SqlParams &params = {});

    Connection connection;
};
