// What the rows of an imported file come to: region paths, the matching of
// columns by title, dates, and each row checked against the directory's
// regions and spots.

#include "core/directory/addeddate.h"
#include "core/import/columnmapping.h"
#include "core/import/importcounts.h"
#include "core/import/importrowchecker.h"
#include "core/import/numberformats.h"
#include "core/directory/regionpath.h"
#include "core/import/regionresolver.h"
#include "core/import/xlsxreader.h"

#include <QTest>

namespace {

// 湖北省 > 武汉市 > 江夏区, 洪山区; 湖北省 > 荆州市 > 江夏区 (a second one);
// a top-level 武汉市 nowhere; an orphan (parent key matching nothing) that
// shows at the top; a region holding "/" in its name.
QList<RegionRow> regions()
{
    // The fields are key, parent key and name, with -1 as the parent of a top-level region.
    // Expected results below refer to these keys directly: 江夏区 is 3 under 武汉市 and 6 under 荆州市, and
    // 洪山区 is 4.
    return {
        {"1", "-1", "湖北省"},  {"2", "1", "武汉市"},  {"3", "2", "江夏区"}, {"4", "2", "洪山区"},
        {"5", "1", "荆州市"},   {"6", "5", "江夏区"},  {"7", "99", "孤儿区"}, {"8", "1", "A/B 湖"},
        {"9", "8", "深处"},
    };
}

// Apart from name and phone the values are fixed, and region, contact and remarks stay empty. The
// rows of the namesake test repeat these very values to count as the same spot, so a change here
// must be made there too.
SpotFields spotFields(const QString &name, const QString &phone)
{
    SpotFields f;
    f.name = name;
    f.scale = QStringLiteral("大");
    f.fishSituation = QStringLiteral("鲫鱼");
    f.address = QStringLiteral("江夏");
    f.managingBody = QStringLiteral("水务局");
    f.phone = phone;
    return f;
}

// A spot called 汤逊湖 in 江夏区 (key 3); two called 同名塘 in 洪山区 (key
// 4), told apart by their phones.
QList<StoredSpot> findSpot(const QString &regionId, const QString &name)
{
    // Takes the place of the directory lookup that the checker calls. It compares the name
    // exactly, so a cell with blanks around 汤逊湖 is found only if the checker trims it before
    // asking.
    if (regionId == u"3" && name == u"汤逊湖")
        return {{"spot-17", spotFields(name, "1"), "2015-9-1"}};
    if (regionId == u"4" && name == u"同名塘")
        return {{"spot-20", spotFields(name, "1"), "2015-9-1"}, {"spot-21", spotFields(name, "2"), "2015-9-1"}};
    // An empty list means that the region has no spot of this name, which makes an otherwise valid
    // row New.
    return {};
}

// The cells of most rows below follow this order. Many stop after the region, and the missing
// sixth cell reads as an empty date, so the checker fills in its own day.
const QStringList kTitles = {"水域名称", "钓场规模", "鱼情", "具体地址", "所属区域", "加入时间"};

SheetRow row(const QStringList &cells, const QString &problem = {})
{
    // The 5 is the row's number in the sheet, which the checker must hand on unchanged. An empty
    // problem means that the reader had no complaint about the row.
    return SheetRow{5, cells, problem};
}

} // namespace

class TestImportCheck : public QObject {
    Q_OBJECT
private slots:
    // A slash inside a name is written with a backslash before it, and a backslash is doubled, so
    // a bare slash can only be a separator. The table is run in both directions, join and split.
    void regionPathsRoundTrip_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringList{"湖北省", "武汉市", "江夏区"} << "湖北省/武汉市/江夏区";
        QTest::newRow("slash in a name") << QStringList{"A/B", "c"} << "A\\/B/c";
        QTest::newRow("backslash in a name") << QStringList{"a\\b"} << "a\\\\b";
        QTest::newRow("backslash at a name's end") << QStringList{"a\\", "b"} << "a\\\\/b";
        // The name is a backslash followed by a slash. The first becomes two characters and the
        // second gains a backslash, four in all, and reading them back must not mistake the pair
        // for an escaped slash.
        QTest::newRow("escape-looking text") << QStringList{"\\/"} << "\\\\\\/";
        // An empty path reads as a list with one empty name, not as an empty list.
        QTest::newRow("empty name alone") << QStringList{""} << "";
        QTest::newRow("empty names") << QStringList{"", "a", ""} << "/a/";
        // The names are one slash and two slashes. In the path the second slash is the separator,
        // as it follows an already escaped one.
        QTest::newRow("only slashes") << QStringList{"/", "//"} << "\\//\\/\\/";
        // The path functions leave blanks alone; ignoring them around names is up to the resolver.
        QTest::newRow("blanks kept") << QStringList{" 湖北省 ", "\t"} << " 湖北省 /\t";
        QTest::newRow("emoji and rare characters") << QStringList{"𠮷野家🎣"} << "𠮷野家🎣";
    }
    void regionPathsRoundTrip()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, path);
        QCOMPARE(RegionPath::join(names), path);
        QCOMPARE(RegionPath::split(path), names);
    }

    void pathsTypedByHandReadAsShown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("no escapes") << "湖北省/武汉市" << QStringList{"湖北省", "武汉市"};
        // A backslash is an escape only before a slash or another backslash. Elsewhere it stands
        // for itself, so text typed without knowledge of the escapes still reads as expected. Just
        // split() is tested, since join() would write these backslashes doubled.
        QTest::newRow("a lone backslash") << "C:\\数据" << QStringList{"C:\\数据"};
        QTest::newRow("a backslash at the end") << "a\\" << QStringList{"a\\"};
    }
    void pathsTypedByHandReadAsShown()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        QCOMPARE(RegionPath::split(path), names);
    }

    void theExportsTitlesMatchExactly()
    {
        const QStringList titles = {"水域名称", "钓场规模", "管理单位", "具体地址", "联系人",
                                    "联系电话", "鱼情", "加入时间", "备注", "所属区域"};
        const ColumnMapping mapping = ColumnMapping::fromTitles(titles);
        for (int c = 0; c < titles.size(); ++c) {
            // The cast relies on the field enumerators being numbered from 0 in the order of this
            // title list. Reordering them, or putting a new one in between, makes this loop fail.
            QCOMPARE(mapping.fieldOf(c), ImportField(c));
            QCOMPARE(importFieldTitle(ImportField(c)), titles[c]);
        }
        QVERIFY(mapping.unmatchedColumns().isEmpty());
    }

    void otherTitlesMatch_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("field");
        QTest::newRow("名称") << "名称" << int(ImportField::Name);
        QTest::newRow("水域") << "水域" << int(ImportField::Name);
        QTest::newRow("钓场名称") << "钓场名称" << int(ImportField::Name);
        QTest::newRow("规模") << "规模" << int(ImportField::Scale);
        QTest::newRow("详细地址") << "详细地址" << int(ImportField::Address);
        QTest::newRow("手机") << "手机" << int(ImportField::Phone);
        QTest::newRow("联系方式") << "联系方式" << int(ImportField::Phone);
        QTest::newRow("鱼情资源") << "鱼情资源" << int(ImportField::FishSituation);
        QTest::newRow("日期") << "日期" << int(ImportField::AddedDate);
        QTest::newRow("说明") << "说明" << int(ImportField::Remarks);
        QTest::newRow("地区") << "地区" << int(ImportField::Region);
        QTest::newRow("所在区域") << "所在区域" << int(ImportField::Region);
        // The blank inside is the full-width one, so stripping ASCII blanks alone would leave this
        // title unmatched.
        QTest::newRow("blanks around and inside") << " 水域　名称 " << int(ImportField::Name);
        // A leading asterisk and a trailing full-width colon are decoration found in forms and
        // must not count as part of the title.
        QTest::newRow("required mark and colon") << "*地址：" << int(ImportField::Address);
        QTest::newRow("ASCII in any case") << "Phone" << int(ImportField::Phone);
        // Full-width letters are folded to ASCII and then compared without regard to case, so this
        // reads as tel.
        QTest::newRow("full-width letters") << "ＴＥＬ" << int(ImportField::Phone);
        QTest::newRow("byte-order mark left on") << "\uFEFF水域名称" << int(ImportField::Name);
        QTest::newRow("unknown") << "微信号" << int(ImportField::None);
        QTest::newRow("empty") << "" << int(ImportField::None);
    }
    void otherTitlesMatch()
    {
        QFETCH(QString, title);
        QFETCH(int, field);
        QCOMPARE(int(ColumnMapping::fieldForTitle(title)), field);
    }

    void eachFieldIsFilledFromOneColumn()
    {
        // The export's title wins over a variant before it; a second variant
        // stays unmatched, as does an unknown title.
        ColumnMapping mapping = ColumnMapping::fromTitles({"地址", "名称", "具体地址", "水域", "微信号"});
        // Column 0 (地址) and column 2 (具体地址) both stand for the address, and the exact title wins
        // although it comes later. Matching in a single pass from left to right would give column
        // 0.
        QCOMPARE(mapping.columnOf(ImportField::Address), 2);
        QCOMPARE(mapping.columnOf(ImportField::Name), 1);
        // 水域 in column 3 is a second variant for the name, which column 1 already holds, so it is
        // left over together with the losing 地址 and the unknown 微信号.
        QCOMPARE(mapping.unmatchedColumns(), (QList<int>{0, 3, 4}));
        QCOMPARE(mapping.matchedCount(), 2);
        // The heading of a sheet contains words used in titles but is not a title. Matching parts
        // of the text could take such a line for the title row.
        QCOMPARE(ColumnMapping::fromTitles({"武汉市钓鱼协会会员钓场名录"}).matchedCount(), 0);

        // The user moves the name to the fourth column, and the remarks to the fifth.
        const ColumnMapping before = mapping;
        mapping.setField(3, ImportField::Name);
        mapping.setField(4, ImportField::Remarks);
        // Giving the name to column 3 must release column 1, so that a field is never read from
        // two columns.
        QCOMPARE(mapping.fieldOf(1), ImportField::None);
        QCOMPARE(mapping.columnOf(ImportField::Name), 3);
        QCOMPARE(mapping.value({"a", "b", "c", "d", "e"}, ImportField::Remarks), QStringLiteral("e"));
        // The remarks sit in column 4 and this row has two cells. A row shorter than the mapping
        // gives an empty value and does not read past its end.
        QCOMPARE(mapping.value({"a", "b"}, ImportField::Remarks), QString());
        QVERIFY(!(mapping == before));
        mapping.setField(3, ImportField::None);
        QCOMPARE(mapping.columnOf(ImportField::Name), -1);
    }

    void datesOfCells_data()
    {
        // The second column holds the normal form, year-month-day without leading zeros. Empty
        // means that the text is not accepted as a date.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::newRow("yyyy-m-d") << "2015-3-4" << "2015-3-4";
        QTest::newRow("yyyy-mm-dd") << "2015-03-04" << "2015-3-4";
        QTest::newRow("yyyy/m/d") << "2015/3/4" << "2015-3-4";
        QTest::newRow("blanks around") << " 2015/03/04 " << "2015-3-4";
        QTest::newRow("dots") << "2025.5.9" << "2025-5-9";
        QTest::newRow("Chinese") << "2025年5月9日" << "2025-5-9";
        QTest::newRow("Chinese, two digits") << "2025年05月09日" << "2025-5-9";
        QTest::newRow("eight digits") << "20250509" << "2025-5-9";
        QTest::newRow("eight digits, no such day") << "20251345" << "";
        // Seven digits are refused, as 2025059 does not tell how the last three split into month
        // and day.
        QTest::newRow("seven digits") << "2025059" << "";
        QTest::newRow("Chinese without 日") << "2025年5月9" << "";
        QTest::newRow("no such month") << "2025-13-45" << "";
        QTest::newRow("a word") << "去年" << "";
        // The two separators have to be the same.
        QTest::newRow("mixed separators") << "2015-3/4" << "";
        QTest::newRow("no such day") << "2015-2-30" << "";
        QTest::newRow("day first") << "4/3/2015" << "";
        // Trailing text is not ignored: a date followed by a time is refused as a whole.
        QTest::newRow("with a time") << "2015-3-4 10:00" << "";
        QTest::newRow("empty") << "" << "";
    }
    void datesOfCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, date);
        QCOMPARE(AddedDate::fromText(text), date);

        // A row's date: today's only where the cell is empty; a cell that
        // holds no date is kept as written and marked.
        const RegionResolver resolver(regions());
        // The checker is handed its idea of today, so the expected date does not depend on the day
        // the test is run.
        ImportRowChecker checker(ColumnMapping::fromTitles(kTitles), resolver, findSpot, QDate(2024, 12, 1));
        const ImportedRow checked = checker.check(row({"东湖", "大", "鲫鱼", "东湖路", "湖北省/武汉市/洪山区", text}));
        // A date that cannot be read does not make the row invalid; it is still New and merely
        // marked.
        QCOMPARE(checked.status, ImportStatus::New);
        const bool empty = text.trimmed().isEmpty();
        // Three outcomes: an empty cell gives 2024-12-1, "2015/3/4" gives 2015-3-4, and
        // "2025-13-45" stays as written with dateUnreadable set. The mark must not be set for the
        // empty cell.
        QCOMPARE(checked.addedDate, empty ? QStringLiteral("2024-12-1") : date.isEmpty() ? text : date);
        QCOMPARE(checked.dateUnreadable, !empty && date.isEmpty());
    }

    void workbookDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("system1904");
        QTest::addColumn<QString>("date");
        QTest::newRow("1900: first day") << 1.0 << false << "1900-1-1";
        QTest::newRow("1900: the day before the one that never was") << 59.0 << false << "1900-2-28";
        // The 1900 system counts a 29 February 1900 that the calendar does not have. QDate cannot
        // hold that day, so serial 60 needs its own text, and later serials are one ahead of a
        // true count of days.
        QTest::newRow("1900: the day that never was") << 60.0 << false << "1900-2-29";
        QTest::newRow("1900: the day after") << 61.0 << false << "1900-3-1";
        // The fraction is the time of day, here 18:00, and is dropped.
        QTest::newRow("1900: with a time") << 42064.75 << false << "2015-3-1";
        // This close to the next whole number the fraction is a rounding error and not a time, so
        // the value counts as the following day. Cutting the fraction off would give the day
        // before.
        QTest::newRow("1900: a hair before midnight") << 42064.99999999999 << false << "2015-3-2";
        QTest::newRow("1900: last day") << 2958465.0 << false << "9999-12-31";
        QTest::newRow("1900: past the last day") << 2958466.0 << false << "";
        // Serial 0 is no date in the 1900 system, while in the 1904 system it is the first day.
        QTest::newRow("1900: zero") << 0.0 << false << "";
        QTest::newRow("1904: first day") << 0.0 << true << "1904-1-1";
        // The same day has serials 1,462 apart in the two systems: 42064 - 40602.
        QTest::newRow("1904: same day as 1900's 42064") << 40602.0 << true << "2015-3-1";
        QTest::newRow("1904: negative") << -1.0 << true << "";
    }
    void workbookDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, system1904);
        QFETCH(QString, date);
        QCOMPARE(XlsxReader::dateText(serial, system1904), date);
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("yyyy-mm-dd") << "yyyy-mm-dd" << true;
        QTest::newRow("Chinese") << "yyyy\"年\"m\"月\"d\"日\"" << true;
        // Sections in square brackets have to be skipped, since the d in the colour's name would
        // otherwise pass for a day.
        QTest::newRow("locale and colour sections") << "[$-804][Red]mmmm d" << true;
        // An m means month when it stands alone but minutes beside hours or seconds, as the time
        // formats below show, so the letter by itself does not decide.
        QTest::newRow("month alone") << "mmm" << true;
        QTest::newRow("date and time") << "yyyy/m/d h:mm" << true;
        QTest::newRow("time") << "h:mm:ss" << false;
        QTest::newRow("minutes and seconds") << "mm:ss" << false;
        QTest::newRow("elapsed hours") << "[h]:mm" << false;
        QTest::newRow("general") << "General" << false;
        QTest::newRow("Chinese general") << "G/通用格式" << false;
        // Quoted text and a letter after a backslash are printed as they are, so the d and y in
        // them say nothing about a date.
        QTest::newRow("quoted letters") << "0 \"days\"" << false;
        QTest::newRow("escaped letters") << "0\\d" << false;
        QTest::newRow("scientific") << "0.00E+00" << false;
        // The y stands unquoted but behind the semicolon, in the second section, which is not
        // looked at.
        QTest::newRow("only the first section counts") << "0;\"d\"y" << false;
    }
    void dateFormats()
    {
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(NumberFormats::isDateCode(code), isDate);
    }

    void regionsAreFound_data()
    {
        // The regionId column has two uses: for a found region it is that region's key, and for a
        // missing one the key of the deepest region that does exist, or empty if the path fails at
        // its first name.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("regionId");
        QTest::addColumn<QStringList>("missing");
        const int found = int(RegionMatch::Status::Found), missing = int(RegionMatch::Status::Missing),
                  ambiguous = int(RegionMatch::Status::Ambiguous), none = int(RegionMatch::Status::NotGiven);
        QTest::newRow("full path") << "湖北省/武汉市/江夏区" << found << "3" << QStringList{};
        QTest::newRow("unique name") << "洪山区" << found << "4" << QStringList{};
        QTest::newRow("top-level name") << "湖北省" << found << "1" << QStringList{};
        // A path may start below the top as long as it fits one region. 荆州市/江夏区 leads to key 6,
        // while 江夏区 alone fits keys 3 and 6.
        QTest::newRow("shorter path that tells") << "荆州市/江夏区" << found << "6" << QStringList{};
        QTest::newRow("shared name") << "江夏区" << ambiguous << "" << QStringList{};
        // The orphan's parent key 99 matches nothing, so its name alone is its full path.
        QTest::newRow("orphan at the top") << "孤儿区" << found << "7" << QStringList{};
        QTest::newRow("name with a slash") << "湖北省/A\\/B 湖/深处" << found << "9" << QStringList{};
        QTest::newRow("blanks around names") << "湖北省 / 武汉市 / 洪山区" << found << "4" << QStringList{};
        // 武汉市 (key 2) is the last name that exists. The two names after it are to be created below
        // it, outermost first.
        QTest::newRow("missing under a city") << "湖北省/武汉市/新洲区/阳逻" << missing << "2"
                                             << QStringList{"新洲区", "阳逻"};
        QTest::newRow("missing from the top") << "河南省/郑州市" << missing << "" << QStringList{"河南省", "郑州市"};
        // 江夏区 itself fits two regions, so there is no telling under which one 某村 would be missing.
        // The answer is Ambiguous and not Missing.
        QTest::newRow("missing under a shared name") << "江夏区/某村" << ambiguous << "" << QStringList{};
        QTest::newRow("empty") << "" << none << "" << QStringList{};
        QTest::newRow("blank") << "  " << none << "" << QStringList{};
    }
    void regionsAreFound()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, regionId);
        QFETCH(QStringList, missing);
        const RegionResolver resolver(regions());
        const RegionMatch match = resolver.resolve(text);
        QCOMPARE(int(match.status), status);
        // Which members of the match carry meaning depends on the status, so they are compared
        // just for the status they belong to.
        if (match.status == RegionMatch::Status::Found)
            QCOMPARE(match.regionId, regionId);
        if (match.status == RegionMatch::Status::Missing) {
            QCOMPARE(match.existingId, regionId);
            QCOMPARE(match.missingNames, missing);
        }
        if (match.status == RegionMatch::Status::Ambiguous)
            QVERIFY(match.candidateIds.size() >= 2);
    }

    void aRegionsPathReadsBackToIt()
    {
        const RegionResolver resolver(regions());
        // Covers both regions named 江夏区, the orphan and the name with a slash. A path from
        // pathOf() must lead back to the same key, even where the bare name would be ambiguous.
        for (const RegionRow &r : regions()) {
            const RegionMatch match = resolver.resolve(resolver.pathOf(r.id));
            QCOMPARE(match.status, RegionMatch::Status::Found);
            QCOMPARE(match.regionId, r.id);
        }
        QCOMPARE(resolver.pathOf(QStringLiteral("9")), QStringLiteral("湖北省/A\\/B 湖/深处"));
    }

    void rowsAreChecked_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        // In the rows below, reason is the text the user sees; it stays empty for new rows and for
        // plain duplicates.
        const int fresh = int(ImportStatus::New), invalid = int(ImportStatus::Invalid);
        const QString region = QStringLiteral("湖北省/武汉市/洪山区");
        QTest::newRow("new") << QStringList{"东湖", "大", "鲫鱼", "东湖路", region} << "" << fresh << "";
        // Single blanks in size, fish situation and address count as filled in. The name differs:
        // it is trimmed first, so a name of blanks alone, full-width ones included, is no name.
        QTest::newRow("blanks are content") << QStringList{"湖", " ", " ", " ", region} << "" << fresh << "";
        QTest::newRow("a blank name is none") << QStringList{" 　", "大", "鲫鱼", "东湖路", region} << "" << invalid
                                              << SpotRules::kEmptyName;
        QTest::newRow("blanks around a name") << QStringList{" 东湖\t", "大", "鲫鱼", "东湖路", region} << "" << fresh
                                              << "";
        QTest::newRow("no name") << QStringList{"", "大", "鲫鱼", "东湖路", region} << "" << invalid
                                 << SpotRules::kEmptyName;
        QTest::newRow("no size") << QStringList{"东湖", "", "鲫鱼", "东湖路", region} << "" << invalid
                                 << SpotRules::kEmptyScale;
        QTest::newRow("no fish situation") << QStringList{"东湖", "大", "", "东湖路", region} << "" << invalid
                                           << SpotRules::kEmptyFishSituation;
        QTest::newRow("no address") << QStringList{"东湖", "大", "鲫鱼", "", region} << "" << invalid
                                    << SpotRules::kEmptyAddress;
        // Several cells are empty and the first failing rule is reported, in the order name, size,
        // fish situation, address, region.
        QTest::newRow("the editor's order") << QStringList{"东湖", "", "", "", ""} << "" << invalid
                                            << SpotRules::kEmptyScale;
        // Cells missing at the end of a row are treated as empty ones.
        QTest::newRow("a short row") << QStringList{"东湖", "大", "鲫鱼"} << "" << invalid
                                     << SpotRules::kEmptyAddress;
        QTest::newRow("no region") << QStringList{"东湖", "大", "鲫鱼", "东湖路", ""} << "" << invalid
                                   << SpotRules::kUnknownRegion;
        // The name is empty too, but a complaint from the reader comes first, since the cells of
        // such a row may not be the ones meant.
        QTest::newRow("the reader's problem first") << QStringList{"", "大", "鲫鱼", "东湖路", region} << "引号没有闭合"
                                                    << invalid << "引号没有闭合";
        // The reason is the same text as for a row without a region. The status tells the two
        // apart and marks a region that could be created.
        QTest::newRow("missing region") << QStringList{"东湖", "大", "鲫鱼", "东湖路", "湖北省/鄂州市"} << ""
                                        << int(ImportStatus::MissingRegion) << SpotRules::kUnknownRegion;
        // 武汉市/江夏区 resolves to key 3, where the lookup knows 汤逊湖.
        QTest::newRow("duplicate") << QStringList{"汤逊湖", "大", "鲫鱼", "江夏", "武汉市/江夏区"} << ""
                                   << int(ImportStatus::Duplicate) << "";
        QTest::newRow("duplicate, blanks around") << QStringList{" 汤逊湖 ", "大", "鲫鱼", "江夏", "武汉市/江夏区"} << ""
                                                  << int(ImportStatus::Duplicate) << "";
        const int notASpot = int(ImportStatus::NotASpot);
        QTest::newRow("total") << QStringList{"合计", "", "", "", ""} << "" << notASpot
                               << ImportRowChecker::totalMessage();
        // Figures beside the word for a total are allowed, with a unit or a thousands separator,
        // and so is the colon after it.
        QTest::newRow("total with a count") << QStringList{"总计：", "25 处", "", "", "", "1,024"} << "" << notASpot
                                            << ImportRowChecker::totalMessage();
        QTest::newRow("subtotal in another column") << QStringList{"", "", "", "小计", "", "3"} << "" << notASpot
                                                    << ImportRowChecker::totalMessage();
        // The 大 is neither a figure nor empty, so this is an ordinary row, which then fails at its
        // empty fish situation.
        QTest::newRow("total with text beside") << QStringList{"合计", "大", "", "", ""} << "" << invalid
                                                << SpotRules::kEmptyFishSituation;
        // The word for a total must fill the whole cell; a name that starts with it is still a
        // spot.
        QTest::newRow("a spot called 合计塘") << QStringList{"合计塘", "大", "鲫鱼", "东湖路", region} << "" << fresh << "";
        QTest::newRow("note") << QStringList{"注：以上数据截至 2024 年底"} << "" << notASpot << ImportRowChecker::noteMessage();
        QTest::newRow("note in a later column") << QStringList{"", "", "制表人：张三"} << "" << notASpot
                                                << ImportRowChecker::noteMessage();
        // The reader's complaint that the row is too short gives way here, because a note
        // naturally has a single cell.
        QTest::newRow("a short note") << QStringList{"注：见附表"} << "本行只有 1 个单元格" << notASpot
                                      << ImportRowChecker::noteMessage();
        // An unclosed quote does not give way: the cell has taken in the lines after it, and
        // calling it a note would drop those rows without a word.
        QTest::newRow("a note that swallowed rows") << QStringList{"注：见\n下,大,优"} << "引号没有闭合" << invalid
                                                    << "引号没有闭合";
        QTest::newRow("a lone name is a spot") << QStringList{"东湖"} << "" << invalid
                                               << SpotRules::kEmptyScale;
        // The same spot name under 荆州市 belongs to key 6, and the lookup knows it only under key 3.
        // Spots are the same only if both region and name agree.
        QTest::newRow("same name elsewhere is new") << QStringList{"汤逊湖", "大", "鲫鱼", "江夏", "荆州市/江夏区"} << ""
                                                    << fresh << "";
    }
    void rowsAreChecked()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, problem);
        QFETCH(int, status);
        QFETCH(QString, reason);
        const RegionResolver resolver(regions());
        ImportRowChecker checker(ColumnMapping::fromTitles(kTitles), resolver, findSpot, QDate(2024, 12, 1));
        const ImportedRow checked = checker.check(row(cells, problem));
        QCOMPARE(checked.number, 5);
        QCOMPARE(int(checked.status), status);
        QCOMPARE(checked.reason, reason);
        // For a row that is not a spot, its fields and date are not examined, as no promise is
        // made about them.
        if (checked.status == ImportStatus::NotASpot)
            return;
        QCOMPARE(checked.fields.name, cells.value(0).trimmed());
        QCOMPARE(checked.addedDate, QStringLiteral("2024-12-1"));
        // Both duplicate rows in this table name 汤逊湖, whose stored key is spot-17.
        if (checked.status == ImportStatus::Duplicate)
            QCOMPARE(checked.existingSpotId, QStringLiteral("spot-17"));
    }

    // Several stored spots of the row's name: the row is the one whose every
    // field it gives; otherwise it is none of them. One stored spot of the
    // name: updating it changes only what the row fills.
    void storedNamesakes_data()
    {
        // The cells follow the six usual titles plus managing body and phone, eight in all.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("spot");
        QTest::addColumn<QStringList>("changes");
        const QString hongshan = QStringLiteral("湖北省/武汉市/洪山区");
        const QString jiangxia = QStringLiteral("湖北省/武汉市/江夏区");
        QTest::newRow("the first, as exported")
            << QStringList{"同名塘", "大", "鲫鱼", "江夏", hongshan, "2015-9-1", "水务局", "1"} << "spot-20" << QStringList{};
        QTest::newRow("the second, as exported")
            << QStringList{"同名塘", "大", "鲫鱼", "江夏", hongshan, "2015-9-1", "水务局", "2"} << "spot-21" << QStringList{};
        // The dates are compared after being brought to the normal form, so 2015/09/01 equals the
        // stored 2015-9-1.
        QTest::newRow("the date written otherwise")
            << QStringList{"同名塘", "大", "鲫鱼", "江夏", hongshan, "2015/09/01", "水务局", "2"} << "spot-21"
            << QStringList{};
        QTest::newRow("neither: another phone")
            << QStringList{"同名塘", "大", "鲫鱼", "江夏", hongshan, "2015-9-1", "水务局", "3"} << "" << QStringList{};
        // Among several namesakes an empty cell does not fit a filled field, even though the phone
        // alone would point to spot-21.
        QTest::newRow("neither: a field left empty")
            << QStringList{"同名塘", "大", "鲫鱼", "江夏", hongshan, "2015-9-1", "", "2"} << "" << QStringList{};
        QTest::newRow("neither: another date")
            << QStringList{"同名塘", "大", "鲫鱼", "江夏", hongshan, "2016-9-1", "水务局", "2"} << "" << QStringList{};
        QTest::newRow("one spot: nothing to change")
            << QStringList{"汤逊湖", "大", "鲫鱼", "江夏", jiangxia, "", "", ""} << "spot-17" << QStringList{};
        // With a single namesake empty cells are skipped. The size goes from 大 to 小 and the phone
        // from 1 to 9, while the empty date and managing body produce no change.
        QTest::newRow("one spot: empty cells change nothing")
            << QStringList{"汤逊湖", "小", "鲫鱼", "江夏", jiangxia, "", "", "9"} << "spot-17"
            << QStringList{"钓场规模:大>小", "联系电话:1>9"};
    }
    void storedNamesakes()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, spot);
        QFETCH(QStringList, changes);
        const RegionResolver resolver(regions());
        ImportRowChecker checker(ColumnMapping::fromTitles(kTitles + QStringList{"管理单位", "联系电话"}), resolver,
                                 findSpot, QDate(2024, 12, 1));
        const ImportedRow checked = checker.check(row(cells));
        // Rows that fit neither namesake are duplicates too. The empty spot key, together with the
        // reason, sets them apart from rows that can update a spot.
        QCOMPARE(checked.status, ImportStatus::Duplicate);
        QCOMPARE(checked.existingSpotId, spot);
        if (spot.isEmpty())
            QCOMPARE(checked.reason, ImportRowChecker::ambiguousNamesakeMessage(2, QStringLiteral("同名塘")));
        QStringList seen;
        // A change is flattened to title:before>after, so the order of the changes is checked
        // along with their content.
        for (const FieldChange &change : checked.changes)
            seen.append(QStringLiteral("%1:%2>%3").arg(importFieldTitle(change.field), change.before, change.after));
        QCOMPARE(seen, changes);
    }

    void aSharedRegionNameAsksForThePath()
    {
        const RegionResolver resolver(regions());
        ImportRowChecker checker(ColumnMapping::fromTitles(kTitles), resolver, findSpot, QDate(2024, 12, 1));
        const ImportedRow checked = checker.check(row({"东湖", "大", "鲫鱼", "东湖路", "江夏区"}));
        QCOMPARE(checked.status, ImportStatus::Invalid);
        // The reason has to spell out the full path of both candidates, so that the user can copy
        // the right one into the sheet.
        QVERIFY2(checked.reason.contains(QStringLiteral("“湖北省/武汉市/江夏区”")), qPrintable(checked.reason));
        QVERIFY2(checked.reason.contains(QStringLiteral("“湖北省/荆州市/江夏区”")), qPrintable(checked.reason));
    }

    void theRowGivesTheSpot()
    {
        const RegionResolver resolver(regions());
        // The titles stand in another order than the fields, with the remarks first, so values
        // taken by position would land in the wrong fields.
        const QStringList titles = {"备注", "水域名称", "钓场规模", "管理单位", "具体地址", "联系人",
                                    "联系电话", "鱼情", "加入时间", "所属区域"};
        ImportRowChecker checker(ColumnMapping::fromTitles(titles), resolver, findSpot, QDate(2024, 12, 1));
        const ImportedRow checked = checker.check(row({"夜钓", "东湖", "大", "东湖渔场", "东湖路", "张三",
                                                       "13800138000", "鲫鱼", "2015/03/04", "湖北省/武汉市/洪山区"}));
        QCOMPARE(checked.status, ImportStatus::New);
        QCOMPARE(checked.fields.remarks, QStringLiteral("夜钓"));
        QCOMPARE(checked.fields.name, QStringLiteral("东湖"));
        QCOMPARE(checked.fields.scale, QStringLiteral("大"));
        QCOMPARE(checked.fields.managingBody, QStringLiteral("东湖渔场"));
        QCOMPARE(checked.fields.address, QStringLiteral("东湖路"));
        QCOMPARE(checked.fields.contact, QStringLiteral("张三"));
        QCOMPARE(checked.fields.phone, QStringLiteral("13800138000"));
        QCOMPARE(checked.fields.fishSituation, QStringLiteral("鲫鱼"));
        QCOMPARE(checked.addedDate, QStringLiteral("2015-3-4"));
        // The region field keeps just the last name of the path. The key beside it is what
        // identifies the region.
        QCOMPARE(checked.fields.region, QStringLiteral("洪山区"));
        QCOMPARE(checked.region.regionId, QStringLiteral("4"));
    }

    void rowsWithoutARegionTakeTheDefault()
    {
        const RegionResolver resolver(regions());
        ImportRowChecker checker(ColumnMapping::fromTitles({"水域名称", "钓场规模", "鱼情", "具体地址"}), resolver,
                                 findSpot, QDate(2024, 12, 1));
        // The file has no region column. With key 3 as the default, the row is looked up in 江夏区
        // and meets the stored 汤逊湖 there.
        checker.setDefaultRegion(QStringLiteral("3"));
        const ImportedRow checked = checker.check(row({"汤逊湖", "大", "鲫鱼", "江夏"}));
        QCOMPARE(checked.status, ImportStatus::Duplicate);
        QCOMPARE(checked.fields.region, QStringLiteral("江夏区"));
        checker.setDefaultRegion(QStringLiteral("no-such-key"));
        // A default that matches no region must end in an error and not fall back on the default
        // set before.
        QCOMPARE(checker.check(row({"汤逊湖", "大", "鲫鱼", "江夏"})).reason, SpotRules::kUnknownRegion);
    }

    void aMissingRegionSaysWhatToCreate()
    {
        const RegionResolver resolver(regions());
        ImportRowChecker checker(ColumnMapping::fromTitles(kTitles), resolver, findSpot, QDate(2024, 12, 1));
        const ImportedRow checked = checker.check(row({"梁子湖", "大", "鲫鱼", "梁子湖路", "湖北省/鄂州市/梁子湖区"}));
        QCOMPARE(checked.status, ImportStatus::MissingRegion);
        // 湖北省 (key 1) is where creation has to start: first 鄂州市, then 梁子湖区 below it.
        QCOMPARE(checked.region.existingId, QStringLiteral("1"));
        QCOMPARE(checked.region.missingNames, (QStringList{"鄂州市", "梁子湖区"}));
        QCOMPARE(checked.fields.region, QStringLiteral("梁子湖区"));
    }

    void aLongRegionTextIsQuotedWithoutHalfACharacter()
    {
        // The quoted text ends before a character it would cut in two (one
        // outside the Basic Multilingual Plane takes two UTF-16 units).
        const RegionResolver resolver(regions());
        ImportRowChecker checker(ColumnMapping::fromTitles(kTitles), resolver, findSpot, QDate(2024, 12, 1));
        // After 59 letters comes a character of two UTF-16 units, so a cut after 60 units would
        // fall between its halves and the quote has to stop at 59. The double slash adds an empty
        // name, which makes the row Invalid where it would otherwise be MissingRegion.
        const QString text = QString(59, u'a') + QStringLiteral("\U00020000//b");
        const ImportedRow checked = checker.check(row({"梁子湖", "大", "鲫鱼", "梁子湖路", text}));
        QCOMPARE(checked.status, ImportStatus::Invalid);
        QCOMPARE(checked.reason, QStringLiteral("区域“%1…”中有空的名称，无法新建。").arg(QString(59, u'a')));
    }

    void countsAddUp()
    {
        ImportCounts counts;
        for (ImportStatus s : {ImportStatus::New, ImportStatus::New, ImportStatus::Duplicate, ImportStatus::Invalid,
                               ImportStatus::MissingRegion, ImportStatus::Invalid, ImportStatus::Invalid})
            counts.add(s);
        // Two new, one duplicate, one missing region and three invalid make 7. The braces fill the
        // counters by position, so their order in the struct matters here.
        QCOMPARE(counts, (ImportCounts{2, 1, 1, 3, 0, 0, 0}));
        QCOMPARE(counts.total(), 7);
    }
};

// This main creates no GUI application, so the tests here must do without widgets, fonts and the
// clipboard.
QTEST_GUILESS_MAIN(TestImportCheck)
#include "tst_importcheck.moc"
