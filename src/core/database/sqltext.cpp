/*
 * Swaps or adds one ordering line in SQL text, working line by line without parsing the statement.
 */
#include "core/database/sqltext.h"

#include <QRegularExpression>

namespace SqlText {

QString withOrderByLine(const QString &sql, const QString &ordering)
{
    static const QRegularExpression orderBy(QStringLiteral("^\\s*ORDER BY"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString line = QStringLiteral("ORDER BY ") + ordering;

    QStringList lines = sql.split(u'\n');
    // A trailing line break leaves an empty last line; the ordering goes before it.
    const bool trailingBreak = lines.size() > 1 && lines.last().isEmpty();
    if (trailingBreak)
        lines.removeLast();
    bool replaced = false;
    for (QString &l : lines) {
        // Only the first match is replaced, and the whole line goes: with ordering "b", "ORDER BY
        // a LIMIT 5" becomes "ORDER BY b".
        if (orderBy.match(l).hasMatch()) {
            // Splitting at "\n" leaves the "\r" of a CRLF ending on the line, so it is put back.
            const bool cr = l.endsWith(u'\r');
            l = line + (cr ? QStringLiteral("\r") : QString());
            replaced = true;
            break;
        }
    }
    if (!replaced)
        lines.append(line);
    QString result = lines.join(u'\n');
    if (trailingBreak)
        result += u'\n';
    return result;
}

} // namespace SqlText
