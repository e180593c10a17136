// Importing spreadsheets into the directory: what the preview says of each
// row, what the writer writes under the user's choices, that everything or
// nothing is written, and that an exported directory imports back whole.

#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/directory/spotcolumns.h"
#include "core/directory/spotlist.h"
#include "core/database/listrequest.h"
#include "core/import/importdecision.h"
#include "core/import/importpreview.h"
#include "core/import/importrowchecker.h"
#include "core/import/importwriter.h"
#include "core/directory/regionpath.h"
#include "core/import/regionresolver.h"
#include "core/directory/directorystore.h"
#include "core/settings/clock.h"
#include "core/text/pinyininitials.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/spotexport.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/importfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include <xlsxwriter.h>

Q_DECLARE_METATYPE(TextEncoding)

namespace {

const QByteArray kTitles = QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,加入时间,管理单位\r\n").toUtf8();

// Every spot of a directory with its region's path, one line each, sorted:
// what must survive an export and an import.
QStringList spotsWithPaths(const Fixture &fixture)
{
    Session session(fixture);
    DirectoryStore store(&session.connection);
    const RegionResolver regions(store.regionRows());
    QStringList lines;
    Statement spots(session.connection,
                    QStringLiteral("select qyid, reservoir, scale, manage, address, connect, phone, yq, add_time, bz, "
                                   "jm from fish"));
    while (spots.next()) {
        QStringList cells{regions.pathOf(spots.text(0))};
        for (int c = 1; c < 11; ++c)
            cells.append(spots.text(c));
        lines.append(cells.join(u'|'));
    }
    lines.sort();
    return lines;
}

// The directory's spots as the export's nine columns and the region's path
// as a tenth, "所属区域", written as CSV or as a workbook.
void writeTenColumns(const Fixture &fixture, const QString &path)
{
    Session session(fixture);
    DirectoryStore store(&session.connection);
    const RegionResolver regions(store.regionRows());
    QList<QStringList> rows;
    QStringList titles;
    for (const SpotColumn &c : kSpotColumns)
        titles.append(QString::fromUtf16(c.title));
    titles.append(QStringLiteral("所属区域"));
    rows.append(titles);
    Statement spots(session.connection, QStringLiteral("select * from fish order by id"));
    while (spots.next()) {
        QStringList cells;
        for (const SpotColumn &c : kSpotColumns)
            cells.append(spots.text(spots.columnIndex(QLatin1String(c.field))));
        cells.append(regions.pathOf(spots.text(spots.columnIndex(QStringLiteral("qyid")))));
        rows.append(cells);
    }
    if (path.endsWith(QLatin1String(".xlsx"))) {
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);
        return;
    }
    QByteArray csv(CsvText::kByteOrderMark);
    for (const QStringList &cells : std::as_const(rows)) {
        QList<QByteArray> utf8;
        for (const QString &cell : cells)
            utf8.append(cell.toUtf8());
        csv.append(CsvText::line(QList<QByteArrayView>(utf8.begin(), utf8.end())));
    }
    writeFile(path, csv);
}

// The rows the preview keeps, as "number status reason".
struct Previewed {
    ImportPreview::Summary summary;
    QList<ImportedRow> rows;
};

Previewed preview(const Fixture &fixture, const ImportSource &source, const ImportChoices &choices = {})
{
    Previewed result;
    result.summary = ImportPreview::run(settingsOf(fixture), source, choices, nullptr, {},
                                        [&](const QList<ImportedRow> &rows, const ImportCounts &, double) {
                                            result.rows.append(rows);
                                        });
    return result;
}

ImportSource sourceAt(const QString &path, TextEncoding encoding = TextEncoding::Auto)
{
    return ImportSource{path, encoding, std::nullopt, 0};
}

ImportChoices chosen(bool update, bool create)
{
    ImportChoices c;
    c.updateDuplicates = update;
    c.createMissingRegions = create;
    return c;
}

} // namespace

class TestImportWrite : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixedDate(QDate(2024, 12, 1)); }
    void cleanup() { Clock::setFixedDate(std::nullopt); }

    // The export's columns and the region's path bring a directory into an
    // empty one unchanged: every column of every spot, and the regions on
    // the way to them. Odd values included: a formula-looking text, quotes,
    // commas, a line break, a name holding "/".
    void exportedSpotsImportBackUnchanged_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("CSV") << "spots.csv";
        QTest::newRow("workbook") << "spots.xlsx";
    }
    void exportedSpotsImportBackUnchanged()
    {
        QFETCH(QString, fileName);
        Fixture source(Fixture::smallDirectory()
                       + "INSERT INTO qy (id, qy, pid) VALUES (20, 'A/B 湖区', 5);"
                         "INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
                         " VALUES (20, '\"老\",湖', '中', '=SUM(1)', '-某路', '@李', '+86 123', '优', 'a\r\nb', '\"L\",H',"
                         " '2020-2-29');"
                         // Namesakes in one region, told apart by their phones.
                         "INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
                         " VALUES (3, '同名塘', '小', '局', '路', '', '1', '优', '', 'TMT', '2021-1-1'),"
                         " (3, '同名塘', '小', '局', '路', '', '2', '优', '', 'TMT', '2021-1-1');");
        QTemporaryDir files;
        const QString path = files.filePath(fileName);
        writeTenColumns(source, path);

        Fixture target;
        const ImportReport report =
            ImportWriter::write(settingsOf(target), sourceAt(path), chosen(false, true), nullptr);
        QCOMPARE(report.added(), 8);
        QCOMPARE(report.skipped(), 0);
        QCOMPARE(spotsWithPaths(target), spotsWithPaths(source));
        // Only the regions on the way to a spot were made.
        QCOMPARE(report.regionsCreated(), 8);

        // Into the directory it came from, updating: each row finds its own
        // spot, namesakes included, and nothing changes.
        const QStringList before = spotsWithPaths(source);
        const ImportReport again =
            ImportWriter::write(settingsOf(source), sourceAt(path), chosen(true, true), nullptr);
        QCOMPARE(again.summary(), QStringLiteral("新增 0 处，更新 0 处，跳过 8 处"));
        QCOMPARE(spotsWithPaths(source), before);
    }

    // Updating a spot of the same name changes only the fields the file
    // fills; a row that changes nothing is the same, not updated. The
    // preview lists each change, old and new.
    void updatingChangesOnlyWhatTheFileGives_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("changes");
        const QString was = QStringLiteral("大|武汉市江夏区水务局|湖北省武汉市江夏区汤逊湖|||优|城中湖");
        QTest::newRow("empty cells erase nothing")
            << "汤逊湖,大,优,湖北省武汉市江夏区汤逊湖,,李四,,"
            << "新增 0 处，更新 1 处，跳过 0 处"
            << "大|武汉市江夏区水务局|湖北省武汉市江夏区汤逊湖|李四||优|城中湖" << QStringList{"联系人:>李四"};
        QTest::newRow("nothing to change") << "汤逊湖,大,优,湖北省武汉市江夏区汤逊湖,,,,城中湖"
                                           << "新增 0 处，更新 0 处，跳过 1 处" << was << QStringList{};
        QTest::newRow("blanks around the name") << " 汤逊湖 ,大,优,湖北省武汉市江夏区汤逊湖,,,,"
                                                << "新增 0 处，更新 0 处，跳过 1 处" << was << QStringList{};
        QTest::newRow("every field") << "汤逊湖,小,差,新址,新局,王五,123,新注"
                                     << "新增 0 处，更新 1 处，跳过 0 处" << "小|新局|新址|王五|123|差|新注"
                                     << QStringList{"钓场规模:大>小", "管理单位:武汉市江夏区水务局>新局",
                                                    "具体地址:湖北省武汉市江夏区汤逊湖>新址", "联系人:>王五",
                                                    "联系电话:>123", "鱼情:优>差", "备注:城中湖>新注"};
    }
    void updatingChangesOnlyWhatTheFileGives()
    {
        QFETCH(QString, line);
        QFETCH(QString, summary);
        QFETCH(QString, stored);
        QFETCH(QStringList, changes);
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        QStringList cells = line.split(u',');
        cells.insert(4, QStringLiteral("湖北省/武汉市/江夏区"));
        writeFile(path, QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,管理单位,联系人,联系电话,备注\r\n%1\r\n")
                            .arg(cells.join(u','))
                            .toUtf8());
        const Previewed p = preview(fixture, sourceAt(path), chosen(true, false));
        QCOMPARE(p.rows.size(), 1);
        QStringList seen;
        for (const FieldChange &change : p.rows.at(0).changes)
            seen.append(QStringLiteral("%1:%2>%3").arg(importFieldTitle(change.field), change.before, change.after));
        QCOMPARE(seen, changes);
        QCOMPARE(p.summary.wouldDo.summary(), summary);

        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), chosen(true, false), nullptr);
        QCOMPARE(report.summary(), summary);
        QCOMPARE(fixture.column("select scale || '|' || manage || '|' || address || '|' || connect || '|' || phone || '|' "
                                "|| yq || '|' || bz from fish where id = 1"),
                 stored);
        // The name, the date and the other spots stay as they were.
        QCOMPARE(fixture.column("select reservoir || '|' || add_time from fish where id = 1"), QStringLiteral("汤逊湖|2015-9-1"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
    }

    // A row of the same name in the same region as an earlier row of the
    // file is that row again; namesakes that differ are two spots. Writing
    // follows the preview.
    void rowsRepeatedInTheFile_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("reasons");
        const QString same2 = ImportDecision::sameAsRowMessage(2);
        QTest::newRow("the same row twice") << "新湖,大,优,某路,江夏区,\n新湖,大,优,某路,江夏区,"
                                            << "新增 1 处，更新 0 处，跳过 1 处" << QStringList{"", same2};
        QTest::newRow("again with fewer fields") << "新湖,大,优,某路,江夏区,张三\n新湖,大,优,某路,江夏区,"
                                                 << "新增 1 处，更新 0 处，跳过 1 处" << QStringList{"", same2};
        QTest::newRow("blanks around the name") << " 新湖,大,优,某路,江夏区,\n新湖 ,大,优,某路,江夏区,"
                                                << "新增 1 处，更新 0 处，跳过 1 处" << QStringList{"", same2};
        QTest::newRow("namesakes that differ") << "新湖,大,优,某路,江夏区,张三\n新湖,大,优,某路,江夏区,李四"
                                               << "新增 2 处，更新 0 处，跳过 0 处" << QStringList{"", ""};
        QTest::newRow("each repeat finds its namesake")
            << "新湖,大,优,某路,江夏区,张三\n新湖,大,优,某路,江夏区,李四\n新湖,大,优,某路,江夏区,李四\n新湖,大,优,某路,江夏区,"
            << "新增 2 处，更新 0 处，跳过 2 处"
            << QStringList{"", "", ImportDecision::sameAsRowMessage(3), same2};
        QTest::newRow("same name, other region") << "新湖,大,优,某路,江夏区,\n新湖,大,优,某路,黄陂区,"
                                                 << "新增 2 处，更新 0 处，跳过 0 处" << QStringList{"", ""};
        QTest::newRow("in a region still to be made") << "新湖,大,优,某路,湖北省/新市,\n新湖,大,优,某路,湖北省/新市,"
                                                      << "新增 1 处，更新 0 处，跳过 1 处；新建区域 1 个"
                                                      << QStringList{"", same2};
        QTest::newRow("a stored spot twice: updated once")
            << "汤逊湖,中,优,某路,江夏区,\n汤逊湖,小,优,某路,江夏区," << "新增 0 处，更新 1 处，跳过 1 处"
            << QStringList{"", same2};
        QTest::newRow("after a row to skip") << "斧头湖,,优,某路,江夏区,\n斧头湖,大,优,某路,江夏区,"
                                             << "新增 0 处，更新 1 处，跳过 1 处"
                                             << QStringList{SpotRules::kEmptyScale, ""};
    }
    void rowsRepeatedInTheFile()
    {
        QFETCH(QString, lines);
        QFETCH(QString, summary);
        QFETCH(QStringList, reasons);
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, (QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,联系人\n") + lines + u'\n').toUtf8());
        const Previewed p = preview(fixture, sourceAt(path), chosen(true, true));
        QStringList seen;
        for (const ImportedRow &row : p.rows)
            seen.append(ImportDecision::of(row, chosen(true, true)).reason);
        QCOMPARE(seen, reasons);
        QCOMPARE(p.summary.wouldDo.summary().section(u'；', 0, 0), summary.section(u'；', 0, 0));
        const int before = fixture.column("select count(*) from fish").toInt();
        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), chosen(true, true), nullptr);
        QCOMPARE(report.summary(), summary);
        QCOMPARE(fixture.column("select count(*) from fish").toInt(), before + report.added());
    }

    // The export as it is written: a file it wrote imports back with no
    // change to the matching of columns.
    void theExportImportsBack()
    {
        Fixture source(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        {
            Session session(source);
            SpotExport::write(session.connection, SpotList::everySpot(), path, QStringLiteral("钓场资源"));
        }
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const bool hasRegions = written.readLine().contains(QStringLiteral("所属区域").toUtf8());
        Fixture target;
        const ImportReport report =
            ImportWriter::write(settingsOf(target), sourceAt(path), chosen(false, true), nullptr);
        if (!hasRegions)
            QEXPECT_FAIL("", "the export's tenth column, 所属区域, is added on another branch: remove this line "
                             "once it is merged", Abort);
        QCOMPARE(spotsWithPaths(target), spotsWithPaths(source));
        QCOMPARE(report.added(), 5);
    }

    // A name longer than a workbook cell is cut by the export; read back,
    // the cut name is the spot it was cut from (skipped, or updated keeping
    // its whole name), while a name that does not fill the cell is another.
    void aNameCutByTheWorkbookIsItsSpot_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("inFile"); // empty: the export's workbook
        QTest::addColumn<bool>("sameSpot");
        const QString whole(40000, u'湖');
        QTest::newRow("cut at the bound") << whole << QString() << true;
        QTest::newRow("cut short of a pair of surrogates")
            << QString(32766, u'湖') + QStringLiteral("𠮷𠮷") << QString() << true;
        QTest::newRow("exactly the bound, nothing cut") << whole.left(32767) << QString() << true;
        QTest::newRow("one short of the bound") << whole << whole.left(32766) << false;
        QTest::newRow("one past the bound") << whole << whole.left(32768) << false;
    }
    void aNameCutByTheWorkbookIsItsSpot()
    {
        QFETCH(QString, stored);
        QFETCH(QString, inFile);
        QFETCH(bool, sameSpot);
        Fixture fixture(Fixture::smallDirectory()
                        + QStringLiteral("INSERT INTO fish (id, qyid, reservoir, scale, yq, address) VALUES"
                                         " (6, 3, '%1', '大', '优', '某路');")
                              .arg(stored));
        QTemporaryDir files;
        QString path;
        if (inFile.isEmpty()) {
            path = files.filePath("spots.xlsx");
            Session session(fixture);
            SpotExport::write(session.connection, SpotList::everySpot(), path, QStringLiteral("钓场资源"));
        } else {
            path = files.filePath("spots.csv");
            writeFile(path, kTitles + (inFile + QStringLiteral(",大,优,某路,湖北省/武汉市/江夏区,,\r\n")).toUtf8());
        }
        const QString before = fixture.column("select count(*) from fish");
        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), chosen(true, false), nullptr);
        QCOMPARE(report.added(), sameSpot ? 0 : 1);
        QCOMPARE(fixture.column("select count(*) from fish").toInt(), before.toInt() + (sameSpot ? 0 : 1));
        QVERIFY(fixture.column("select reservoir from fish where id = 6") == stored);
    }

    // Each kind of row, under a caption above the titles: the status and
    // the reason the preview shows, and the counts.
    void previewSaysWhatEachRowWouldDo()
    {
        Fixture fixture(Fixture::smallDirectory() + "INSERT INTO qy (id, qy, pid) VALUES (10, '江夏区', 5);");
        QTemporaryDir files;
        const QString path = files.filePath("rows.csv");
        writeFile(path, "\xEF\xBB\xBF" + QStringLiteral("会员钓场名录\r\n").toUtf8() + kTitles
                            + QStringLiteral("新湖,大,优,某路1号,湖北省/武汉市/江夏区,2015-3-4,某局\r\n"
                                             "汤逊湖,大,优,某路2号,湖北省/武汉市/江夏区,,\r\n"
                                             "远湖,中,差,某路3号,湖北省/武汉市/新洲区,,\r\n"
                                             ",中,差,某路4号,湖北省/武汉市/江夏区,,\r\n"
                                             "甲湖,,差,某路5号,湖北省/武汉市/江夏区,,\r\n"
                                             "乙湖,中,,某路6号,湖北省/武汉市/江夏区,,\r\n"
                                             "丙湖,中,差,,湖北省/武汉市/江夏区,,\r\n"
                                             "丁湖,中,差,某路7号,,,\r\n"
                                             "戊湖,中,差,某路8号,江夏区,,\r\n"
                                             ",,,,,,\r\n"
                                             "己湖,中,差,某路9号,湖北省/武汉市/江夏区,,,多出来的\r\n"
                                             "庚湖,中,差,某路10号,湖北省//江夏区,,\r\n"
                                             "辛湖,中,\"差,某路11号\r\n")
                                  .toUtf8());
        const Previewed p = preview(fixture, sourceAt(path));
        QCOMPARE(p.summary.titleRow, 2);
        QStringList seen;
        for (const ImportedRow &row : p.rows)
            seen.append(QStringLiteral("%1 %2 %3").arg(row.number).arg(int(row.status)).arg(row.reason.left(12)));
        const int n = int(ImportStatus::New), d = int(ImportStatus::Duplicate), m = int(ImportStatus::MissingRegion),
                  i = int(ImportStatus::Invalid);
        const QStringList expected = {
            QStringLiteral("3 %1 ").arg(n),
            QStringLiteral("4 %1 ").arg(d),
            QStringLiteral("5 %1 %2").arg(m).arg(SpotRules::kUnknownRegion.left(12)),
            QStringLiteral("6 %1 %2").arg(i).arg(SpotRules::kEmptyName.left(12)),
            QStringLiteral("7 %1 %2").arg(i).arg(SpotRules::kEmptyScale.left(12)),
            QStringLiteral("8 %1 %2").arg(i).arg(SpotRules::kEmptyFishSituation.left(12)),
            QStringLiteral("9 %1 %2").arg(i).arg(SpotRules::kEmptyAddress.left(12)),
            QStringLiteral("10 %1 %2").arg(i).arg(SpotRules::kUnknownRegion.left(12)),
            QStringLiteral("11 %1 区域“江夏区”不能确定：").arg(i),
            QStringLiteral("13 %1 本行有 8 个单元格，比").arg(i),
            QStringLiteral("14 %1 区域“湖北省//江夏区”").arg(i),
            QStringLiteral("15 %1 引号没有闭合：从本行起到").arg(i),
        };
        QCOMPARE(seen, expected);
        const ImportCounts &c = p.summary.counts;
        QCOMPARE(c.newSpots, 1);
        QCOMPARE(c.duplicates, 1);
        QCOMPARE(c.missingRegion, 1);
        QCOMPARE(c.invalid, 9);
        QCOMPARE(p.rows.at(0).addedDate, QStringLiteral("2015-3-4"));
        QCOMPARE(p.rows.at(1).addedDate, QStringLiteral("2024-12-1"));

        // What writing would do follows the choices.
        QCOMPARE(p.summary.wouldDo.summary(), QStringLiteral("新增 1 处，更新 0 处，跳过 11 处"));
        const Previewed both = preview(fixture, sourceAt(path), chosen(true, true));
        QCOMPARE(both.summary.wouldDo.summary(), QStringLiteral("新增 2 处，更新 1 处，跳过 9 处"));
    }

    // The same file in each encoding Chinese spreadsheet programs write,
    // found by itself or named by the user.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("chosen");
        QTest::addColumn<TextEncoding>("readIn");
        QTest::addColumn<bool>("readable");
        const QByteArray text = kTitles + QStringLiteral("鲫鱼塘,大,优,黄陂区某村,湖北省/武汉市/黄陂区,,\r\n").toUtf8();
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + text << TextEncoding::Auto << TextEncoding::Utf8 << true;
        QTest::newRow("UTF-8 without") << text << TextEncoding::Auto << TextEncoding::Utf8 << true;
        QTest::newRow("GB18030") << toGb18030(text) << TextEncoding::Auto << TextEncoding::Gb18030 << true;
        QTest::newRow("GB18030 named") << toGb18030(text) << TextEncoding::Gb18030 << TextEncoding::Gb18030 << true;
        QTest::newRow("GB18030 read as UTF-8") << toGb18030(text) << TextEncoding::Utf8 << TextEncoding::Utf8 << false;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, chosen);
        QFETCH(TextEncoding, readIn);
        QFETCH(bool, readable);
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, bytes);
        const Previewed p = preview(fixture, sourceAt(path, chosen));
        QCOMPARE(p.summary.encoding, readIn);
        QCOMPARE(p.rows.size(), 1);
        QCOMPARE(p.rows.at(0).fields.name == QStringLiteral("鲫鱼塘"), readable);
        QCOMPARE(p.rows.at(0).status == ImportStatus::New, readable);
    }

    // Under each choice: what is added, updated, created and skipped, and
    // how each spot is stored.
    void writingFollowsTheChoices_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("summary");
        QTest::newRow("neither") << false << false << "新增 1 处，更新 0 处，跳过 3 处";
        QTest::newRow("update") << true << false << "新增 1 处，更新 1 处，跳过 2 处";
        QTest::newRow("create") << false << true << "新增 3 处，更新 0 处，跳过 1 处；新建区域 2 个";
        QTest::newRow("both") << true << true << "新增 3 处，更新 1 处，跳过 0 处；新建区域 2 个";
    }
    void writingFollowsTheChoices()
    {
        QFETCH(bool, update);
        QFETCH(bool, create);
        QFETCH(QString, summary);
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, kTitles
                            + QStringLiteral("新湖,大,优,某路1号,湖北省/武汉市/江夏区,2015/03/04,江夏某局\r\n"
                                             "汤逊湖,中,差,新址,湖北省/武汉市/江夏区,2001-1-1,新局\r\n"
                                             "北湖,大,优,某路2号,湖北省/武汉市/新洲区/北镇,,\r\n"
                                             "南湖,大,优,某路3号,湖北省/武汉市/新洲区/北镇,不是日期,\r\n")
                                  .toUtf8());
        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), chosen(update, create), nullptr);
        QCOMPARE(report.summary(), summary);
        // The new spot: the short code worked out, the managing body as
        // given (no region name in front), the row's date.
        QCOMPARE(fixture.column("select manage || '|' || jm || '|' || add_time || '|' || qyid from fish where reservoir = '新湖'"),
                 QStringLiteral("江夏某局|%1|2015-3-4|3").arg(PinyinInitials(QStringLiteral("新湖"))));
        // The spot of the same name: rewritten or left; its date never changes.
        QCOMPARE(fixture.column("select scale || '|' || address || '|' || manage || '|' || add_time from fish where id = 1"),
                 update ? QStringLiteral("中|新址|新局|2015-9-1") : QStringLiteral("大|湖北省武汉市江夏区汤逊湖|武汉市江夏区水务局|2015-9-1"));
        QCOMPARE(fixture.column("select count(*) from fish"), QString::number(5 + report.added()));
        if (create) {
            // Both levels made once, under the region the path found; the
            // row without a date took today's, the one whose date is none
            // keeps its text.
            QCOMPARE(fixture.column("select qy || '<' || pid from qy where id > 9 order by id"),
                     QStringLiteral("新洲区<2|北镇<10"));
            QCOMPARE(fixture.column("select add_time || '@' || qyid from fish where reservoir in ('北湖', '南湖') order by id"),
                     QStringLiteral("2024-12-1@11|不是日期@11"));
            QCOMPARE(report.onlyRegion(), QString());
        } else {
            QCOMPARE(fixture.column("select count(*) from qy"), QStringLiteral("9"));
            QCOMPARE(report.onlyRegion(), QStringLiteral("3"));
        }
        const QByteArray csv = report.toCsv();
        QVERIFY(csv.startsWith(QByteArray(CsvText::kByteOrderMark) + QStringLiteral("结果,原因,行数,行号\r\n").toUtf8()));
        if (!create)
            QVERIFY(csv.contains(QStringLiteral("跳过,区域“湖北省/武汉市/新洲区/北镇”不存在（未选择新建）。,2,\"4, 5\"").toUtf8()));
    }

    // A date the cell holds is read in each common form; one that cannot be
    // read is never replaced by today's: kept as written or skipped, as the
    // user chooses. Today's date only where the cell is empty.
    void datesAsWritten_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("stored"); // empty: the row is skipped
        QTest::newRow("Chinese") << "2025年5月9日" << false << "2025-5-9";
        QTest::newRow("dots") << "2025.5.9" << false << "2025-5-9";
        QTest::newRow("slashes") << "2025/5/9" << false << "2025-5-9";
        QTest::newRow("eight digits") << "20250509" << false << "2025-5-9";
        QTest::newRow("empty: today") << "" << false << "2024-12-1";
        QTest::newRow("no such day, kept") << "2025-13-45" << true << "2025-13-45";
        QTest::newRow("no such day, skipped") << "2025-13-45" << false << "";
        QTest::newRow("a word, kept") << "去年" << true << "去年";
        QTest::newRow("a word, skipped") << "去年" << false << "";
    }
    void datesAsWritten()
    {
        QFETCH(QString, cell);
        QFETCH(bool, keep);
        QFETCH(QString, stored);
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, kTitles + QStringLiteral("新湖,大,优,某路,江夏区,%1,\r\n").arg(cell).toUtf8());
        ImportChoices choices;
        choices.keepUnreadableDates = keep;
        const Previewed p = preview(fixture, sourceAt(path), choices);
        const bool unreadable = !cell.isEmpty() && stored != u"2025-5-9" && stored != u"2024-12-1";
        QCOMPARE(p.summary.counts.unreadableDates, unreadable ? 1 : 0);
        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), choices, nullptr);
        QCOMPARE(fixture.column("select add_time from fish where reservoir = '新湖'"), stored);
        // The report names the rows, kept or skipped.
        const QList<ImportReport::Group> groups = report.groups();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].reason, !unreadable ? QString()
                                   : keep      ? ImportDecision::unreadableDateKeptMessage()
                                               : ImportDecision::unreadableDateSkippedMessage());
        QCOMPARE(groups[0].rowNumbers, unreadable ? QList<qint64>{2} : QList<qint64>{});
    }

    // Totals and notes below the table are no spots, neither invalid nor
    // written.
    void totalsAndNotesAreNoSpots()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, kTitles
                            + QStringLiteral("新湖,大,优,某路1号,江夏区,,\r\n"
                                             "北湖,大,优,某路2号,江夏区,,\r\n"
                                             "合计,2,,,,,\r\n"
                                             ",,,,,,\r\n"
                                             "注：以上为 2024 年的资料\r\n")
                                  .toUtf8());
        const Previewed p = preview(fixture, sourceAt(path));
        QCOMPARE(p.summary.counts.notSpots, 2);
        QCOMPARE(p.summary.counts.invalid, 0);
        QCOMPARE(p.rows.at(2).reason, ImportRowChecker::totalMessage());
        QCOMPARE(p.rows.at(3).reason, ImportRowChecker::noteMessage());
        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), {}, nullptr);
        QCOMPARE(report.summary(), QStringLiteral("新增 2 处，更新 0 处，跳过 2 处"));
    }

    // A region named without a path that the directory lacks is made where
    // the user says, the top level unless told otherwise, and the preview
    // and the report say where.
    void aBareNewRegionGoesWhereChosen_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("parentPath");
        QTest::addColumn<QString>("made");
        QTest::newRow("the top, by default") << "" << "" << "新区<-1";
        QTest::newRow("under 武汉市") << "2" << "湖北省/武汉市" << "新区<2";
    }
    void aBareNewRegionGoesWhereChosen()
    {
        QFETCH(QString, parent);
        QFETCH(QString, parentPath);
        QFETCH(QString, made);
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, kTitles + QStringLiteral("新湖,大,优,某路1号,新区,,\r\n北湖,大,优,某路2号,新区,,\r\n").toUtf8());
        ImportChoices choices = chosen(false, true);
        choices.bareRegionParent = parent;
        choices.bareRegionParentPath = parentPath;
        const Previewed p = preview(fixture, sourceAt(path), choices);
        QCOMPARE(p.summary.counts.bareNewRegions, 2);
        QVERIFY(std::any_of(p.summary.regionPaths.cbegin(), p.summary.regionPaths.cend(),
                            [](const auto &region) { return region.second == u"湖北省/武汉市"; }));
        const QString where = parent.isEmpty() ? QStringLiteral("只写了名称的新区域建在顶层。")
                                               : QStringLiteral("只写了名称的新区域建在“湖北省/武汉市”下。");
        QCOMPARE(ImportDecision::of(p.rows.at(0), choices).reason, where);
        const ImportReport report = ImportWriter::write(settingsOf(fixture), sourceAt(path), choices, nullptr);
        QCOMPARE(report.summary(), QStringLiteral("新增 2 处，更新 0 处，跳过 0 处；新建区域 1 个"));
        QCOMPARE(report.groups().at(0).reason, where);
        QCOMPARE(fixture.column("select qy || '<' || pid from qy where id > 9"), made);
    }

    // Another program writes between the preview and the import: the import
    // decides against the directory as it finds it once it holds the write
    // lock, which it keeps until it commits. All of the import or none, its
    // counts as it reports them, the other program's rows intact.
    void anotherWriterBetweenPreviewAndImport()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        QByteArray rows = kTitles;
        // Rows that write nothing, then two new ones: the other program tries
        // its own 新塘 while the import reads.
        for (int i = 0; i < 3000; ++i)
            rows += QStringLiteral("汤逊湖,大,优,湖北省武汉市江夏区汤逊湖,江夏区,,\r\n").toUtf8();
        rows += QStringLiteral("新塘,大,优,某路,江夏区,,\r\n远塘,大,优,某路,江夏区,,\r\n").toUtf8();
        writeFile(path, rows);
        const Previewed p = preview(fixture, sourceAt(path));
        QCOMPARE(p.summary.counts.newSpots, 2);

        // Between the preview and the import another program adds 远塘 and
        // a spot of its own, and is still writing (its transaction open)
        // when the import starts.
        Session other(fixture);
        other.connection.open();
        other.connection.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        other.connection.executeScript(QStringLiteral(
            "INSERT INTO fish (qyid, reservoir, scale, yq, address) VALUES (3, '远塘', '中', '差', '他处'),"
            " (4, '他塘', '小', '优', '某地')"));
        std::thread finishing([&] {
            // Long enough for the import to have begun, were it not waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.connection.commit();
        });
        bool tried = false, refused = false;
        ImportReport report;
        try {
            report = ImportWriter::write(settingsOf(fixture), sourceAt(path), {}, nullptr, [&](qint64, double) {
                if (tried)
                    return;
                // While the import decides, the other program cannot write.
                tried = true;
                other.connection.api()->busy_timeout(other.connection.handle(), 0);
                try {
                    other.connection.executeScript(QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (3, '新塘')"));
                } catch (const DatabaseError &) {
                    refused = true;
                }
            });
        } catch (const DatabaseError &error) {
            finishing.join();
            QFAIL(qPrintable(error.message()));
        }
        finishing.join();
        QVERIFY(tried);
        QVERIFY2(refused, "another program wrote while the import was deciding");
        QCOMPARE(report.summary(), QStringLiteral("新增 1 处，更新 0 处，跳过 3001 处"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("8"));
        QCOMPARE(fixture.column("select group_concat(scale || address, ',') from fish where reservoir = '远塘'"),
                 QStringLiteral("中他处"));
        QCOMPARE(fixture.column("select count(*) from fish where reservoir in ('新塘', '他塘')"), QStringLiteral("2"));
    }

    // 取消 while writing, or a failure halfway, leaves the directory as it
    // was: no spot and no region of the import stays.
    void cancelOrFailureWritesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("failed") << false;
    }
    void cancelOrFailureWritesNothing()
    {
        QFETCH(bool, cancel);
        Fixture fixture(Fixture::smallDirectory());
        // A spot the engine refuses, far down the file.
        fixture.exec("CREATE TRIGGER refuse BEFORE INSERT ON fish WHEN new.reservoir = '水库4500'"
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        QByteArray rows = kTitles;
        for (int i = 0; i < 5000; ++i)
            rows += QStringLiteral("水库%1,大,优,某路,湖北省/新市/新区,,\r\n").arg(i).toUtf8();
        writeFile(path, rows);
        const QString before = fixture.column("select count(*) from fish") + '|' + fixture.column("select count(*) from qy");
        std::atomic_bool stop = false;
        qint64 progressSeen = 0;
        try {
            ImportWriter::write(settingsOf(fixture), sourceAt(path), chosen(false, true), &stop,
                                [&](qint64 rowsDone, double) {
                                    progressSeen = rowsDone;
                                    if (cancel)
                                        stop = true;
                                });
            QFAIL("the import ended as if complete");
        } catch (const StoppedOnRequest &) {
            QVERIFY(cancel);
        } catch (const DatabaseError &error) {
            QVERIFY(!cancel);
            // Said in Chinese, naming the directory; the engine's own words kept for the log.
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(fixture.databasePath())), qPrintable(error.message()));
            QVERIFY2(error.detail().contains("refused"), qPrintable(error.detail()));
        }
        QVERIFY(progressSeen > 0);
        QCOMPARE(fixture.column("select count(*) from fish") + '|' + fixture.column("select count(*) from qy"), before);
    }

    // Hostile files: a clear message, or a clear reason on the row; a huge
    // cell is shown cut but written whole.
    void hostileFiles()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString broken = files.filePath("broken.xlsx");
        writeFile(broken, QByteArray("PK\x03\x04", 4) + QByteArray(4096, '\x7f'));
        try {
            preview(fixture, sourceAt(broken));
            QFAIL("a broken workbook was read");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("无法导入“broken.xlsx”：")), qPrintable(error.message()));
        }

        const QString empty = files.filePath("empty.csv");
        writeFile(empty, QByteArray());
        QCOMPARE(preview(fixture, sourceAt(empty)).summary.counts.total(), 0);

        const QString huge = files.filePath("huge.csv");
        const QString longName = QString(1000000, QChar(u'湖'));
        writeFile(huge, kTitles + (longName + QStringLiteral(",大,优,某路,湖北省/武汉市/江夏区,,\r\n")).toUtf8());
        const Previewed p = preview(fixture, sourceAt(huge));
        QCOMPARE(p.rows.size(), 1);
        QCOMPARE(p.rows.at(0).status, ImportStatus::New);
        QCOMPARE(p.rows.at(0).fields.name.size(), ImportPreview::kKeptCharacters + 1);
        ImportWriter::write(settingsOf(fixture), sourceAt(huge), {}, nullptr);
        QCOMPARE(fixture.column("select length(reservoir) from fish where id > 5"), QStringLiteral("1000000"));
    }
};

TENKARO_CORE_TEST_MAIN(TestImportWrite)
#include "tst_importwrite.moc"
