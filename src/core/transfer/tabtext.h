#pragma once

#include "core/transfer/chosenrows.h"

#include <QString>
#include <functional>

// Chosen rows of a list as text that pastes into a spreadsheet as a table:
// a line of titles, then a line for each row in the list's order, the cells
// between tabs (CsvText's fields with a tab for a separator: a cell that
// holds a tab, a line break or a quote is quoted, its quotes doubled, so
// that it stays one cell; one that would read as a formula gets a "'" in
// front). Lines end in CRLF.
namespace TabText {

struct Column {
    QString title;
    // The statement's name for the column; a list without it gives empty cells.
    QString field;
};

// Called every so often with the rows done so far; false stops the text,
// which then throws StoppedOnRequest.
using Progress = std::function<bool(qint64 rowsDone)>;

QString table(const ChosenRows &chosen, const QList<Column> &columns, const Progress &progress = {});

} // namespace TabText
