/*
 * Reads the rows of a workbook's first worksheet as text, one row per call. The constructor finds
 * the parts, loads the date formats and shared strings, and last opens the worksheet, which stays
 * open while rows are read. next() then moves through the sheet's XML to a row, readRow walks its
 * cells, readCell collects the raw value, cellText turns it into text by the cell's type and
 * style, and place puts it in its column. The character count of the current row is shared by
 * readCell and place, and next() resets it for each row.
 */
#include "core/import/xlsxreader.h"

#include "core/database/databaseerror.h"
#include "core/directory/addeddate.h"
#include "core/import/xlsxpart.h"
#include "core/import/ziparchive.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QUrl>

#include <cmath>

namespace {

// The package's own parts are small; anything larger is not a workbook.
constexpr qint64 kMaxSmallPartBytes = 64 * 1024 * 1024;

// One entry of a relationships part; `target` is already a path inside the package, ready to be
// opened as an entry.
struct Relationship {
    QString type;
    QString target;
};

// The relationships part of `part` ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
QString relationshipsOf(const QString &part)
{
    // "xl/workbook.xml" splits after its slash into "xl/" and "workbook.xml"; an empty `part`
    // gives "_rels/.rels", which describes the package.
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A target as a path inside the package: relative to the folder of `part`,
// or from the package's root when it starts with "/".
QString resolve(const QString &part, const QString &target)
{
    // Escapes are decoded before the path is judged, so "%20" becomes the space that the entry
    // name has.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path = decoded.startsWith(u'/') ? decoded : part.left(part.lastIndexOf(u'/') + 1) + decoded;
    QString clean = QDir::cleanPath(path);
    // Paths are handed to the archive relative to its root, without a leading slash.
    while (clean.startsWith(u'/'))
        clean.remove(0, 1);
    return clean;
}

// Relationship id -> type and resolved target; empty when the part is absent.
QHash<QString, Relationship> readRelationships(ZipArchive &zip, const QString &part, const QString &fileName,
                                               const std::atomic_bool *cancel)
{
    QHash<QString, Relationship> relationships;
    // The part is released when this function returns, which lets the caller open the next entry
    // of the archive.
    const std::unique_ptr<XlsxPart> rels =
        XlsxPart::open(zip, relationshipsOf(part), kMaxSmallPartBytes, fileName, cancel);
    if (!rels)
        return relationships;
    for (;;) {
        const QXmlStreamReader::TokenType token = rels->readNext();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement || rels->xml().name() != u"Relationship")
            continue;
        if (rels->attribute(u"TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        // When an id is repeated, the later entry replaces the earlier one.
        relationships.insert(rels->attribute(u"Id"),
                             {rels->attribute(u"Type"), resolve(part, rels->attribute(u"Target"))});
    }
    return relationships;
}

bool isType(const Relationship &r, QLatin1String kind)
{
    // The slash makes the whole last segment match, so a type ending in "/chartsheet" is not taken
    // for a worksheet.
    return r.type.endsWith(u'/' + QString(kind));
}

// Where the parts an import needs lie in the workbook, found the way the
// format says rather than by the names one program happens to use: the
// package's relationships lead to the workbook, the workbook's to its sheets,
// shared strings and styles.
struct WorkbookParts {
    QString sheet;         // the first worksheet in the workbook's order that is not hidden
                           // (the first worksheet when all are); chart sheets are passed over
    QString sharedStrings; // empty when the workbook has none
    QString styles;        // empty when the workbook has none
    // True when day numbers count from 1904-01-01 instead of the 1900 system.
    bool system1904 = false;
};

WorkbookParts locateParts(ZipArchive &zip, const QString &fileName, const std::atomic_bool *cancel)
{
    // The usual place of the workbook, used unless the package's relationships name another.
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : readRelationships(zip, QString(), fileName, cancel))
        if (isType(r, QLatin1String("officeDocument")))
            workbook = r.target;

    const QHash<QString, Relationship> relationships = readRelationships(zip, workbook, fileName, cancel);
    WorkbookParts parts;
    for (const Relationship &r : relationships) {
        if (isType(r, QLatin1String("sharedStrings")))
            parts.sharedStrings = r.target;
        else if (isType(r, QLatin1String("styles")))
            parts.styles = r.target;
    }

    const std::unique_ptr<XlsxPart> book = XlsxPart::open(zip, workbook, kMaxSmallPartBytes, fileName, cancel);
    if (!book)
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("文件不是 Excel 工作簿（缺少 %1）。").arg(workbook));
    QString firstHidden;
    for (;;) {
        const QXmlStreamReader::TokenType token = book->readNext();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = book->xml().name();
        if (name == u"workbookPr") {
            const QString value = book->attribute(u"date1904");
            parts.system1904 = value == u"1" || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (name == u"sheet") {
            // The attribute is matched by local name, so r:id is found whatever its prefix;
            // sheetId has a different local name.
            const Relationship r = relationships.value(book->attribute(u"id"));
            if (!isType(r, QLatin1String("worksheet")))
                continue; // a chart sheet or a dangling entry
            const QString state = book->attribute(u"state");
            if (state.isEmpty() || state == u"visible") {
                parts.sheet = r.target;
                break;
            }
            // Only the first hidden worksheet is remembered, and it is used if no visible one
            // follows.
            if (firstHidden.isEmpty())
                firstHidden = r.target;
        }
    }
    if (parts.sheet.isEmpty())
        parts.sheet = firstHidden;
    if (parts.sheet.isEmpty())
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0, QStringLiteral("工作簿中没有工作表。"));
    return parts;
}

// The column of a cell reference ("C7" -> 3); 0 when it has none, -1 when
// it is past the last column a worksheet has.
int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        const char16_t u = c.unicode();
        int letter = 0;
        if (u >= u'A' && u <= u'Z')
            letter = u - u'A' + 1;
        else if (u >= u'a' && u <= u'z')
            letter = u - u'a' + 1;
        else
            break;
        // Letters are digits in base 26 from A = 1 to Z = 26: "AB12" gives 1, then 1 * 26 + 2 =
        // 28, and stops at the "1".
        column = column * 26 + letter;
        // Tested at each letter, so a long run of letters cannot overflow the int. "XFD" gives
        // 16384 and passes; "XFE" gives 16385 and returns -1.
        if (column > XlsxReader::kMaxColumns)
            return -1;
    }
    return column;
}

// A number as a spreadsheet shows it in a general cell: an integer as its
// digits, anything else with up to 15 significant digits.
QString numberText(double value)
{
    // Below 1e15 the value fits a qint64 exactly, and negative zero comes out as "0".
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen digits hide binary rounding: 0.30000000000000004 is written "0.3".
    return QString::number(value, 'g', 15);
}

// 9999-12-31 in the 1900 system.
constexpr double kLastDay1900 = 2958465;
// Half a millisecond: a time stored as 23:59:59.9999... still ends that day.
constexpr double kRoundingDays = 0.0005 / 86400;

} // namespace

// Empty text means that the serial is no date in the chosen system; cellText then shows the plain
// number. The time of day is dropped.
QString XlsxReader::dateText(double serial, bool system1904)
{
    if (!std::isfinite(serial))
        return {};
    const double whole = std::floor(serial + kRoundingDays);
    // Serial 0 of the 1904 system is serial 1462 of the 1900 system, so the same last day,
    // 9999-12-31, has a number 1462 lower.
    const double last = system1904 ? kLastDay1900 - 1462 : kLastDay1900;
    // Checked before the conversion to an integer, which a huge value would overflow. The 1900
    // system starts at 1, so a time alone such as 0.5 is no date there.
    if (whole > last || whole < (system1904 ? 0 : 1))
        return {};
    const qint64 day = qint64(whole);
    if (system1904)
        return AddedDate::text(QDate(1904, 1, 1).addDays(day));
    // The 1900 system counts a 29 February 1900 that never existed. QDate cannot hold it, so the
    // text is given directly.
    if (day == 60)
        return QStringLiteral("1900-2-29");
    // The base moves by one day around that extra day: 59 from 1899-12-31 is 1900-02-28, and 61
    // from 1899-12-30 is 1900-03-01.
    return AddedDate::text(QDate(1899, 12, day < 60 ? 31 : 30).addDays(day));
}

XlsxReader::XlsxReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options)
    : m_zip(std::make_unique<ZipArchive>(device))
{
    if (!m_zip->isOpen())
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("文件不是有效的 Excel 工作簿（ZIP 结构损坏或文件不完整）。"));
    const WorkbookParts parts = locateParts(*m_zip, fileName, options.cancel);
    m_system1904 = parts.system1904;
    // Each of these parts lives only inside its `if`, so its entry is closed before the next is
    // opened. A part that is named but absent from the archive is passed over.
    if (!parts.styles.isEmpty())
        if (const std::unique_ptr<XlsxPart> styles =
                XlsxPart::open(*m_zip, parts.styles, kMaxStylesBytes, fileName, options.cancel))
            m_formats.load(*styles);
    if (!parts.sharedStrings.isEmpty())
        if (const std::unique_ptr<XlsxPart> strings =
                XlsxPart::open(*m_zip, parts.sharedStrings, kMaxSharedStringBytes, fileName, options.cancel))
            m_strings.load(*strings);
    // Opened last because it keeps the archive's current entry for as long as rows are read. It
    // refers to *m_zip, which must outlive it.
    m_sheet = XlsxPart::open(*m_zip, parts.sheet, kMaxSheetBytes, fileName, options.cancel);
    if (!m_sheet)
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("工作簿中缺少工作表 %1。").arg(parts.sheet));
}

// Defined here, where ZipArchive and XlsxPart are complete types, as deleting them through a
// unique_ptr requires.
XlsxReader::~XlsxReader() = default;

double XlsxReader::progress() const
{
    // Measures the worksheet alone; styles and shared strings were already loaded by the
    // constructor.
    return m_sheet ? m_sheet->progress() : 0.0;
}

bool XlsxReader::next(SheetRow &row)
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_sheet->readNext();
        if (token == QXmlStreamReader::EndDocument)
            return false;
        // A view of the current token, good only until the reader moves on.
        const QStringView name = m_sheet->xml().name();
        if (token == QXmlStreamReader::EndElement && name == u"sheetData")
            return false; // what follows (merged cells, page set-up) holds no cells
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (name == u"sheetData") {
            m_inSheetData = true;
            continue;
        }
        if (name != u"row" || !m_inSheetData)
            continue;
        bool numbered = false;
        const qint64 number = m_sheet->attribute(u"r").toLongLong(&numbered);
        // A row without a usable number follows the one before: after row 5 it is 6. Rows left out
        // as empty still advance the count.
        m_lastRow = numbered && number > 0 ? number : m_lastRow + 1;
        row.number = m_lastRow;
        // The caller may pass the same SheetRow each time, so what the previous row left must go.
        row.cells.clear();
        row.problem.clear();
        m_rowCharacters = 0;
        readRow(row);
        // A row whose only cells were left out still says why.
        if (!row.cells.isEmpty() || !row.problem.isEmpty())
            return true;
    }
}

void XlsxReader::readRow(SheetRow &row)
{
    int column = 0;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_sheet->readNext();
        // Child elements are consumed together with their end tags by readCell or skipElement, so
        // an end tag seen here is the row's own.
        if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::EndDocument)
            return; // </row>
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (m_sheet->xml().name() != u"c") {
            m_sheet->skipElement();
            continue;
        }
        Cell cell;
        int referenced = 0;
        const QXmlStreamAttributes attributes = m_sheet->xml().attributes();
        for (const QXmlStreamAttribute &a : attributes) {
            if (a.name() == u"r")
                referenced = columnOf(a.value());
            else if (a.name() == u"t")
                cell.type = a.value().toString();
            else if (a.name() == u"s")
                cell.style = a.value().toInt();
        }
        column = referenced != 0 ? referenced : column + 1;
        // Read before the column is judged, even if the cell is then left out: otherwise its </c>
        // would be taken for the end of the row.
        readCell(cell, row);
        if (column < 0 || column > kMaxColumns) {
            // A row carries one problem at a time; a later one replaces it.
            row.problem = QStringLiteral("本行有单元格超出了工作表的最大列数（%1 列），已略去。").arg(kMaxColumns);
            continue;
        }
        place(column, cellText(cell, row), row);
    }
}

void XlsxReader::readCell(Cell &cell, SheetRow &row)
{
    // What earlier cells of the row have left of the limit. It bounds the text while it is being
    // read, before it is all in memory.
    const qsizetype room = kMaxRowCharacters - m_rowCharacters;
    bool cut = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_sheet->readNext();
        if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::EndDocument)
            break; // </c>
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = m_sheet->xml().name();
        if (name == u"v") {
            cell.value = m_sheet->readText(XlsxPart::Text::Plain, room, cut);
        } else if (name == u"is") {
            cell.inlineText = m_sheet->readText(XlsxPart::Text::Runs, room, cut);
            cell.hasInline = true;
        } else {
            m_sheet->skipElement(); // the formula itself, extensions
        }
    }
    if (cut)
        row.problem = tooLongProblem();
}

QString XlsxReader::cellText(const Cell &cell, SheetRow &row) const
{
    const QString &type = cell.type;
    if (type == u"s") {
        bool numbered = false;
        bool found = false;
        const qint64 index = cell.value.trimmed().toLongLong(&numbered);
        // For this type the value is an index into the shared strings, not the text. An empty
        // value is a blank cell and no problem; a value that is no number or finds no string is
        // reported.
        const QString text = numbered ? m_strings.at(index, &found) : QString();
        if (!found && !cell.value.isEmpty())
            row.problem = QStringLiteral("本行有单元格引用了不存在的共享字符串（第 %1 个），该单元格按空白读取。")
                              .arg(cell.value.left(20));
        return text;
    }
    // Falls back to the plain value when the cell has no <is> element.
    if (type == u"inlineStr")
        return XlsxPart::unescape(cell.hasInline ? cell.inlineText : cell.value);
    if (type == u"str")
        return XlsxPart::unescape(cell.value);
    if (type == u"b")
        return cell.value == u"1" ? QStringLiteral("TRUE") : cell.value == u"0" ? QStringLiteral("FALSE") : cell.value;
    if (type == u"e")
        return cell.value;
    if (type == u"d") {
        // Only the date part counts: "2024-05-01T08:30:00" is cut to "2024-05-01". Text that is no
        // date is kept as it stands.
        const QDate date = QDate::fromString(cell.value.left(10), Qt::ISODate);
        return date.isValid() ? AddedDate::text(date) : cell.value;
    }
    // A number (type "n" or none).
    bool ok = false;
    const double value = cell.value.trimmed().toDouble(&ok);
    // Also the way out for a cell without a value, such as one that is only formatted: its empty
    // text is then dropped by place.
    if (!ok)
        return cell.value;
    // The file stores a date as a plain number, and only the cell's style tells them apart.
    if (m_formats.isDateStyle(cell.style)) {
        const QString date = dateText(value, m_system1904);
        if (!date.isEmpty())
            return date;
    }
    return numberText(value);
}

void XlsxReader::place(int column, QString text, SheetRow &row)
{
    // Empty cells never lengthen the row, so a row of blanks keeps an empty list and next() passes
    // over it.
    if (text.isEmpty())
        return;
    // Needed besides the limit in readCell, which for a shared string measures only the index, not
    // the text it stands for. A text that does not fit is left out whole.
    if (m_rowCharacters + text.size() > kMaxRowCharacters) {
        row.problem = tooLongProblem();
        return;
    }
    m_rowCharacters += text.size();
    if (row.cells.size() < column)
        row.cells.resize(column);
    row.cells[column - 1] = std::move(text);
}
