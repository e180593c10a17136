#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Compact storage for a result set read as text. Each row is one record in
// large blocks of memory: the end offsets of its cells, then the cells side
// by side as UTF-8. A million rows cost their text and a few bytes of
// bookkeeping each, with no heap string per cell and nothing copied again as
// the store grows. Blocks start small and grow to a few MiB, laid out so the
// system can back them with large pages: filling a big list then takes a
// handful of page faults rather than one per 4 KiB.
class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(RowStore &&other) noexcept;
    RowStore &operator=(RowStore &&other) noexcept;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    void reset(int columnCount);
    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rowCount; }

    // Adds one row; `cells[i]` may be null (read as empty text).
    void appendRow(const char *const *cells, const int *sizes);

    QByteArrayView utf8(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(utf8(row, column)); }
    // At most `maxUnits` UTF-16 units of a cell, decoding no more of it than
    // that needs; `cut` says whether anything was left out. Never splits a
    // surrogate pair.
    QString textPrefix(int row, int column, qsizetype maxUnits, bool *cut = nullptr) const;

    std::size_t bytesUsed() const;

    // Large blocks a store gives back are kept (up to 256 MiB) for the next
    // store; this hands them back to the system.
    static void releasePooledMemory();

private:
    struct Block {
        char *data = nullptr;
        std::size_t size = 0;
    };
    static constexpr int kRowsPerIndexChunk = 1 << 16;

    char *allocateRecord(std::size_t bytes);
    const char *record(int row) const
    {
        return m_index[std::size_t(row) / kRowsPerIndexChunk][std::size_t(row) % kRowsPerIndexChunk];
    }
    void release() noexcept;

    int m_columns = 0;
    int m_rowCount = 0;
    std::vector<Block> m_blocks;
    std::size_t m_blockUsed = 0; // bytes used in the last block
    // Where each row's record starts, in chunks that never move.
    std::vector<std::unique_ptr<const char *[]>> m_index;
};
