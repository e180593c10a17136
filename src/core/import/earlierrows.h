#pragma once

#include "core/import/importedrow.h"

#include <QHash>

#include <array>

// The rows of a file that would be written so far, for telling a row that
// repeats one of them: the same name in the same region (or the same region
// still to be made) and no field that both rows fill told differently. Such
// a row is a Duplicate of the earlier row and is never written a second
// time. Two rows of one name that differ in a field both fill are two spots
// (a region may hold namesakes, and its export must import back whole), and
// so are two rows that each give a different stored namesake exactly; two
// rows that come to the same stored spot never both update it.
//
// Rows are kept as hashes (the name with its region, each field), so memory
// stays small beside the file.
class EarlierRows {
public:
    // Marks `row` as a Duplicate of the earlier row it repeats, or
    // remembers it when it would be written.
    void mark(ImportedRow &row);

private:
    struct Earlier {
        qint64 number = 0;
        std::array<quint32, 9> fields{}; // the compared fields, the date, the position; 0 for an empty cell
        qint64 storedSpot = 0;           // the key of the stored spot it repeats; 0 for none
    };
    static Earlier earlierOf(const ImportedRow &row);
    static bool sameSpot(const Earlier &earlier, const Earlier &row);

    // The first row of each name and region (most are the only one), then
    // the namesakes that follow it.
    QHash<quint64, Earlier> m_first;
    QMultiHash<quint64, Earlier> m_more;
};
