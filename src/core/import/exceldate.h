#pragma once

#include <QString>

// Dates as workbooks store them: a number of days (the fraction is the time
// of day). In the 1900 date system day 1 is 1900-1-1 and, as in the first
// spreadsheets, day 60 is 1900-2-29, a day that never was; in the 1904
// system (workbooks from old Macs) day 0 is 1904-1-1.
namespace ExcelDate {

// The date as "yyyy-m-d" ("2015-3-4"); empty when the number is no day a
// spreadsheet shows as a date (before the epoch, after 9999-12-31).
QString text(double serial, bool system1904);

} // namespace ExcelDate
