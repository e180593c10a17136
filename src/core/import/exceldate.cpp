/*
 * Turns a workbook's day number into date text, checking the range before any calendar arithmetic.
 */
#include "core/import/exceldate.h"

#include <QDate>

#include <cmath>

namespace ExcelDate {

namespace {
// 9999-12-31 in the 1900 system.
constexpr double kLastDay1900 = 2958465;
// Half a millisecond: a time stored as 23:59:59.9999... still ends that day.
constexpr double kRoundingDays = 0.0005 / 86400;
} // namespace

QString text(double serial, bool system1904)
{
    // NaN would slip through both range comparisons below and reach the integer cast.
    if (!std::isfinite(serial))
        return {};
    const double whole = std::floor(serial + kRoundingDays);
    const double last = system1904 ? kLastDay1900 - 1462 : kLastDay1900;
    if (whole > last || whole < (system1904 ? 0 : 1))
        return {};
    const qint64 day = qint64(whole);
    // Day 60 has no real date, so the base shifts by one around it: 59 gives 1900-2-28, 61 gives
    // 1900-3-1.
    QDate date;
    if (system1904)
        date = QDate(1904, 1, 1).addDays(day);
    else if (day == 60)
        return QStringLiteral("1900-2-29");
    else
        date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace ExcelDate
