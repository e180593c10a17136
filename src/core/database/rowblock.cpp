/*
 * Packs rows into one growing byte buffer and finds cells in it again. Both append overloads go
 * through appendRow, which measures a row, grows the buffer once and then writes. Only row starts
 * are indexed, so cell walks a row from its first cell, reading lengths until it reaches the
 * column.
 */
#include "core/database/rowblock.h"

#include "core/database/rowreader.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<qsizetype> g_blocksAlive{0};
} // namespace

RowBlock::RowBlock(int columnCount) : m_columns(columnCount)
{
    ++g_blocksAlive;
}

RowBlock::~RowBlock()
{
    --g_blocksAlive;
}

qsizetype RowBlock::blocksAlive()
{
    return g_blocksAlive.load();
}

void RowBlock::reserve(qsizetype bytes)
{
    m_bytes.reserve(bytes);
}

namespace {
// Bytes that a cell's length takes.
qsizetype lengthBytes(quint32 length)
{
    qsizetype bytes = 1;
    // 127 takes one byte, 300 two. The count must match what writeCell emits, because appendRow
    // sizes the buffer from it.
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

char *writeCell(char *out, QByteArrayView cell)
{
    quint32 length = quint32(cell.size());
    // Low seven bits go first: 300 becomes 0xAC 0x02.
    for (; length >= 0x80; length >>= 7)
        *out++ = char(0x80 | (length & 0x7f));
    *out++ = char(length);
    if (!cell.isEmpty())
        std::memcpy(out, cell.data(), std::size_t(cell.size()));
    return out + cell.size();
}
} // namespace

// Calls cellOf twice per column, to measure and to write, so both calls must return the same cell.
template <typename CellOf>
void RowBlock::appendRow(CellOf cellOf)
{
    qsizetype bytes = 0;
    for (int c = 0; c < m_columns; ++c) {
        const qsizetype size = cellOf(c).size();
        bytes += lengthBytes(quint32(size)) + size;
    }
    const qsizetype start = m_bytes.size();
    m_rowStarts.append(quint32(start));
    // One resize a row; the buffer grows geometrically, and not at all up to
    // what was reserved.
    m_bytes.resize(start + bytes);
    char *out = m_bytes.data() + start;
    for (int c = 0; c < m_columns; ++c)
        out = writeCell(out, cellOf(c));
}

void RowBlock::append(const RowReader &row)
{
    appendRow([&row](int c) { return row.cell(c); });
}

void RowBlock::append(const QList<QByteArrayView> &cells)
{
    // value() gives an empty view past the list's end, so a short list is padded with empty cells.
    appendRow([&cells](int c) { return cells.value(c); });
}

QByteArrayView RowBlock::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData()) + m_rowStarts[row];
    // Has no end condition of its own: the column check above guarantees the return.
    for (int c = 0;; ++c) {
        quint32 length = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = *p++;
            length |= quint32(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        if (c == column)
            return QByteArrayView(reinterpret_cast<const char *>(p), qsizetype(length));
        p += length;
    }
}
