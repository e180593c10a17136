/*
 * Fills a keyed database file from the schema script and generated SQL, for the benchmarks to
 * read. `folder()` and `filePath()` both go through `made()`, whose one static object builds or
 * reuses the file on the first call, so that call bears the cost. `write()` uses none of that
 * state and can fill any path with any rows.
 */
#include "benchdirectory.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace BenchDirectory {

int spotCount()
{
    // Text that is no number leaves `ok` false, so it falls back to the default, as zero and
    // negative values do.
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TENKARO_BENCH_SPOTS", &ok);
    return ok && n > 0 ? n : 1000000;
}

void write(const QString &path, const QString &rows)
{
    ConnectionSettings settings = directoryConnectionSettings(path, kKey);
    settings.createIfMissing = true;
    Connection writer(settings);
    QFile schema(QStringLiteral(TENKARO_DATA_DIR "/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    writer.executeScript(QString::fromUtf8(schema.readAll()));
    writer.executeScript(rows);
}

QString rows(int spots)
{
    // Parents come from integer division: region 5000 lies under 166, 166 under 5, and 5 is a top
    // one with parent -1. Spots go round the regions in turn. The space in `x % 12` matters, since
    // `arg()` would take `%12` for a place marker.
    return QStringLiteral(
               "BEGIN;"
               "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < %2)"
               " INSERT INTO qy (id, qy, pid) SELECT x, '区域' || x, CASE WHEN x <= %3 THEN -1 ELSE x / %3 END FROM r;"
               "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1)"
               " INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
               " SELECT x % %2 + 1, '黑龙潭水库' || x, '大', '武汉市江夏区水务和湖泊局', '湖北省武汉市江夏区某某路' || x,"
               " '', '', '优', '水面开阔，鲫鱼、鳊鱼资源丰富。', 'HLTSK' || x, '2015-' || (x % 12 + 1) || '-' || (x % 28 + 1)"
               " FROM s;"
               "COMMIT;")
        .arg(spots)
        .arg(kRegions)
        .arg(kTopRegions);
}

namespace {
struct Made {
    std::unique_ptr<QTemporaryDir> temporary;
    QString folder;

    Made()
    {
        const QString kept = qEnvironmentVariable("TENKARO_BENCH_DIR");
        if (kept.isEmpty()) {
            temporary = std::make_unique<QTemporaryDir>();
            folder = temporary->path();
        } else {
            folder = QDir(kept).absolutePath();
            QDir().mkpath(folder);
        }
        const QString path = QDir(folder).filePath(QStringLiteral("fidb.db"));
        QFile sizeNote(path + QStringLiteral(".spots"));
        const QByteArray wanted = QByteArray::number(spotCount());
        if (QFile::exists(path) && sizeNote.open(QIODevice::ReadOnly) && sizeNote.readAll() == wanted)
            return;
        // The note may still be open for reading when its count differs, and the open for writing
        // below would then fail.
        sizeNote.close();
        QFile::remove(path);
        write(path, rows(spotCount()));
        // The count is written last, so a `write()` that throws records no new count.
        if (sizeNote.open(QIODevice::WriteOnly | QIODevice::Truncate))
            sizeNote.write(wanted);
    }
};

Made &made()
{
    static Made m;
    return m;
}
} // namespace

QString folder()
{
    return made().folder;
}

QString filePath()
{
    return QDir(folder()).filePath(QStringLiteral("fidb.db"));
}

} // namespace BenchDirectory
