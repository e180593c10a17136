#include "core/database/rowblock.h"

#include "core/database/rowreader.h"

RowBlock::RowBlock(int columnCount) : m_columns(columnCount) {}

void RowBlock::reserve(qsizetype bytes)
{
    m_bytes.reserve(bytes);
}

void RowBlock::appendCell(QByteArrayView cell)
{
    quint32 length = quint32(cell.size());
    while (length >= 0x80) {
        m_bytes.append(char(0x80 | (length & 0x7f)));
        length >>= 7;
    }
    m_bytes.append(char(length));
    m_bytes.append(cell);
}

void RowBlock::append(const RowReader &row)
{
    m_rowStarts.append(quint32(m_bytes.size()));
    for (int c = 0; c < m_columns; ++c)
        appendCell(row.cell(c));
}

void RowBlock::append(const QList<QByteArrayView> &cells)
{
    m_rowStarts.append(quint32(m_bytes.size()));
    for (int c = 0; c < m_columns; ++c)
        appendCell(cells.value(c));
}

QByteArrayView RowBlock::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData()) + m_rowStarts[row];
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
