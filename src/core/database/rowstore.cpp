#include "core/database/rowstore.h"

#include <algorithm>
#include <cstring>

void RowStore::reset(int columnCount)
{
    m_columns = columnCount;
    m_pages.clear();
    m_pageSizes.clear();
    m_pageUsed = 0;
    m_rowPlace.clear();
    m_cellEnd.clear();
    m_rowPlace.shrink_to_fit();
    m_cellEnd.shrink_to_fit();
}

void RowStore::appendRow(const char *const *cells, const int *sizes)
{
    std::size_t total = 0;
    for (int c = 0; c < m_columns; ++c)
        total += cells[c] ? std::size_t(sizes[c]) : 0;

    if (m_pages.empty() || m_pageUsed + total > m_pageSizes.back()) {
        const std::size_t size = std::max(kPageSize, total);
        m_pages.push_back(std::make_unique<char[]>(size));
        m_pageSizes.push_back(size);
        m_pageUsed = 0;
    }
    char *base = m_pages.back().get() + m_pageUsed;
    std::uint32_t end = 0;
    for (int c = 0; c < m_columns; ++c) {
        if (cells[c] && sizes[c] > 0) {
            std::memcpy(base + end, cells[c], std::size_t(sizes[c]));
            end += std::uint32_t(sizes[c]);
        }
        m_cellEnd.push_back(end);
    }
    m_rowPlace.push_back((std::uint64_t(m_pages.size() - 1) << 32) | std::uint64_t(m_pageUsed));
    m_pageUsed += total;
}

QByteArrayView RowStore::utf8(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const std::uint64_t place = m_rowPlace[std::size_t(row)];
    const char *rowStart = m_pages[std::size_t(place >> 32)].get() + (place & 0xffffffffu);
    const std::size_t cell = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
    const std::uint32_t begin = column == 0 ? 0 : m_cellEnd[cell - 1];
    return QByteArrayView(rowStart + begin, qsizetype(m_cellEnd[cell] - begin));
}

std::size_t RowStore::bytesUsed() const
{
    std::size_t bytes = m_rowPlace.capacity() * sizeof(std::uint64_t)
        + m_cellEnd.capacity() * sizeof(std::uint32_t);
    for (std::size_t s : m_pageSizes)
        bytes += s;
    return bytes;
}

QString RowStore::textPrefix(int row, int column, qsizetype maxUnits, bool *cut) const
{
    const QByteArrayView bytes = utf8(row, column);
    // A UTF-8 sequence of n bytes is never more than n UTF-16 units, and at
    // most 4 bytes give one character: 4 * maxUnits bytes hold at least
    // maxUnits units of whole characters.
    const qsizetype taken = std::min<qsizetype>(bytes.size(), maxUnits * 4);
    QString text = QString::fromUtf8(bytes.first(taken));
    const bool longer = text.size() > maxUnits || taken < bytes.size();
    if (text.size() > maxUnits) {
        qsizetype end = maxUnits;
        if (end > 0 && text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
    }
    if (cut)
        *cut = longer;
    return text;
}
