#pragma once

#include <QString>
#include <QStringList>

// Rows of a spreadsheet that are no spot though they sit among the spots: a
// total ("合计", "总计", "小计", "共计" with numbers beside it at most) and a
// note below the table (one cell, "注：……", "制表人：……"). Such a row is
// told by its cells alone, whether or not it has as many as the titles.
namespace NonSpotRow {

// Why the row is no spot; empty when it may be one.
QString reasonFor(const QStringList &cells);

QString totalMessage();
QString noteMessage();

} // namespace NonSpotRow
