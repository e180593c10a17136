/*
 * Builds the whole table as UTF-8 bytes in memory, titles first, and converts it to a QString once
 * at the end.
 */
#include "core/transfer/tabtext.h"

#include "core/database/databaseerror.h"
#include "core/transfer/csvtext.h"

namespace TabText {

namespace {
constexpr qint64 kProgressEvery = 10000;
} // namespace

QString table(const ChosenRows &chosen, const QList<Column> &columns, const Progress &progress)
{
    QList<QByteArray> titles;
    QList<int> fieldOf;
    for (const Column &column : columns) {
        titles.append(column.title.toUtf8());
        // A negative index marks a column the list lacks; its cells are left empty below.
        fieldOf.append(chosen.rows.columnIndex(column.field));
    }
    QByteArray text = CsvText::line(QList<QByteArrayView>(titles.begin(), titles.end()), '\t');
    QList<QByteArrayView> cells(columns.size());
    qint64 done = 0;
    bool stopped = false;
    chosen.forEachRow([&](int row) {
        for (qsizetype c = 0; c < fieldOf.size(); ++c)
            cells[c] = fieldOf[c] >= 0 ? chosen.rows.cell(row, fieldOf[c]) : QByteArrayView();
        text += CsvText::line(cells, '\t');
        // Rows are counted only when there is a callback, which first runs at row 10000; a shorter
        // list never calls it.
        stopped = progress && ++done % kProgressEvery == 0 && !progress(done);
        return !stopped;
    });
    if (stopped)
        throw StoppedOnRequest();
    return QString::fromUtf8(text);
}

} // namespace TabText
