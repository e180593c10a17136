// The files an export writes, read back as the importer reads them: the
// region column, dates, what a workbook cell cannot hold, and text a
// spreadsheet would take for a formula.

#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/directory/spotlist.h"
#include "core/directory/regionpath.h"
#include "core/import/sheetreader.h"
#include "core/import/sheetrow.h"
#include "core/import/xlsxpart.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/spotexport.h"
#include "core/transfer/workbooktext.h"
#include "support/coretest.h"
#include "support/fixture.h"
#include "support/importfiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

// The data tables carry ListRequest in a column, which needs it known to Qt's meta-type system.
// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ListRequest)

namespace {

// Regions with a name holding "/", an orphan, and spots in each, one in a
// region that is gone; dates written in several ways.
const QString kRegionsAndSpots = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '江夏/新区', 2), (4, '孤儿区', 99);"
    "INSERT INTO fish (id, qyid, reservoir, add_time, bz) VALUES (1, 3, '汤逊湖', '2015-9-1', '城中湖'),"
    " (2, 4, '孤湖', '去年', ''), (3, 42, '无区湖', '2016-01-03', ''), (4, 1, '省湖', '1899-12-31', '');");

// The parts are read as raw XML, without the importer, so that a mistake shared by writer and
// reader would still show. A missing part gives an empty result.
QByteArray unzipped(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// The number format of a cell of the first sheet: its style's format code,
// empty for a cell without one; "text" for a text cell.
QString cellFormat(const QString &file, const QString &cell)
{
    const QString sheet = QString::fromUtf8(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString styles = QString::fromUtf8(unzipped(file, QStringLiteral("xl/styles.xml")));
    // Captures the attributes of the cell's opening tag. For H2 these can hold a style number, s,
    // and for text a type, t.
    const QRegularExpressionMatch c =
        QRegularExpression(QStringLiteral("<c r=\"%1\"([^>]*)>").arg(cell)).match(sheet);
    // A cell with a type attribute counts as text, and so does one that is not in the sheet at
    // all; a number is written without a type.
    if (!c.hasMatch() || c.captured(1).contains(QLatin1String("t=\"")))
        return QStringLiteral("text");
    const QRegularExpressionMatch s = QRegularExpression(QStringLiteral("s=\"(\\d+)\"")).match(c.captured(1));
    if (!s.hasMatch())
        return {};
    // Cut down to the cell formats first, because the styles have other lists of xf elements, and
    // a cell's style number counts within this list alone.
    const QString cellXfs = styles.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    // Splitting leaves the text before the first xf as piece 0, so style 0 is piece 1 and style 3
    // is piece 4.
    const QString xf = cellXfs.split(QStringLiteral("<xf ")).value(s.captured(1).toInt() + 1);
    const QString id = QRegularExpression(QStringLiteral("numFmtId=\"(\\d+)\"")).match(xf).captured(1);
    // The xf gives just the number of its format; the code stands in a separate entry. Formats
    // built into Excel have no such entry and come out empty.
    return QRegularExpression(QStringLiteral("numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id)).match(styles).captured(1);
}

} // namespace

// The first tests call the text rules directly, value by value. The later ones write whole files
// from a fixture and read them back, which shows that the rules for writing and reading undo each
// other.
class TestExportFiles : public QObject {
    Q_OBJECT
private slots:
    // Two rules meet here. A field is quoted if it holds a comma, a quote or a line break, and it
    // gets an apostrophe if it starts with something a spreadsheet may take for a formula. The
    // apostrophe is part of the value, so it goes inside the quotes.
    void csvFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << "洪湖" << QByteArray("洪湖");
        QTest::newRow("empty (and NULL)") << "" << QByteArray("");
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
        QTest::newRow("quotes doubled") << "他说\"好\"" << QByteArray("\"他说\"\"好\"\"\"");
        QTest::newRow("line breaks") << "一\r\n二\n三" << QByteArray("\"一\r\n二\n三\"");
        // A carriage return needs quotes even without a line feed, since some readers end a row at
        // it.
        QTest::newRow("a lone carriage return") << "一\r二" << QByteArray("\"一\r二\"");
        QTest::newRow("a carriage return at the end") << "一\r" << QByteArray("\"一\r\"");
        QTest::newRow("= is no formula") << "=HYPERLINK(\"x\")" << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("+ is no formula") << "+86 123" << QByteArray("'+86 123");
        // The guard looks at the first character and not at the meaning, so a plain negative
        // number gets an apostrophe as well.
        QTest::newRow("- is no formula") << "-1" << QByteArray("'-1");
        QTest::newRow("@ is no formula") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        // A blank character in front could hide the sign behind it, so it is guarded like the sign
        // itself. A tab needs no quotes, while the carriage return in the next row needs both.
        QTest::newRow("tab in front") << "\t=1+1" << QByteArray("'\t=1+1");
        QTest::newRow("carriage return in front") << "\r=1+1" << QByteArray("\"'\r=1+1\"");
        QTest::newRow("fullwidth =") << "＝1+1" << QByteArray("'＝1+1");
        QTest::newRow("fullwidth +") << "＋86" << QByteArray("'＋86");
        QTest::newRow("fullwidth -") << "－1" << QByteArray("'－1");
        QTest::newRow("fullwidth @") << "＠SUM(A1)" << QByteArray("'＠SUM(A1)");
        QTest::newRow("other fullwidth signs are text") << "（1）＜2" << QByteArray("（1）＜2");
        // Whoever reads the file takes one apostrophe off. Without the second one, the value's own
        // would be lost: 'abc is written as ''abc and comes back as 'abc.
        QTest::newRow("' gets one too, to come off again") << "'abc" << QByteArray("''abc");
        QTest::newRow("a sign later is kept") << "a=1" << QByteArray("a=1");
        QTest::newRow("emoji") << "夜钓🎣" << QByteArray("夜钓🎣");
    }
    void csvFields()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        const QByteArray utf8 = value.toUtf8();
        QCOMPARE(CsvText::field(utf8), written);
        // The second field shows that quoting ends with its field, and that a line ends in CR and
        // LF. The views do not own their bytes, so utf8 has to outlive the call.
        QCOMPARE(CsvText::line({QByteArrayView(utf8), QByteArrayView("x")}), written + ",x\r\n");
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "钓场资源" << "钓场资源";
        // Excel refuses these seven characters in a sheet's name. They are dropped and not
        // replaced, which leaves "abcdef".
        QTest::newRow("forbidden characters") << "查询 [a]:b*c?d/e\\f" << "查询 abcdef";
        QTest::newRow("control characters") << "a\tb\nc\x7f" << "abc";
        QTest::newRow("' in front") << "'引号区" << "引号区";
        QTest::newRow("' at the end") << "查询 xi'" << "查询 xi";
        // Blanks and apostrophes are mixed at both ends, so trimming each kind once would not be
        // enough.
        QTest::newRow("' at both ends, blanks too") << " ''引号区' " << "引号区";
        QTest::newRow("' inside kept") << "xi'an" << "xi'an";
        // A name cannot be empty, so a fixed one stands in when nothing is left.
        QTest::newRow("nothing but quotes") << "'''" << "钓场";
        QTest::newRow("nothing left") << "[]" << "钓场";
        QTest::newRow("cut to 31") << QString(40, u'湖') << QString(31, u'湖');
        // The limit of 31 counts UTF-16 units, and an emoji takes two. After 30 characters the cut
        // would fall between its halves, so the whole emoji goes and 30 remain; with 29 in front,
        // 29 + 2 = 31 just fits.
        QTest::newRow("cut inside a surrogate pair") << QString(30, u'湖') + "🎣🎣" << QString(30, u'湖');
        QTest::newRow("pair just fits") << QString(29, u'湖') + "🎣" << QString(29, u'湖') + "🎣";
        // The cut to 31 leaves an apostrophe at the end, which is not allowed there, so the ends
        // must be trimmed again after cutting.
        QTest::newRow("' where the cut falls") << QString(30, u'湖') + "'" + "x" << QString(30, u'湖');
        QTest::newRow("blank where the cut falls") << QString(30, u'湖') + " x" << QString(30, u'湖');
        QTest::newRow("a lone surrogate") << QStringLiteral("a") + QChar(0xD800) + "b" << "ab";
        // Excel keeps the name History for itself, in any case, so the fixed name is used.
        QTest::newRow("Excel's own name") << "history" << "钓场";
    }
    void sheetNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(WorkbookText::sheetName(title), name);
    }

    void workbookCells_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("cut");
        const QByteArray longest(WorkbookText::kMaxCellCharacters, 'x');
        QTest::newRow("plain") << QStringLiteral("洪湖🎣").toUtf8() << QStringLiteral("洪湖🎣").toUtf8() << false;
        // The length is given because the NUL would otherwise end the text after "a".
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a_x0000_b") << false;
        // A reader would turn this text into "A". Escaping its first underscore as _x005F_ makes
        // it come back letter for letter.
        QTest::newRow("text that looks escaped") << QByteArray("_x0041_") << QByteArray("_x005F_x0041_") << false;
        QTest::newRow("_x without hex") << QByteArray("a_xyz_") << QByteArray("a_xyz_") << false;
        QTest::newRow("noncharacters") << QStringLiteral("a\uFFFE\uFFFF").toUtf8() << QByteArray("a_xFFFE__xFFFF_") << false;
        QTest::newRow("no UTF-8") << QByteArray("a\xff") << QStringLiteral("a\uFFFD").toUtf8() << false;
        QTest::newRow("longest that fits") << longest << longest << false;
        QTest::newRow("40,000 characters") << QByteArray(40000, 'x') << longest << true;
        QTest::newRow("one past the longest") << longest + "y" << longest << true;
        // The limit is in characters, not bytes: these take three bytes each and still fit in
        // full.
        const QByteArray longestChinese = QString(WorkbookText::kMaxCellCharacters, u'湖').toUtf8();
        QTest::newRow("longest in characters of three bytes") << longestChinese << longestChinese << false;
        QTest::newRow("one character past those") << longestChinese + "湖" << longestChinese << true;
        // One place is left and the emoji needs two, so it is dropped whole and the cell ends one
        // short of the limit.
        QTest::newRow("a pair that does not fit") << longest.chopped(1) + "🎣" << longest.chopped(1) << true;
        QTest::newRow("a pair that just fits") << longest.chopped(2) + "🎣" << longest.chopped(2) + "🎣" << false;
        // Each NUL becomes the seven characters of _x0000_, and these count: 4681 × 7 = 32767
        // fills the cell exactly, so 319 of the 5000 are cut. The replace() turns each run of
        // seven underscores into one escape.
        QTest::newRow("escapes count") << QByteArray(5000, '\0') << QByteArray(4681 * 7, '_').replace("_______", "_x0000_")
                                       << true;
    }
    void workbookCells()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, written);
        QFETCH(bool, cut);
        const WorkbookText::Cell cell = WorkbookText::cell(value);
        // The sizes come first, since two numbers tell more in a failure than two texts of
        // thousands of characters.
        QCOMPARE(cell.text.size(), written.size());
        QCOMPARE(cell.text, written);
        QCOMPARE(cell.cut, cut);
        // What was written must read back as the value. That cannot hold for a cut cell, nor for
        // invalid UTF-8, whose bytes have already become U+FFFD.
        if (!cut && value.isValidUtf8())
            QCOMPARE(XlsxPart::unescape(QString::fromUtf8(cell.text)), QString::fromUtf8(value));
    }

    void theRegionIsTheTenthColumn_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<ListRequest>("list");
        QTest::addColumn<QStringList>("names"); // in the list's order
        const QStringList byKey{"汤逊湖", "孤湖", "无区湖", "省湖"};
        for (const char *file : {"spots.csv", "spots.xlsx"}) {
            QTest::addRow("%s, first list (no region key)", file) << file << SpotList::firstList() << byKey;
            QTest::addRow("%s, every spot", file) << file << SpotList::everySpot() << byKey;
            // Newest first: 2016, 2015, then 1899, with the spot whose date is no date at the end.
            // The file has to follow this order and not that of the keys.
            QTest::addRow("%s, by date", file) << file << SpotList::sortedBy(SpotList::firstList(), SpotList::kAddTimeColumn, true)
                                               << QStringList{"无区湖", "汤逊湖", "省湖", "孤湖"};
        }
    }
    void theRegionIsTheTenthColumn()
    {
        QFETCH(QString, fileName);
        QFETCH(ListRequest, list);
        QFETCH(QStringList, names);
        Fixture fixture(kRegionsAndSpots);
        Session session(fixture);
        const QString path = QDir(fixture.folder()).filePath(fileName);
        QCOMPARE(SpotExport::write(session.connection, list, path, QStringLiteral("全部")).spots, 4);

        const QList<QStringList> rows = readBack(path);
        // Four spots and the title row.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].size(), 12); // then 经度, 纬度
        QCOMPARE(rows[0].value(9), QStringLiteral("所属区域"));
        // "江夏/新区" must come back as one name, although "/" is also in the text of a path. The
        // orphan's parent 99 does not exist, so its path starts at itself, and the spot in the
        // missing region 42 is still written.
        const QHash<QString, QStringList> regionOf{
            {"汤逊湖", {"湖北省", "武汉市", "江夏/新区"}}, {"孤湖", {"孤儿区"}}, {"无区湖", {""}}, {"省湖", {"湖北省"}}};
        for (int r = 0; r < names.size(); ++r) {
            QCOMPARE(rows[r + 1].value(0), names[r]);
            QCOMPARE(RegionPath::split(rows[r + 1].value(9)), regionOf.value(names[r]));
        }
    }

    void workbookDatesAreDateCells()
    {
        Fixture fixture(kRegionsAndSpots);
        Session session(fixture);
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("dates.xlsx"));
        SpotExport::write(session.connection, SpotList::firstList(), path, QStringLiteral("全部"));
        // 加入时间 is column H; rows 2 to 5 are spots 1 to 4.
        QCOMPARE(cellFormat(path, QStringLiteral("H2")), QStringLiteral("yyyy-m-d"));
        // A date cell holds a count of days: 2015-1-1 is 42005, and 1 September comes 243 days
        // later, which makes 42248.
        QVERIFY(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<v>42248</v>")); // 2015-9-1
        QCOMPARE(cellFormat(path, QStringLiteral("H3")), QStringLiteral("text")); // 去年
        QCOMPARE(cellFormat(path, QStringLiteral("H4")), QStringLiteral("yyyy-m-d"));
        QCOMPARE(cellFormat(path, QStringLiteral("H5")), QStringLiteral("text")); // before 1900
        // The remark beside the date is still text, so the date format does not reach into the
        // next column.
        QCOMPARE(cellFormat(path, QStringLiteral("I2")), QStringLiteral("text"));
        QStringList dates;
        for (const QStringList &row : readBack(path).mid(1))
            dates.append(row.value(7));
        // A date cell keeps the day and not its spelling, so '2016-01-03' comes back as 2016-1-3.
        // The two values written as text come back exactly as they were.
        QCOMPARE(dates, (QStringList{"2015-9-1", "去年", "2016-1-3", "1899-12-31"}));
    }

    void aCellTooLongForAWorkbookIsNamed_data()
    {
        QTest::addColumn<int>("longRows");
        QTest::newRow("one") << 1;
        // Twelve is above the ten cells a result lists, so the full count and the list differ.
        QTest::newRow("more than are named") << 12;
    }
    void aCellTooLongForAWorkbookIsNamed()
    {
        // Spot 1 is short, and the long ones have the ids 2 to longRows + 1. Each long remark is
        // 39999 zeros and a final 尾, so that the last character tells whether the end was kept.
        QFETCH(int, longRows);
        Fixture fixture(QStringLiteral("INSERT INTO fish (id, reservoir, bz) VALUES (1, 'short', 'x');"
                                       "WITH RECURSIVE c(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                                       " INSERT INTO fish (id, reservoir, bz) SELECT x, 'long', substr(hex(zeroblob(20000)), 1, 39999) || '尾' FROM c;")
                            .arg(longRows + 1));
        Session session(fixture);
        const QString workbook = QDir(fixture.folder()).filePath(QStringLiteral("long.xlsx"));
        const SpotExport::Result result =
            SpotExport::write(session.connection, SpotList::firstList(), workbook, QStringLiteral("全部"));
        QCOMPARE(result.spots, longRows + 1);
        QCOMPARE(result.cutCellCount, longRows);
        // The count covers each cut cell, but at most ten are listed, which keeps the notice
        // readable.
        QCOMPARE(result.cutCells.size(), std::min(longRows, 10));
        // Rows are counted as the spreadsheet shows them, from 1 with the titles included, so the
        // first long spot, after the short one, is row 3. Columns count from 0, and 8 is the
        // remark.
        QCOMPARE(result.cutCells.value(0).sheetRow, 3);
        QCOMPARE(result.cutCells.value(0).column, 8);
        QVERIFY(result.notice().contains(QStringLiteral("第 3 行“备注”")));
        QVERIFY(result.notice().contains(QStringLiteral("CSV")));
        QCOMPARE(result.notice().contains(QStringLiteral("等")), longRows > 10);
        const QList<QStringList> inWorkbook = readBack(workbook);
        // The list read back counts from 0, so sheet row 3 is entry 2. The cut falls before the 尾,
        // and what is left is zeros up to the limit.
        QCOMPARE(inWorkbook.value(2).value(8), QString(WorkbookText::kMaxCellCharacters, u'0'));

        // CSV keeps it whole, and says nothing.
        const QString csv = QDir(fixture.folder()).filePath(QStringLiteral("long.csv"));
        const SpotExport::Result whole = SpotExport::write(session.connection, SpotList::firstList(), csv, QStringLiteral("全部"));
        QCOMPARE(whole.cutCellCount, 0);
        QCOMPARE(whole.notice(), QString());
        QCOMPARE(readBack(csv).value(2).value(8), QString(39999, u'0') + u'尾');
    }

    void oddValuesReadBackFromAWorkbook()
    {
        // The blob is a, NUL, b, NUL. The cast makes the database call the bytes 61 FF 62 text
        // although FF is not valid in UTF-8, so the export cannot rely on text columns being well
        // formed.
        Fixture fixture(QStringLiteral("INSERT INTO fish (id, reservoir, manage, address, bz) VALUES"
                                       " (1, 'n', X'61006200', '_x0041_ \x01', CAST(X'61FF62' AS TEXT));"));
        Session session(fixture);
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("odd.xlsx"));
        SpotExport::write(session.connection, SpotList::firstList(), path, QStringLiteral("全部"));
        const QStringList row = readBack(path).value(1);
        // The length of 4 keeps both NULs in the expected value.
        QCOMPARE(row.value(2), QString::fromUtf8("a\0b\0", 4)); // a blob with NUL bytes, whole
        // This value holds text that looks like an escape next to a character that needs one; the
        // reader must undo the second and leave the first as text.
        QCOMPARE(row.value(3), QStringLiteral("_x0041_ \x01"));
        QCOMPARE(row.value(8), QStringLiteral("a\uFFFDb")); // no UTF-8: still a workbook that opens
    }
};

TENKARO_CORE_TEST_MAIN(TestExportFiles)
#include "tst_exportfiles.moc"
