#pragma once

#include "core/database/rowblock.h"

#include <QStringList>
#include <memory>
#include <vector>

// The rows a statement returned, as blocks in the order they were read. The
// blocks never change once added, so a copy of the set (which shares them)
// can be read on another thread while this one grows.
class RowSet {
public:
    RowSet() = default;
    explicit RowSet(QStringList columnNames) : m_columnNames(std::move(columnNames)) {}

    const QStringList &columnNames() const { return m_columnNames; }
    int columnCount() const { return int(m_columnNames.size()); }
    // -1 when there is no such column (case ignored).
    int columnIndex(const QString &name) const { return indexIn(m_columnNames, name); }
    static int indexIn(const QStringList &columnNames, const QString &name);

    void append(std::shared_ptr<const RowBlock> block);
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }

    QByteArrayView cell(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(cell(row, column)); }
    // At most `maxUnits` UTF-16 units of a cell, decoding no more of it than
    // that needs; `cut` says whether anything was left out. Never splits a
    // surrogate pair.
    QString textPrefix(int row, int column, qsizetype maxUnits, bool *cut = nullptr) const;

    // Lets go of the rows on a thread of the pool: freeing a long list's
    // memory takes the system tens of milliseconds, which the window's
    // thread should not wait for. The set is empty afterwards.
    void releaseElsewhere();

private:
    QStringList m_columnNames;
    std::vector<std::shared_ptr<const RowBlock>> m_blocks;
    std::vector<int> m_firstRows; // per block: the row it starts with
    int m_rowCount = 0;
};
