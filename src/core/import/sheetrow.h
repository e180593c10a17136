#pragma once

#include <QString>
#include <QStringList>

// One row of a spreadsheet as a reader hands it on.
struct SheetRow {
    // The row's number as a spreadsheet program shows it: 1 for the first
    // line of a CSV file (a line break inside a quoted cell does not start a
    // new row), the row's own number in a workbook.
    qint64 number = 0;
    // The cells from the first column on; a cell the file leaves out is empty.
    QStringList cells;
    // Why the row's cells cannot be taken as they stand (a CSV row with more
    // or fewer cells than the title row, a quote never closed, a row too long
    // to hold); empty when there is nothing wrong.
    QString problem;
};
