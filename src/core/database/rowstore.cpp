#include "core/database/rowstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kFirstBlock = std::size_t(64) << 10;
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kLargestBlock = std::size_t(4) << 20;

// Blocks of the largest size that lists have given back, kept for the next
// list up to a bound: a list replaced by another leaves its memory to the
// one after, which then need not be handed new memory by the system.
class BlockPool {
public:
    static constexpr std::size_t kMaxBlocks = (std::size_t(256) << 20) / kLargestBlock;

    static BlockPool &instance()
    {
        static BlockPool pool;
        return pool;
    }
    char *take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        char *block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }
    // False when the pool is full: the caller frees the block.
    bool give(char *block)
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.size() >= kMaxBlocks)
            return false;
        m_blocks.push_back(block);
        return true;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        for (char *block : m_blocks)
            std::free(block);
        m_blocks.clear();
    }

private:
    BlockPool() { m_blocks.reserve(kMaxBlocks); }
    ~BlockPool() { clear(); }

    std::mutex m_mutex;
    std::vector<char *> m_blocks;
};

// A block of `size` bytes, left uninitialised: every byte is written before
// it is read. Blocks of whole large pages are aligned to them and offered to
// the system for large pages.
char *allocateBlock(std::size_t size)
{
    if (size == kLargestBlock) {
        if (char *kept = BlockPool::instance().take())
            return kept;
    }
    const bool large = size % kLargePage == 0;
    void *p = large ? std::aligned_alloc(kLargePage, size) : std::malloc(size);
    if (!p)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (large)
        madvise(p, size, MADV_HUGEPAGE);
#endif
    return static_cast<char *>(p);
}

std::size_t alignUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

RowStore::~RowStore()
{
    release();
}

RowStore::RowStore(RowStore &&other) noexcept
    : m_columns(std::exchange(other.m_columns, 0)), m_rowCount(std::exchange(other.m_rowCount, 0)),
      m_blocks(std::move(other.m_blocks)), m_blockUsed(std::exchange(other.m_blockUsed, 0)),
      m_index(std::move(other.m_index))
{
    other.m_blocks.clear();
    other.m_index.clear();
}

RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    if (this != &other) {
        release();
        m_columns = std::exchange(other.m_columns, 0);
        m_rowCount = std::exchange(other.m_rowCount, 0);
        m_blocks = std::move(other.m_blocks);
        m_blockUsed = std::exchange(other.m_blockUsed, 0);
        m_index = std::move(other.m_index);
        other.m_blocks.clear();
        other.m_index.clear();
    }
    return *this;
}

void RowStore::releasePooledMemory()
{
    BlockPool::instance().clear();
}

void RowStore::release() noexcept
{
    for (const Block &b : m_blocks)
        if (b.size != kLargestBlock || !BlockPool::instance().give(b.data))
            std::free(b.data);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_index.clear();
    m_index.shrink_to_fit();
    m_blockUsed = 0;
    m_rowCount = 0;
}

void RowStore::reset(int columnCount)
{
    release();
    m_columns = columnCount;
}

char *RowStore::allocateRecord(std::size_t bytes)
{
    if (m_blocks.empty() || m_blockUsed + bytes > m_blocks.back().size) {
        // Each block twice the last, up to the largest; a record larger than
        // that gets a block of its own size.
        std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
        if (bytes > size)
            size = alignUp(bytes, size >= kLargePage ? kLargePage : std::size_t(4096));
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.push_back({allocateBlock(size), size});
        m_blockUsed = 0;
    }
    char *place = m_blocks.back().data + m_blockUsed;
    m_blockUsed += bytes;
    return place;
}

void RowStore::appendRow(const char *const *cells, const int *sizes)
{
    const std::size_t header = std::size_t(m_columns) * sizeof(std::uint32_t);
    std::size_t text = 0;
    for (int c = 0; c < m_columns; ++c)
        text += cells[c] && sizes[c] > 0 ? std::size_t(sizes[c]) : 0;
    // Records start at offsets the end table can be read from directly.
    const std::size_t bytes = alignUp(header + text, alignof(std::uint32_t));

    if (std::size_t(m_rowCount) % kRowsPerIndexChunk == 0) {
        m_index.reserve(m_index.size() + 1);
        m_index.push_back(std::make_unique_for_overwrite<const char *[]>(kRowsPerIndexChunk));
    }
    char *place = allocateRecord(bytes);
    auto *ends = reinterpret_cast<std::uint32_t *>(place);
    char *out = place + header;
    std::uint32_t end = 0;
    for (int c = 0; c < m_columns; ++c) {
        if (cells[c] && sizes[c] > 0) {
            std::memcpy(out + end, cells[c], std::size_t(sizes[c]));
            end += std::uint32_t(sizes[c]);
        }
        ends[c] = end;
    }
    m_index.back()[std::size_t(m_rowCount) % kRowsPerIndexChunk] = place;
    ++m_rowCount;
}

QByteArrayView RowStore::utf8(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns)
        return {};
    const char *place = record(row);
    const auto *ends = reinterpret_cast<const std::uint32_t *>(place);
    const char *text = place + std::size_t(m_columns) * sizeof(std::uint32_t);
    const std::uint32_t begin = column == 0 ? 0 : ends[column - 1];
    return QByteArrayView(text + begin, qsizetype(ends[column] - begin));
}

std::size_t RowStore::bytesUsed() const
{
    std::size_t bytes = m_index.size() * kRowsPerIndexChunk * sizeof(const char *);
    for (const Block &b : m_blocks)
        bytes += b.size;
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
