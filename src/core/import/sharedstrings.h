#pragma once

#include <QString>

#include <vector>

class XlsxPart;

// A workbook's shared-string table: the texts that cells of type "s" give by
// number. Each entry is the text of its plain <t> or of its rich-text runs
// put together (phonetic guides are left out).
//
// The table is held whole, so its size is capped: kMaxUnits counts every
// character and two more for each entry (what the entry's end offset costs).
// All text lives in fixed blocks, so memory is the table's size, not twice it.
class SharedStrings {
public:
    static constexpr qint64 kMaxUnits = 64 * 1024 * 1024;
    static constexpr qsizetype kBlockCharacters = 1024 * 1024;

    // Reads the <sst> part; throws through the part when it is broken or
    // larger than the cap.
    void load(XlsxPart &part);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The entry's text; `ok` is false for a number outside the table.
    QString at(qsizetype index, bool *ok = nullptr) const;

private:
    void add(const QString &text, XlsxPart &part);
    [[noreturn]] static void tooLarge(XlsxPart &part);

    std::vector<QString> m_blocks;
    std::vector<quint32> m_ends; // end of each entry in the joined text
    qint64 m_units = 0;
};
