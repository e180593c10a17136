#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <array>
#include <vector>

class SqliteApi;
struct sqlite3_stmt;

// The current row of a stepped statement as text, cell by cell: UTF-8 as the
// engine gives it, NULL as no text, and integers written out here, digit for
// digit as the engine writes them, rather than converted by the engine into
// a text it allocates for each cell.
//
// A row that came from elsewhere (a server's) is handed over cell by cell
// instead (take), and reads the same.
class RowReader {
public:
    RowReader(const SqliteApi &api, sqlite3_stmt *stmt);
    explicit RowReader(int columnCount);

    static QStringList columnNames(const SqliteApi &api, sqlite3_stmt *stmt);

    // Reads the statement's current row; what it gives stays valid until
    // the statement steps again or the next read.
    void read();
    // The row is `cells` (which must stay valid as long as it is read).
    void take(const QList<QByteArrayView> &cells);
    QByteArrayView cell(int column) const;

private:
    const SqliteApi *m_api;
    sqlite3_stmt *m_stmt;
    std::vector<const char *> m_cells;
    std::vector<int> m_sizes;
    std::vector<std::array<char, 24>> m_numbers;
    std::vector<bool> m_mayHoldIntegers;
};
