// Reading .xlsx workbooks for import: workbooks written by libxlsxwriter (as
// the export writes them) and by hand, with the parts and cell kinds other
// programs use, and broken or hostile ones.

#include "core/database/databaseerror.h"
#include "core/import/sharedstrings.h"
#include "core/import/sheetreader.h"
#include "core/import/xlsxpart.h"
#include "core/import/xlsxreader.h"

#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// Writes the entries in list order, each deflated, and replaces a file already at `path`. A check
// that fails here marks the running test as failed but returns only from this function, so the
// caller goes on to read whatever was written.
void writeZip(const QString &path, const Entries &entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        QCOMPARE(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1),
                 ZIP_OK);
        // minizip takes the length as an unsigned 32-bit number. The largest part built in this
        // file, a shared string table, has to stay below 4 GB.
        QCOMPARE(zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// "N: cell|cell" per row, " !" after a row with a problem.
QStringList readAll(const QString &path)
{
    // The default options carry no cancel flag, and the callback returns true to ask for the next
    // row. Empty cells before a filled one show as bare separators, so "4: ||text" is a row whose
    // first value stands in column C.
    QStringList rows;
    readSheet(path, {}, [&](const SheetRow &row) {
        rows.append(QStringLiteral("%1: %2%3").arg(row.number).arg(row.cells.join(u'|'),
                                                                  row.problem.isEmpty() ? QString() : QStringLiteral(" !")));
        return true;
    });
    return rows;
}

// The message reading `path` stops with; empty when it does not.
QString failureOf(const QString &path)
{
    // Only a DatabaseError becomes text. An exception of another type passes through and ends the
    // calling test. Rows read before the error are dropped with `rows` inside readAll.
    try {
        readAll(path);
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

// The main part is deliberately not at the usual xl/workbook.xml, so a reader finds it only by
// following this relationship.
const QByteArray kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
    " Target=\"book/main.xml\"/></Relationships>";

// `type` is just the last segment of the type URI. A target without a leading slash is relative to
// the folder of the part that owns the relationships, so "strings.xml" in the workbook's means
// book/strings.xml; one with a slash starts at the package root.
QByteArray relationship(const char *id, const char *type, const char *target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/" + type + "\" Target=\"" + target + "\"/>";
}

// `rows` must hold complete row elements, as it goes in verbatim. The merged range after the sheet
// data covers A3:A4, and in aHandMadeWorkbook A4 has a value of its own that must still be read:
// the range may not blank or replace it.
QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + rows + "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A3:A4\"/></mergeCells></worksheet>";
}

// A workbook laid out as no one program does: the workbook in book/main.xml,
// a chart sheet and a hidden sheet before the first visible one, the styles
// under an absolute target, dates in the 1904 system.
Entries handMadeWorkbook(const QByteArray &sheet, const QByteArray &strings)
{
    // The sheet to read is neither the first in this list nor the first worksheet: rId1 leads to a
    // chart sheet and rId2 to a hidden one. date1904 moves day 0 to 1904-1-1, which shifts every
    // date serial in the sheet.
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<workbookPr date1904=\"1\"/><sheets>"
        "<sheet name=\"图表\" sheetId=\"1\" r:id=\"rId1\"/>"
        "<sheet name=\"隐藏\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
        "<sheet name=\"钓场\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>";
    // The parts behind rId1 and rId2 are not among the entries returned below, so a reader that
    // tried to open either would fail. Strings and styles have no r:id in the workbook and can be
    // found only by relationship type.
    const QByteArray workbookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + relationship("rId1", "chartsheet", "charts/c.xml") + relationship("rId2", "worksheet", "sheets/hidden.xml")
        + relationship("rId3", "worksheet", "sheets/data.xml") + relationship("rId4", "sharedStrings", "strings.xml")
        + relationship("rId5", "styles", "/book/styles.xml") + "</Relationships>";
    // Cell styles: 0 general, 1 a Chinese date format, 2 built-in 14 (a
    // date), 3 built-in 20 (a time), 4 elapsed hours. The cell style
    // records before them do not count.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"20\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>";
    // The order is relied on by brokenWorkbooksSaySo, which picks parts by position: 1 is the
    // workbook, 4 the shared strings, the last one the sheet, and "dtd N" takes N as the index. A
    // new part added anywhere shifts those cases.
    return {{QStringLiteral("_rels/.rels"), kPackageRels},
            {QStringLiteral("book/main.xml"), workbook},
            {QStringLiteral("book/_rels/main.xml.rels"), workbookRels},
            {QStringLiteral("book/styles.xml"), styles},
            {QStringLiteral("book/strings.xml"), strings},
            {QStringLiteral("book/sheets/data.xml"), sheet}};
}

// Entry 1 joins its two runs to "洪湖 ", keeping the trailing space and leaving out the phonetic
// text in rPh. In entry 2, _x000D_ stands for a carriage return, while _x005F_ stands for an
// underscore that keeps the following x000D_ literal, so it reads as "一", a carriage return, then
// "二_x000D_".
const QByteArray kStrings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"3\">"
    "<si><t>名称</t></si>"
    "<si><r><rPr><b/></rPr><t>洪</t></r><r><t xml:space=\"preserve\">湖 </t></r><rPh sb=\"0\" eb=\"1\"><t>ホン</t></rPh></si>"
    "<si><t>一_x000D_二_x005F_x000D_</t></si></sst>";

} // namespace

// The tests share one temporary directory and differ in the file names they use, so they do not
// depend on each other's order. Rows of one data table reuse a name, which works because writeZip
// creates the file anew.
class TestXlsxImport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row; a failed check here skips
    // that test.
    void init()
    {
        QVERIFY(m_dir.isValid());
    }

    // libxlsxwriter counts rows and columns from 0 and the reader counts rows from 1, so row index
    // 3 comes back as "4:". Row index 2 was never written and yields nothing, and the second sheet
    // must not appear at all.
    void aWorkbookFromLibxlsxwriter()
    {
        const QString path = m_dir.filePath(QStringLiteral("会员钓场.xlsx"));
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "钓场");
        lxw_worksheet *second = workbook_add_worksheet(book, "第二页");
        lxw_format *date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        worksheet_write_string(sheet, 0, 0, "水域名称", nullptr);
        worksheet_write_string(sheet, 0, 1, "联系电话", nullptr);
        worksheet_write_string(sheet, 1, 0, "洪湖", nullptr);
        // Eleven digits have to come back as plain digits, with no exponent and no decimal point,
        // or a phone number stored as a number would be spoilt.
        worksheet_write_number(sheet, 1, 1, 13800138000.0, nullptr);
        lxw_datetime day = {2015, 3, 4, 0, 0, 0};
        worksheet_write_datetime(sheet, 1, 2, &day, date);
        worksheet_write_boolean(sheet, 1, 3, 1, nullptr);
        // The library does not calculate formulas. The last argument, 2, is the saved result, and
        // that is what the reader is expected to return.
        worksheet_write_formula_num(sheet, 1, 4, "=1+1", nullptr, 2);
        worksheet_write_number(sheet, 1, 5, -2.5, nullptr);
        worksheet_write_string(sheet, 3, 2, "跳过两格", nullptr);
        // Merging writes the text to the first cell and blanks to the rest. Row 5 therefore reads
        // as "合并" without trailing separators, and row 6, holding only blanks, is not handed on.
        worksheet_merge_range(sheet, 4, 0, 5, 2, "合并", nullptr);
        worksheet_write_string(second, 0, 0, "别的表", nullptr);
        // Closing writes the file and frees the workbook with its sheets and formats, so none of
        // those pointers may be used afterwards.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        QCOMPARE(readAll(path), (QStringList{"1: 水域名称|联系电话", "2: 洪湖|13800138000|2015-3-4|TRUE|2|-2.5",
                                             "4: ||跳过两格", "5: 合并"}));
    }

    // As the export writes: rows streamed, strings inline, awkward text.
    void theExportsWorkbookReadsBackExactly()
    {
        // Each text could change on the way: "=1+1" could turn into a formula, outer spaces could
        // be trimmed, and an XML parser turns a raw carriage return into a line feed, so "\r"
        // survives only if it is written escaped and decoded again.
        const QStringList awkward = {QStringLiteral("=1+1"), QStringLiteral("'"), QStringLiteral("一\r\n二\r三"),
                                     QStringLiteral(" 前后空格 "), QStringLiteral("夜钓🎣 & <b>"),
                                     QStringLiteral("湖北省/武汉\\/市"), QStringLiteral("tab\there")};
        const QString path = m_dir.filePath(QStringLiteral("export.xlsx"));
        lxw_workbook_options options{};
        // In this mode a row is flushed once a later one is begun, so rows must be written in
        // ascending order, as the loop below does. Strings go into the sheet itself instead of the
        // shared table.
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int r = 0; r < awkward.size(); ++r)
            worksheet_write_string(sheet, lxw_row_t(r), 0, awkward[r].toUtf8().constData(), nullptr);
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        QStringList expected;
        for (int r = 0; r < awkward.size(); ++r)
            expected.append(QStringLiteral("%1: %2").arg(r + 1).arg(awkward[r]));
        QCOMPARE(readAll(path), expected);
    }

    void aHandMadeWorkbook()
    {
        // The s attribute is a position in cellXfs, so s="1" is the Chinese date format. Were the
        // record in cellStyleXfs counted too, s="1" would mean General and 40602 would stay a
        // number; under the 1900 system it would be 2011-2-28.
        const QByteArray rows =
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>日期</t></is></c>"
            "<c r=\"C1\" t=\"inlineStr\"><is><r><t>备</t></r><r><t>注</t></r></is></c></row>"
            // 1904 system: 40602 is 2015-3-1; a formula's saved text.
            "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c><c r=\"B3\" s=\"1\"><v>40602</v></c>"
            "<c r=\"D3\" t=\"str\"><f>A3&amp;\"!\"</f><v>洪湖 !</v></c></row>"
            // Day 0 of 1904 in a built-in date style; a formula never calculated.
            "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"B4\" s=\"2\"><v>0</v></c><c r=\"C4\"><f>1+1</f></c></row>"
            // Cells without references; a time and elapsed hours stay numbers.
            "<row r=\"5\"><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c><c s=\"3\"><v>0.5</v></c>"
            "<c s=\"4\"><v>1.25</v></c></row>"
            // A row without a number follows the one before.
            "<row><c r=\"B6\"><v>13800138000</v></c><c r=\"C6\"><v>3.14</v></c><c r=\"D6\" t=\"d\">"
            "<v>2015-03-04T00:00:00</v></c></row>"
            "<row r=\"7\"><c r=\"A7\"><f>1/0</f></c></row><row r=\"8\" spans=\"1:3\"/>"
            "<row r=\"9\"><c r=\"A9\" t=\"s\"><v>99</v></c><c r=\"B9\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
        const QString path = m_dir.filePath(QStringLiteral("hand.xlsx"));
        writeZip(path, handMadeWorkbook(sheetXml(rows), kStrings));
        // Row 3 keeps an empty place for the absent C3. Rows 7 and 8 have no values and are left
        // out, and the uncalculated C4 adds no trailing cell. In row 9 string 99 is beyond the
        // three entries: the cell is empty, the row is marked as a problem, and reading continues.
        QCOMPARE(readAll(path), (QStringList{"1: 名称|日期|备注", "3: 洪湖 |2015-3-1||洪湖 !",
                                             "4: 一\r二_x000D_|1904-1-1", "5: TRUE|#DIV/0!|0.5|1.25",
                                             "6: |13800138000|3.14|2015-3-4", "9: |x !"}));
    }

    void brokenWorkbooksSaySo_data()
    {
        // `damage` selects a branch in brokenWorkbooksSaySo and `says` is a piece of the expected
        // message. A name without a branch would leave the workbook intact and fail the message
        // check.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("says");
        QTest::newRow("cut in half") << "cut" << "ZIP";
        QTest::newRow("bytes changed inside") << "scramble" << "工作簿中的";
        QTest::newRow("no sheet part") << "no sheet" << "缺少工作表 book/sheets/data.xml";
        QTest::newRow("no workbook") << "no workbook" << "缺少 book/main.xml";
        QTest::newRow("broken XML") << "bad xml" << "不是有效的 XML";
        QTest::newRow("XML cut short") << "short xml" << "不完整";
        QTest::newRow("a single huge cell") << "huge cell" << "超过 16 MB";
        QTest::newRow("shared strings past the limit") << "many strings" << "共享字符串表";
        // Entities declared in a document type expand a few bytes into any
        // amount of text: whichever part declares one is refused.
        QTest::newRow("a DTD in the package's relationships") << "dtd 0" << "_rels/.rels 声明了文档类型（DTD）";
        QTest::newRow("a DTD in the workbook") << "dtd 1" << "book/main.xml 声明了文档类型（DTD）";
        QTest::newRow("a DTD in the workbook's relationships") << "dtd 2" << "main.xml.rels 声明了文档类型（DTD）";
        QTest::newRow("a DTD in the styles") << "dtd 3" << "book/styles.xml 声明了文档类型（DTD）";
        QTest::newRow("a DTD in the shared strings") << "dtd 4" << "book/strings.xml 声明了文档类型（DTD）";
        QTest::newRow("a DTD in the sheet") << "dtd 5" << "book/sheets/data.xml 声明了文档类型（DTD）";
    }
    void brokenWorkbooksSaySo()
    {
        // Most kinds of damage change the entries before the archive is written, so the ZIP itself
        // is sound and the error must come from the content. "cut" and "scramble" work on the
        // finished file's bytes.
        QFETCH(QString, damage);
        QFETCH(QString, says);
        const QString path = m_dir.filePath(QStringLiteral("坏的.xlsx"));
        const QByteArray row = "<row r=\"1\"><c t=\"inlineStr\"><is><t>名称</t></is></c></row>";
        Entries entries = handMadeWorkbook(sheetXml(row), kStrings);
        if (damage == u"no sheet")
            entries.removeLast();
        else if (damage == u"no workbook")
            entries.removeAt(1);
        else if (damage == u"bad xml")
            entries.last().second = sheetXml(row).replace("</row>", "</rwo>");
        else if (damage == u"short xml")
            entries.last().second.truncate(entries.last().second.indexOf("</row>"));
        else if (damage == u"huge cell")
            entries.last().second = sheetXml("<row><c t=\"inlineStr\"><is><t>" + QByteArray(20 << 20, 'x') + "</t></is></c></row>");
        else if (damage == u"many strings") {
            // Each item is 1,048,592 bytes with its tags, so the loop stops after 64 of them,
            // which hold 67,108,864 characters of text.
            QByteArray strings = "<sst>";
            const QByteArray item = "<si><t>" + QByteArray(1 << 20, 'y') + "</t></si>";
            for (qint64 units = 0; units <= 64LL << 20; units += item.size())
                strings += item;
            entries[4].second = strings + "</sst>";
        }
        else if (damage.startsWith(u"dtd ")) {
            // An entity of 100 characters used 100 times in each text.
            QByteArray &part = entries[damage.mid(4).toInt()].second;
            // A document type has to stand between the XML declaration and the root element, hence
            // the position just after "?>".
            part.insert(part.indexOf("?>") + 2, "<!DOCTYPE x [<!ENTITY e \"" + QByteArray(100, 'e') + "\">]>");
            const QByteArray uses = QByteArray("&e;").repeated(100);
            // Here 300 bytes of references expand to 10,000 characters. Only the sheet and the
            // shared strings contain these texts; in the other parts the replacement finds
            // nothing, and the declaration alone must be refused.
            part.replace("<t>名称</t>", "<t>" + uses + "</t>").replace("<t>洪</t>", "<t>" + uses + "</t>");
        }
        writeZip(path, entries);
        if (damage == u"cut" || damage == u"scramble") {
            // The file object lives only in this block, so the changed bytes are flushed and the
            // file closed before failureOf opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            if (damage == u"cut") {
                // A ZIP's central directory is at its end, so half a file has lost the list of its
                // entries.
                bytes.truncate(bytes.size() / 2);
            } else {
                // Every entry's data, past its local header, turned to noise.
                for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 1))
                    for (qsizetype i = at + 60; i < at + 90 && i < bytes.size(); ++i)
                        bytes[i] = char(bytes[i] ^ 0x5A);
            }
            // readAll left the position at the end. Shrinking the file to nothing brings it back
            // to 0, so the write replaces the old content.
            file.resize(0);
            file.write(bytes);
        }
        // The message is empty when reading succeeds, so a damaged workbook that is accepted fails
        // the first check.
        const QString message = failureOf(path);
        QVERIFY2(message.startsWith(QStringLiteral("无法导入“坏的.xlsx”：")), qPrintable(message));
        QVERIFY2(message.contains(says), qPrintable(message));
    }

    // The limits a hostile row meets, at the bound and one past it: the
    // last column by reference and by count, the characters of a row.
    void rowsAtTheirBounds_data()
    {
        // `cells` is the exact size of the row handed on, empty cells included. `characters` is
        // exact for a row without a problem and an upper bound for one with a problem.
        QTest::addColumn<QByteArray>("cellsXml");
        QTest::addColumn<qsizetype>("cells");
        QTest::addColumn<qsizetype>("characters"); // of the row
        QTest::addColumn<bool>("problem");
        // An empty `reference` leaves out the r attribute, so the cell's column comes from its
        // place in the row.
        const auto text = [](const QByteArray &reference, const QByteArray &value) {
            return "<c" + (reference.isEmpty() ? QByteArray() : " r=\"" + reference + "\"")
                   + " t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
        };
        const qsizetype columns = XlsxReader::kMaxColumns, half = XlsxReader::kMaxRowCharacters / 2;
        // XFD is column 24*676 + 6*26 + 4 = 16384. The gap after A1 is filled with empty cells,
        // which gives the full column count but just 2 characters.
        QTest::newRow("the last column") << text("A1", "a") + text("XFD1", "z") << columns << qsizetype(2) << false;
        QTest::newRow("one column past it") << text("A1", "a") + text("XFE1", "z") << qsizetype(1) << qsizetype(1) << true;
        // Nothing of this row can be kept, yet it must still be handed on, with no cells, so that
        // its problem is reported.
        QTest::newRow("only a cell past it") << text("XFE1", "z") << qsizetype(0) << qsizetype(0) << true;
        QTest::newRow("as many cells as allowed, unnumbered")
            << text({}, "a").repeated(columns) << columns << columns << false;
        QTest::newRow("one cell more, unnumbered")
            << text({}, "a").repeated(columns + 1) << columns << columns << true;
        QTest::newRow("as many characters as allowed")
            << text({}, QByteArray(half, 'x')) + text({}, QByteArray(half, 'y')) << qsizetype(2) << 2 * half << false;
        // The cell that goes over the limit is left out whole rather than cut, so one cell
        // remains.
        QTest::newRow("one character more")
            << text({}, QByteArray(half, 'x')) + text({}, QByteArray(half + 1, 'y')) << qsizetype(1) << 2 * half << true;
    }
    void rowsAtTheirBounds()
    {
        QFETCH(QByteArray, cellsXml);
        QFETCH(qsizetype, cells);
        QFETCH(qsizetype, characters);
        QFETCH(bool, problem);
        const QString path = m_dir.filePath(QStringLiteral("bounds.xlsx"));
        writeZip(path, handMadeWorkbook(sheetXml("<row r=\"1\">" + cellsXml + "</row>"), kStrings));
        QList<SheetRow> rows;
        readSheet(path, {}, [&](const SheetRow &row) {
            rows.append(row);
            return true;
        });
        // A row over a limit does not stop the reading with an exception; it arrives once, with
        // `problem` set.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].cells.size(), cells);
        qsizetype read = 0;
        for (const QString &cell : std::as_const(rows[0].cells))
            read += cell.size();
        QVERIFY2(problem ? read <= characters : read == characters, qPrintable(QString::number(read)));
        QCOMPARE(!rows[0].problem.isEmpty(), problem);
    }

    // The shared-string table at its cap and one character past it (each
    // entry costs its characters and two more).
    void sharedStringsAtTheirBound_data()
    {
        QTest::addColumn<qsizetype>("extra");
        QTest::newRow("at the cap") << qsizetype(0);
        QTest::newRow("one character past it") << qsizetype(1);
    }
    void sharedStringsAtTheirBound()
    {
        QFETCH(qsizetype, extra);
        constexpr qsizetype kEntryUnits = 1 << 20;
        // The text is two characters short of 1 << 20 so that each entry costs exactly 1 << 20
        // units.
        const QByteArray item = "<si><t>" + QByteArray(kEntryUnits - 2, 'y') + "</t></si>";
        QByteArray strings = "<sst>" + item.repeated(SharedStrings::kMaxUnits / kEntryUnits - 1);
        // The last entry fills the table to kMaxUnits exactly, provided that is a multiple of
        // kEntryUnits; `extra` = 1 then exceeds it by one.
        strings += "<si><t>" + QByteArray(kEntryUnits - 2 + extra, 'y') + "</t></si></sst>";
        Entries entries = handMadeWorkbook(sheetXml("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"), strings);
        const QString path = m_dir.filePath(QStringLiteral("strings.xlsx"));
        writeZip(path, entries);
        const QString message = failureOf(path);
        if (extra == 0)
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(QStringLiteral("共享字符串表")), qPrintable(message));
    }

    // Rows are handed on while the sheet is still being parsed, so a caller may already hold rows
    // when the error arrives and cannot take them as a sign that the file is whole.
    void rowsBeforeAFaultAreHandedOn()
    {
        const QString path = m_dir.filePath(QStringLiteral("half.xlsx"));
        QByteArray sheet = sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>名称</t></is></c></row>"
                                    "<row r=\"2\"><c t=\"inlineStr\"><is><t>洪湖</t></is></c></row><row r=\"3\"><c>");
        // Cuts the sheet right after the "<c>" of row 3: chopping size - index - 3 bytes leaves
        // index + 3. Rows 1 and 2 are complete, and row 3 never closes.
        sheet.chop(sheet.size() - sheet.indexOf("<c>", sheet.indexOf("r=\"3\"")) - 3);
        writeZip(path, handMadeWorkbook(sheet, kStrings));
        QStringList rows;
        try {
            readSheet(path, {}, [&](const SheetRow &row) {
                rows.append(row.cells.join(u'|'));
                return true;
            });
            // Reached only if reading ends without an exception; QFAIL then returns from the test
            // before the rows are compared.
            QFAIL("no error");
        } catch (const DatabaseError &) {
        }
        QCOMPARE(rows, (QStringList{"名称", "洪湖"}));
    }

    void cancellingStopsReading()
    {
        QByteArray rows;
        for (int r = 1; r <= 20000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>钓场</t></is></c></row>";
        const QString path = m_dir.filePath(QStringLiteral("long.xlsx"));
        writeZip(path, handMadeWorkbook(sheetXml(rows), kStrings));
        std::atomic_bool cancel = false;
        SheetReadOptions options;
        // The options hold only a pointer, so the flag must outlive the readSheet call.
        options.cancel = &cancel;
        qint64 seen = 0;
        // The callback sets the flag at row 10 but still returns true, so the stop has to come
        // from the flag and show as StoppedOnRequest. The check below leaves room for rows handed
        // on after the tenth.
        QVERIFY_THROWS_EXCEPTION(StoppedOnRequest, readSheet(path, options, [&](const SheetRow &) {
                                     if (++seen == 10)
                                         cancel = true;
                                     return true;
                                 }));
        QVERIFY(seen < 20000);
    }

private:
    // Created with the test object and deleted with its contents when that object is destroyed.
    // Creation can fail without an exception, which is why init checks isValid.
    QTemporaryDir m_dir;
};

// Runs the tests under a QCoreApplication, with no display needed. The moc output is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestXlsxImport)
#include "tst_xlsximport.moc"
