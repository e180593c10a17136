#include "core/transfer/csvtext.h"

#include <QList>

namespace CsvText {

QByteArray field(QByteArrayView utf8)
{
    QByteArray text;
    if (!utf8.isEmpty() && (utf8.front() == '=' || utf8.front() == '+' || utf8.front() == '-' || utf8.front() == '@'))
        text.append('\'');
    text.append(utf8);
    const bool quote = text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r');
    if (!quote)
        return text;
    text.replace("\"", "\"\"");
    return '"' + text + '"';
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
