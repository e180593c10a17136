#include "core/transfer/csvtext.h"

#include <QList>

namespace CsvText {

namespace {

// The first characters that get a "'" in front: those that make a
// spreadsheet read a formula (also in their fullwidth forms, which some
// spreadsheets take the same way), a tab or carriage return in front of one,
// and the mark itself.
bool isGuarded(char16_t first)
{
    return QStringView(u"=+-@\t\r'＝＋－＠").contains(QChar(first));
}

// Whether UTF-8 text begins with one of them. The fullwidth forms are
// U+FF0B, U+FF0D, U+FF1D and U+FF20: EF BC followed by one byte.
bool startsGuarded(QByteArrayView utf8)
{
    const uchar lead = uchar(utf8.front());
    if (lead < 0x80)
        return isGuarded(lead);
    return utf8.size() >= 3 && lead == 0xEF && uchar(utf8[1]) == 0xBC
           && isGuarded(char16_t(0xFF00 | (uchar(utf8[2]) - 0x80)));
}

} // namespace

QByteArray field(QByteArrayView utf8, char separator)
{
    QByteArray text;
    if (!utf8.isEmpty() && startsGuarded(utf8))
        text.append('\'');
    text.append(utf8);
    const bool quote = text.contains(separator) || text.contains('"') || text.contains('\n') || text.contains('\r');
    if (!quote)
        return text;
    text.replace("\"", "\"\"");
    return '"' + text + '"';
}

QString withoutFormulaGuard(QString text)
{
    if (text.size() >= 2 && text[0] == u'\'' && isGuarded(text[1].unicode()))
        text.remove(0, 1);
    return text;
}

QByteArray line(const QList<QByteArrayView> &fields, char separator)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(field(fields[i], separator));
    }
    out.append("\r\n");
    return out;
}

} // namespace CsvText
