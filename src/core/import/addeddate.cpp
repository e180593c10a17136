#include "core/import/addeddate.h"

namespace AddedDate {

namespace {
// Reads `count` to `most` ASCII digits at `at`; -1 when there are not.
int digits(QStringView text, qsizetype &at, int count, int most)
{
    int value = 0, read = 0;
    while (at < text.size() && read < most && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at++].unicode() - u'0');
        ++read;
    }
    return read >= count ? value : -1;
}
} // namespace

QString text(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString fromText(QStringView text)
{
    const QDate day = date(text);
    return day.isValid() ? AddedDate::text(day) : QString();
}

QDate date(QStringView text)
{
    // yyyy, "-" or "/", m or mm, the same separator, d or dd.
    const QStringView t = text.trimmed();
    qsizetype at = 0;
    const int year = digits(t, at, 4, 4);
    const QChar separator = at < t.size() ? t[at++] : QChar();
    const int month = digits(t, at, 1, 2);
    const bool same = at < t.size() && t[at++] == separator;
    const int day = digits(t, at, 1, 2);
    if (year < 0 || (separator != u'-' && separator != u'/') || month < 0 || !same || day < 0 || at != t.size())
        return {};
    return QDate(year, month, day);
}

QString forCell(QStringView cell, const QDate &today)
{
    const QString date = fromText(cell);
    return date.isEmpty() ? text(today) : date;
}

} // namespace AddedDate
