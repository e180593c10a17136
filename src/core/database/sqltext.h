#pragma once

#include <QString>
#include <QStringList>

namespace SqlText {

// The statement with its ordering line set to "ORDER BY <ordering>". A line
// that begins with "ORDER BY" (any case, leading blanks allowed) is replaced;
// otherwise the line is added at the end.
QString withOrderByLine(const QString &sql, const QString &ordering);

} // namespace SqlText
