#include "core/import/xlsxreader.h"

#include "core/import/exceldate.h"
#include "core/database/databaseerror.h"
#include "core/import/ooxmltext.h"
#include "core/import/workbookparts.h"
#include "core/import/xlsxpart.h"
#include "core/import/ziparchive.h"

#include <QDate>


#include <cmath>

namespace {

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
        column = column * 26 + letter;
        if (column > XlsxReader::kMaxColumns)
            return -1;
    }
    return column;
}

// A number as a spreadsheet shows it in a general cell: an integer as its
// digits, anything else with up to 15 significant digits.
QString numberText(double value)
{
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

XlsxReader::XlsxReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options)
    : m_fileName(fileName), m_cancel(options.cancel), m_zip(std::make_unique<ZipArchive>(device))
{
    if (!m_zip->isOpen())
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("文件不是有效的 Excel 工作簿（ZIP 结构损坏或文件不完整）。"));
    const WorkbookParts parts = WorkbookParts::locate(*m_zip, fileName, m_cancel);
    m_system1904 = parts.system1904;
    if (!parts.styles.isEmpty())
        if (const std::unique_ptr<XlsxPart> styles = XlsxPart::open(*m_zip, parts.styles, kMaxStylesBytes, fileName, m_cancel))
            m_formats.load(*styles);
    if (!parts.sharedStrings.isEmpty())
        if (const std::unique_ptr<XlsxPart> strings =
                XlsxPart::open(*m_zip, parts.sharedStrings, kMaxSharedStringBytes, fileName, m_cancel))
            m_strings.load(*strings);
    m_sheet = XlsxPart::open(*m_zip, parts.sheet, kMaxSheetBytes, fileName, m_cancel);
    if (!m_sheet)
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("工作簿中缺少工作表 %1。").arg(parts.sheet));
}

XlsxReader::~XlsxReader()
{
    m_sheet.reset(); // the entry closes before its archive
}

double XlsxReader::progress() const
{
    return m_sheet ? m_sheet->progress() : 0.0;
}

bool XlsxReader::next(SheetRow &row)
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_sheet->readNext();
        if (token == QXmlStreamReader::EndDocument)
            return false;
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
        m_lastRow = numbered && number > 0 ? number : m_lastRow + 1;
        row.number = m_lastRow;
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
        readCell(cell, row);
        if (column < 0 || column > kMaxColumns) {
            row.problem = QStringLiteral("本行有单元格超出了工作表的最大列数（%1 列），已略去。").arg(kMaxColumns);
            continue;
        }
        place(column, cellText(cell, row), row);
    }
}

void XlsxReader::readCell(Cell &cell, SheetRow &row)
{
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
        tooLong(row);
}

void XlsxReader::tooLong(SheetRow &row) const
{
    row.problem = QStringLiteral("本行超过 %1 个字符，无法完整读取。").arg(kMaxRowCharacters);
}

QString XlsxReader::cellText(const Cell &cell, SheetRow &row) const
{
    const QString &type = cell.type;
    if (type == u"s") {
        bool numbered = false;
        bool found = false;
        const qint64 index = cell.value.trimmed().toLongLong(&numbered);
        const QString text = numbered ? m_strings.at(index, &found) : QString();
        if (!found && !cell.value.isEmpty())
            row.problem = QStringLiteral("本行有单元格引用了不存在的共享字符串（第 %1 个），该单元格按空白读取。")
                              .arg(cell.value.left(20));
        return text;
    }
    if (type == u"inlineStr")
        return OoxmlText::unescape(cell.hasInline ? cell.inlineText : cell.value);
    if (type == u"str")
        return OoxmlText::unescape(cell.value);
    if (type == u"b")
        return cell.value == u"1" ? QStringLiteral("TRUE") : cell.value == u"0" ? QStringLiteral("FALSE") : cell.value;
    if (type == u"e")
        return cell.value;
    if (type == u"d") {
        const QDate date = QDate::fromString(cell.value.left(10), Qt::ISODate);
        return date.isValid() ? QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day())
                              : cell.value;
    }
    // A number (type "n" or none).
    bool ok = false;
    const double value = cell.value.trimmed().toDouble(&ok);
    if (!ok)
        return cell.value;
    if (m_formats.isDateStyle(cell.style)) {
        const QString date = ExcelDate::text(value, m_system1904);
        if (!date.isEmpty())
            return date;
    }
    return numberText(value);
}

void XlsxReader::place(int column, QString text, SheetRow &row)
{
    if (text.isEmpty())
        return;
    if (m_rowCharacters + text.size() > kMaxRowCharacters) {
        tooLong(row);
        return;
    }
    m_rowCharacters += text.size();
    if (row.cells.size() < column)
        row.cells.resize(column);
    row.cells[column - 1] = std::move(text);
}
