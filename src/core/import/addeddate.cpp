#include "core/import/addeddate.h"

#include <QRegularExpression>

namespace AddedDate {

QString text(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString fromText(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed().toString());
    if (!match.hasMatch())
        return {};
    const QDate date(match.capturedView(1).toInt(), match.capturedView(3).toInt(), match.capturedView(4).toInt());
    return date.isValid() ? AddedDate::text(date) : QString();
}

QString forCell(QStringView cell, const QDate &today)
{
    const QString date = fromText(cell);
    return date.isEmpty() ? text(today) : date;
}

} // namespace AddedDate
