#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Compact storage for a result set read as text: each row's cells lie side by
// side as UTF-8 in large pages, so a million rows cost their text and a few
// bytes of bookkeeping each rather than one heap string per cell.
class RowStore {
public:
    void reset(int columnCount);
    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rowPlace.size()); }

    // Adds one row; `cells[i]` may be null (read as empty text).
    void appendRow(const char *const *cells, const int *sizes);

    QByteArrayView utf8(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(utf8(row, column)); }
    // At most `maxUnits` UTF-16 units of a cell, decoding no more of it than
    // that needs; `cut` says whether anything was left out. Never splits a
    // surrogate pair.
    QString textPrefix(int row, int column, qsizetype maxUnits, bool *cut = nullptr) const;

    std::size_t bytesUsed() const;

private:
    static constexpr std::size_t kPageSize = std::size_t(1) << 20;

    int m_columns = 0;
    std::vector<std::unique_ptr<char[]>> m_pages;
    std::vector<std::size_t> m_pageSizes; // capacity of each page
    std::size_t m_pageUsed = 0;           // bytes used in the last page
    // Per row: page index (high 32 bits) and offset within the page (low 32).
    std::vector<std::uint64_t> m_rowPlace;
    // Per cell: end offset of the cell relative to its row's start.
    std::vector<std::uint32_t> m_cellEnd;
};
