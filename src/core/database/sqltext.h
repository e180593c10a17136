#pragma once

#include <QString>
#include <QStringList>

namespace SqlText {

// The distinct `:name` parameters of a statement, in order of first use and in
// lower case; text inside quotes and comments is skipped.
QStringList parameterNames(const QString &sql);

// The statement with its ordering line set to "ORDER BY <ordering>". A line
// that begins with "ORDER BY" (any case, leading blanks allowed) is replaced;
// otherwise the line is added at the end.
QString withOrderByLine(const QString &sql, const QString &ordering);

} // namespace SqlText
