#include "core/transfer/csvtext.h"

#include <QList>

namespace CsvText {

namespace {
// The first characters that get a "'" in front.
bool isGuarded(char16_t first)
{
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\'';
}
} // namespace

QByteArray field(QByteArrayView utf8)
{
    QByteArray text;
    if (!utf8.isEmpty() && isGuarded(char16_t(uchar(utf8.front()))))
        text.append('\'');
    text.append(utf8);
    const bool quote = text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r');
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

QByteArray line(const QList<QByteArrayView> &fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(field(fields[i]));
    }
    out.append("\r\n");
    return out;
}

} // namespace CsvText
