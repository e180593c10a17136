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
    // Writes another keyed directory file at `path` (its folders made): the
    // schema unless `withSchema` is false, then `sql`. Returns `path`.
    static QString writeFile(const QString &path, const QString &sql, const QString &key = kTestKey,
                             bool withSchema = true);

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_key;
};

// Files as a test looks at them: their bytes' digest, their permission
// bits (-1 when there is no such file), and damage: a stretch in the middle
// overwritten, pages no key decrypts (false when it could not be written).
QByteArray fileHash(const QString &path);
int fileMode(const QString &path);
[[nodiscard]] bool damageFile(const QString &path);

// A connection of its own to a fixture's file.
struct Session {
    explicit Session(const Fixture &fixture) : connection(directoryConnectionSettings(fixture.databasePath(), kTestKey)) {}

    // Every row of `sql`, its cells joined by "|".
    QStringList rows(const QString &sql, const SqlParams &params = {});

    Connection connection;
};
