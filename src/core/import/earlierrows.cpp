/*
 * Spots rows that repeat an earlier one by comparing hashes instead of text. mark() reduces a row
 * to a key and a record of its filled fields, then either remembers it or turns it into a
 * Duplicate. Rows have to come in file order, because the first one met under a key is what later
 * ones are tried against first.
 */
#include "core/import/earlierrows.h"

namespace {

// The name and the region it goes into, whether the region exists or not.
quint64 keyOf(const ImportedRow &row)
{
    // The 0x1f between names keeps a missing path "ab", "c" apart from "a", "bc".
    const QString region = row.status == ImportStatus::MissingRegion
                               ? row.region.existingId + QChar(0x1f) + row.region.missingNames.join(QChar(0x1f))
                               : row.region.regionId;
    return quint64(qHashMulti(0, int(row.status == ImportStatus::MissingRegion), region, row.fields.name));
}

// Never 0, which stands for an empty cell.
quint32 hashOf(const QString &text)
{
    return text.isEmpty() ? 0 : quint32(qHash(text, 0)) | 1u;
}

} // namespace

EarlierRows::Earlier EarlierRows::earlierOf(const ImportedRow &row)
{
    Earlier e;
    e.number = row.number;
    for (std::size_t i = 0; i < std::size(kComparedFields); ++i)
        e.fields[i] = hashOf(row.fields.*kImportFieldMembers[int(kComparedFields[i])]);
    // addedDate holds today's date when the cell was empty, so it counts only when the row gave
    // it.
    e.fields[std::size(kComparedFields)] = row.dateGiven ? hashOf(row.addedDate) : 0;
    e.fields[std::size(kComparedFields) + 1] = row.fields.position ? hashOf(row.fields.position->text()) : 0;
    e.storedSpot = row.existingSpotId.toLongLong();
    return e;
}

bool EarlierRows::sameSpot(const Earlier &earlier, const Earlier &row)
{
    // Two known stored keys settle it alone, even where other fields differ.
    if (earlier.storedSpot != 0 && row.storedSpot != 0)
        return earlier.storedSpot == row.storedSpot;
    for (std::size_t i = 0; i < row.fields.size(); ++i)
        if (earlier.fields[i] != 0 && row.fields[i] != 0 && earlier.fields[i] != row.fields[i])
            return false;
    return true;
}

void EarlierRows::mark(ImportedRow &row)
{
    if (row.status != ImportStatus::New && row.status != ImportStatus::Duplicate
        && row.status != ImportStatus::MissingRegion)
        return;
    const quint64 key = keyOf(row);
    const Earlier self = earlierOf(row);
    const auto first = m_first.constFind(key);
    if (first == m_first.cend()) {
        m_first.insert(key, self);
        return;
    }
    // The earliest row it repeats: the first of the name, else the earliest
    // of the namesakes that followed it.
    qint64 repeated = sameSpot(*first, self) ? first->number : 0;
    // Takes the lowest row number, whatever order the hash yields: if rows 5 and 9 both match, 5
    // is named.
    for (auto it = m_more.constFind(key); repeated != first->number && it != m_more.cend() && it.key() == key; ++it)
        if (sameSpot(*it, self) && (repeated == 0 || it->number < repeated))
            repeated = it->number;
    if (repeated == 0) {
        m_more.insert(key, self);
        return;
    }
    // The row itself is not remembered, so a third repeat still points to the row that gets
    // written.
    row.status = ImportStatus::Duplicate;
    row.sameAsRow = repeated;
    row.reason.clear();
    row.existingSpotId.clear();
    row.existingFields = {};
    row.changes.clear();
}
