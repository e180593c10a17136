#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// The date a spot was added, as the directory writes it: "yyyy-m-d".
namespace AddedDate {

// The date a cell gives, when it is one: "2015-3-4", "2015-03-04",
// "2015/3/4", "2015.3.4", "2015年3月4日" and "20150304" (blanks around
// allowed) become "2015-3-4". Anything else, and days no calendar has
// (2015-2-30), give an empty text.
QString fromText(QStringView text);

// The same as a date: invalid when the text is none.
QDate date(QStringView text);

// `date` as "yyyy-m-d".
QString text(const QDate &date);

} // namespace AddedDate
