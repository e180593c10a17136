#include "core/database/rowset.h"

#include <QThreadPool>

#include <algorithm>

int RowSet::indexIn(const QStringList &columnNames, const QString &name)
{
    for (int i = 0; i < columnNames.size(); ++i)
        if (columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RowSet::append(std::shared_ptr<const RowBlock> block)
{
    if (!block || block->isEmpty())
        return;
    m_firstRows.push_back(m_rowCount);
    m_rowCount += block->rowCount();
    m_blocks.push_back(std::move(block));
}

QByteArrayView RowSet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    // The last block that starts at or before the row.
    const auto it = std::upper_bound(m_firstRows.begin(), m_firstRows.end(), row) - 1;
    const std::size_t block = std::size_t(it - m_firstRows.begin());
    return m_blocks[block]->cell(row - *it, column);
}

QString RowSet::textPrefix(int row, int column, qsizetype maxUnits, bool *cut) const
{
    const QByteArrayView bytes = cell(row, column);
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

void RowSet::releaseElsewhere()
{
    if (m_blocks.empty()) {
        *this = RowSet();
        return;
    }
    // The only reference to the blocks goes with the task, which drops it there.
    auto blocks = std::make_shared<std::vector<std::shared_ptr<const RowBlock>>>(std::move(m_blocks));
    *this = RowSet();
    QThreadPool::globalInstance()->start([blocks = std::move(blocks)]() mutable { blocks.reset(); });
}
