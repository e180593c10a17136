/*
 * Turns the styles part into one date flag for each cell format, in file order, so that a cell's
 * style index finds its flag directly. Custom format codes are judged as they are read and kept by
 * number until a cell format refers to them, which relies on the format definitions coming first
 * in the part.
 */
#include "core/import/numberformats.h"

#include "core/import/xlsxpart.h"

#include <QHash>

bool NumberFormats::isBuiltInDate(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
           || id == 57 || id == 58;
}

bool NumberFormats::isDateCode(QStringView code)
{
    bool year = false, day = false, month = false, hour = false, second = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = QChar::toLower(code[i].unicode());
        if (c == u';') {
            break; // later sections are for negative numbers, zero and text
        } else if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const QStringView inside = code.mid(i + 1, (close < 0 ? code.size() : close) - i - 1);
            // [h], [mm], [ss]: elapsed time, not a date.
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside.front()))
                hour = true;
            // The whole bracket is passed over, so the "d" of [Red] is not taken for a day.
            // Without a closing bracket the scan ends here.
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown (or spaced) as it is
        } else {
            year |= c == u'y';
            day |= c == u'd';
            month |= c == u'm';
            hour |= c == u'h';
            second |= c == u's';
        }
    }
    // "yyyy-mm-dd" and "m月" count as dates; in "mm:ss" and "[h]:mm" the m means minutes, so the
    // second or hour rules a date out.
    return year || day || (month && !hour && !second);
}

void NumberFormats::load(XlsxPart &part)
{
    QHash<int, bool> customIsDate;
    int customFormats = 0;
    // Other lists in the part, such as cellStyleXfs, hold xf elements too. A cell's style index
    // counts only those in cellXfs, so taking the others would shift the flags.
    bool inCellFormats = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = part.readNext();
        if (token == QXmlStreamReader::EndDocument)
            return;
        const QStringView name = part.xml().name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"numFmt") {
                if (++customFormats > kMaxCustomFormats)
                    part.fail(QStringLiteral("中的数字格式超过 %1 个，文件可能已损坏。").arg(kMaxCustomFormats));
                customIsDate.insert(part.attribute(u"numFmtId").toInt(), isDateCode(part.attribute(u"formatCode")));
            } else if (name == u"cellXfs") {
                inCellFormats = true;
            } else if (name == u"xf" && inCellFormats) {
                const int id = part.attribute(u"numFmtId").toInt();
                // A workbook may define a format under a built-in number too.
                m_dateStyles.push_back(customIsDate.value(id, isBuiltInDate(id)));
                part.skipElement();
            }
        } else if (token == QXmlStreamReader::EndElement && name == u"cellXfs") {
            inCellFormats = false;
        }
    }
}
