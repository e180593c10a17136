#include "core/database/sqltext.h"

#include <QRegularExpression>

namespace SqlText {

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
} // namespace

QStringList parameterNames(const QString &sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    // A doubled quote stands for itself inside the literal.
                    if (close != u']' && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && isNameChar(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toLower();
            if (!names.contains(name))
                names.append(name);
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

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
        if (orderBy.match(l).hasMatch()) {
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
