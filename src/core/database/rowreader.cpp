/*
 * Presents one row as cell pointers and sizes, which cell hands out as views. The statement
 * constructor decides once per column whether integers are possible, and read relies on that for
 * every row. A reader built from a column count has no statement and is filled by take instead.
 * Text is not copied either way; integers are written into the reader's own buffers.
 */
#include "core/database/rowreader.h"

#include "core/database/sqliteapi.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>

RowReader::RowReader(int columnCount) : m_api(nullptr), m_stmt(nullptr)
{
    m_cells.resize(std::size_t(std::max(columnCount, 0)));
    m_sizes.resize(m_cells.size());
}

void RowReader::take(const QList<QByteArrayView> &cells)
{
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        // Past the end of a short list this is an empty view, so nothing of the previous row
        // remains.
        const QByteArrayView cell = cells.value(qsizetype(c));
        m_cells[c] = cell.data();
        m_sizes[c] = int(cell.size());
    }
}

RowReader::RowReader(const SqliteApi &api, sqlite3_stmt *stmt) : m_api(&api), m_stmt(stmt)
{
    const std::size_t columns = std::size_t(std::max(api.column_count(stmt), 0));
    m_cells.resize(columns);
    m_sizes.resize(columns);
    m_numbers.resize(columns);
    // Only columns declared as integers (or as nothing, like expressions) are
    // asked for their type: a text column's numbers are stored as text.
    m_mayHoldIntegers.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        const char *declared = api.column_decltype ? api.column_decltype(stmt, int(c)) : nullptr;
        // A substring match, so BIGINT counts too; a needless match only costs the type check in
        // read.
        m_mayHoldIntegers[c] = !declared || QByteArray(declared).toUpper().contains("INT");
    }
}

QStringList RowReader::columnNames(const SqliteApi &api, sqlite3_stmt *stmt)
{
    QStringList names;
    for (int c = 0; c < api.column_count(stmt); ++c)
        names.append(QString::fromUtf8(api.column_name(stmt, c)));
    return names;
}

void RowReader::read()
{
    for (std::size_t c = 0; c < m_numbers.size(); ++c) {
        const int column = int(c);
        if (m_mayHoldIntegers[c] && m_api->column_type(m_stmt, column) == SQLITE_INTEGER) {
            char *digits = m_numbers[c].data();
            // The longest 64-bit integer has 20 characters with its sign, so the 24-byte buffer
            // always suffices.
            const auto written = std::to_chars(digits, digits + m_numbers[c].size(), m_api->column_int64(m_stmt, column));
            m_cells[c] = digits;
            m_sizes[c] = int(written.ptr - digits);
        } else {
            // The text is asked for before its size, since column_text may convert the value and
            // column_bytes then counts the converted bytes.
            m_cells[c] = reinterpret_cast<const char *>(m_api->column_text(m_stmt, column));
            m_sizes[c] = m_api->column_bytes(m_stmt, column);
        }
    }
}

QByteArrayView RowReader::cell(int column) const
{
    const char *text = m_cells[std::size_t(column)];
    return text ? QByteArrayView(text, m_sizes[std::size_t(column)]) : QByteArrayView("");
}
