/*
 * Copies the text in pieces, replacing each seven-character written form by one UTF-16 unit in a
 * single pass from left to right, so what it produces is not decoded again.
 */
#include "core/import/ooxmltext.h"

namespace OoxmlText {

namespace {
bool isHex(QStringView digits)
{
    for (QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}
} // namespace

QString unescape(QString text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(QLatin1String("_x"), at + 1)) {
        // In "_x005F_x000D_" the first form ends with the "_" at index 6, where the next "_x" is
        // found; 6 is below `from` (7), so it is passed over and the result is "_x000D_".
        if (at < from || at + 7 > text.size() || text[at + 6] != u'_')
            continue;
        const QStringView digits = QStringView(text).mid(at + 2, 4);
        if (!isHex(digits))
            continue;
        const ushort code = digits.toUShort(nullptr, 16);
        out.append(QStringView(text).mid(from, at - from));
        out.append(QChar(code));
        from = at + 7;
    }
    out.append(QStringView(text).mid(from));
    return out;
}

} // namespace OoxmlText
