#include "core/directory/addeddate.h"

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
    const QStringView t = text.trimmed();
    qsizetype at = 0;
    // yyyymmdd
    if (t.size() == 8 && digits(t, at, 8, 8) >= 0)
        return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    // yyyy, then "-", "/" or "." and m or mm, the same mark, d or dd; or
    // yyyy年m月d日.
    at = 0;
    const int year = digits(t, at, 4, 4);
    const QChar separator = at < t.size() ? t[at++] : QChar();
    const bool chinese = separator == u'年';
    const int month = digits(t, at, 1, 2);
    const bool second = at < t.size() && t[at++] == (chinese ? QChar(u'月') : separator);
    const int day = digits(t, at, 1, 2);
    const bool last = !chinese || (at < t.size() && t[at++] == u'日');
    if (year < 0 || (separator != u'-' && separator != u'/' && separator != u'.' && !chinese) || month < 0
        || !second || day < 0 || !last || at != t.size())
        return {};
    return QDate(year, month, day);
}

} // namespace AddedDate
