/*
 * Times one import two ways: `ImportWriter` reading a CSV file, and the `sqlcipher` shell running
 * matching INSERT statements. The constructor writes both inputs in one loop, so that spot `i` has
 * the same values in each, and `run()` only reads them. Each `run()` first replaces both target
 * files with copies of the empty one, so no run builds on another. Everything lies in a temporary
 * folder that goes when the object does.
 */
#include "importfloor.h"

#include "benchdirectory.h"
#include "processmemory.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/import/importwriter.h"
#include "core/text/pinyininitials.h"
#include "core/transfer/csvtext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kRegionsInFile = 20;

// Makes an SQL string literal, doubling the quotes inside: `a'b` becomes `'a''b'`.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

struct ImportFloor::Files {
    // Must stay the first member: the paths below are initialized from it, in order of
    // declaration.
    QTemporaryDir dir;
    QString empty = dir.filePath(QStringLiteral("empty.db"));
    QString csv = dir.filePath(QStringLiteral("spots.csv"));
    QString sql = dir.filePath(QStringLiteral("spots.sql"));
};

ImportFloor::ImportFloor(int spots) : m_files(new Files)
{
    // With no rows the file holds what the schema script makes and nothing more.
    BenchDirectory::write(m_files->empty, QString());

    QFile csv(m_files->csv);
    QFile sql(m_files->sql);
    csv.open(QIODevice::WriteOnly);
    sql.open(QIODevice::WriteOnly);
    csv.write(CsvText::kByteOrderMark);
    csv.write(QStringLiteral("水域名称,钓场规模,管理单位,具体地址,联系人,联系电话,鱼情,加入时间,备注,所属区域\r\n").toUtf8());
    // The key has to be the shell's first statement, before anything reads the file. The single
    // transaction spares the shell a commit for each INSERT.
    sql.write("PRAGMA key = " + sqlText(BenchDirectory::kKey).toUtf8() + ";\nBEGIN;\n");
    // The regions as the import creates them: the province, the city, then
    // each district when its first row comes.
    sql.write("INSERT INTO qy (qy, pid) VALUES ('湖北省', '-1');\n"
              "INSERT INTO qy (qy, pid) VALUES ('武汉市', '1');\n");
    const QByteArray fixed[] = {QStringLiteral("大").toUtf8(), QStringLiteral("鲫鱼、鲤鱼").toUtf8(),
                                QStringLiteral("夜钓，收费 \"50元\"").toUtf8(), QStringLiteral("某某渔场").toUtf8()};
    // At least 1, as fewer than 20 spots would give 0 and the divisions below would fail.
    const int perRegion = std::max(1, spots / kRegionsInFile);
    QByteArray sqlBlock;
    for (int i = 1; i <= spots; ++i) {
        // Spots left over by the division join the last region: with 1010 spots `perRegion` is 50,
        // and row 1001 gives 20, held to 19.
        const int region = std::min((i - 1) / perRegion, kRegionsInFile - 1);
        const QString regionName = QStringLiteral("区%1").arg(region);
        // True on a region's first row, so its INSERT comes before those of its spots. The second
        // test keeps the leftover rows from adding the last region again, as row 1001 of 1010
        // otherwise would.
        if ((i - 1) % perRegion == 0 && (i - 1) / perRegion < kRegionsInFile)
            sqlBlock += "INSERT INTO qy (qy, pid) VALUES (" + sqlText(regionName).toUtf8() + ", '2');\n";
        const QString name = QStringLiteral("水库%1").arg(i);
        const QByteArray n = QByteArray::number(i);
        const QByteArray address = "Road " + n + ", Wuhan", phone = QByteArray::number(13800000000LL + i);
        const QByteArray path = QStringLiteral("湖北省/武汉市/%1").arg(regionName).toUtf8();
        // The values must keep the order of the title line above. The region goes in as a path,
        // while the SQL below names it by id.
        csv.write(CsvText::line({name.toUtf8(), fixed[0], fixed[3], address, QByteArrayView(), phone, fixed[1],
                                 QByteArrayView("2015-3-4"), fixed[2], path}));
        // The ids count on the order of insertion into an empty table: province 1, city 2, so
        // region 0 is 3. The short code is worked out here, which keeps that work out of the
        // shell's time.
        sqlBlock += "INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
                    " VALUES ('" + QByteArray::number(region + 3) + "', " + sqlText(name).toUtf8() + ", '"
                    + fixed[0] + "', '" + fixed[3] + "', '" + address + "', '', '" + phone + "', '" + fixed[1]
                    + "', " + sqlText(QString::fromUtf8(fixed[2])).toUtf8() + ", "
                    + sqlText(PinyinInitials(name)).toUtf8() + ", '2015-3-4');\n";
        // Written out in blocks of about 1 MiB, so the whole SQL text is never held in memory.
        if (sqlBlock.size() > (1 << 20)) {
            sql.write(sqlBlock);
            sqlBlock.clear();
        }
    }
    sql.write(sqlBlock);
    sql.write("COMMIT;\n");
}

ImportFloor::~ImportFloor()
{
    delete m_files;
}

QString ImportFloor::csvPath() const
{
    return m_files->csv;
}

qint64 ImportFloor::csvBytes() const
{
    return QFileInfo(m_files->csv).size();
}

ImportFloor::Run ImportFloor::run() const
{
    Run result;
    const QString programFile = m_files->dir.filePath(QStringLiteral("program.db"));
    const QString floorFile = m_files->dir.filePath(QStringLiteral("floor.db"));
    for (const QString &file : {programFile, floorFile}) {
        // `QFile::copy` doesn't overwrite, so a file from an earlier run has to go first.
        QFile::remove(file);
        QFile::copy(m_files->empty, file);
    }

    ProcessMemory::resetPeak();
    // Right after the reset the peak equals what the process holds now, so the later difference is
    // the import's own growth.
    const long before = ProcessMemory::peakKiB();
    QElapsedTimer clock;
    clock.start();
    ImportChoices choices;
    // The copied file has no regions, so those in the paths must be created by the import.
    choices.createMissingRegions = true;
    const ImportReport report =
        ImportWriter::write(directoryConnectionSettings(programFile, BenchDirectory::kKey),
                            ImportSource{m_files->csv, TextEncoding::Auto, std::nullopt, 0}, choices, nullptr);
    result.programMs = double(clock.nsecsElapsed()) / 1e6;
    result.peakKiBAbove = ProcessMemory::peakKiB() - before;
    result.spots = report.added();

    QProcess shell;
    shell.setStandardInputFile(m_files->sql);
    shell.setStandardOutputFile(QProcess::nullDevice());
    // The clock starts before the process does, so the shell's launch and its opening of the keyed
    // file count towards the floor.
    clock.restart();
    shell.start(QStringLiteral("sqlcipher"), {floorFile});
    shell.waitForFinished(-1);
    result.floorMs = double(clock.nsecsElapsed()) / 1e6;
    // The exit code means something only after a normal exit, so both are tested. `qFatal` ends
    // the whole benchmark.
    if (shell.exitCode() != 0 || shell.exitStatus() != QProcess::NormalExit)
        qFatal("sqlcipher failed: %s", shell.readAllStandardError().constData());
    return result;
}
