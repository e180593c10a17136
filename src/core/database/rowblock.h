#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class RowReader;

// Rows of a result as text, in one contiguous buffer: each row is its cells
// one after another, each cell its length (7 bits a byte, the high bit set on
// every byte but the last) and then its UTF-8 bytes. A row costs its text,
// a byte or two per cell and four bytes in the table of where rows start.
// A block is filled by one thread and, once handed over, only read.
class RowBlock {
public:
    explicit RowBlock(int columnCount = 0);
    // Shared, never copied: each block is counted (blocksAlive).
    RowBlock(const RowBlock &) = delete;
    RowBlock &operator=(const RowBlock &) = delete;
    ~RowBlock();

    // How many blocks the process holds now, whoever holds them: a list
    // that is no longer shown must leave none behind.
    static qsizetype blocksAlive();

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rowStarts.size()); }
    bool isEmpty() const { return m_rowStarts.isEmpty(); }
    qsizetype byteCount() const { return m_bytes.size(); }

    // Reserves room for about `bytes` of rows, so that a block filled up to
    // that size never moves its buffer.
    void reserve(qsizetype bytes);
    // Adds the reader's current row; NULL cells read back as empty text.
    void append(const RowReader &row);
    void append(const QList<QByteArrayView> &cells);

    QByteArrayView cell(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(cell(row, column)); }

private:
    template <typename CellOf>
    void appendRow(CellOf cellOf);

    int m_columns;
    QByteArray m_bytes;
    QList<quint32> m_rowStarts;
};
