/*
 * Compares and merges spot fields by walking the kCompared table, so a field added there takes
 * part in all three functions. of() yields a list of differences, and applied() writes such a list
 * over a copy of the stored fields.
 */
#include "core/import/spotchanges.h"

#include "core/import/addeddate.h"

namespace SpotChanges {

QList<FieldChange> of(const SpotFields &stored, const SpotFields &row)
{
    QList<FieldChange> changes;
    for (const Field &f : kCompared) {
        const QString &given = row.*f.member;
        if (!given.isEmpty() && given != stored.*f.member)
            changes.append({f.field, stored.*f.member, given});
    }
    return changes;
}

SpotFields applied(const SpotFields &stored, const QList<FieldChange> &changes)
{
    SpotFields fields = stored;
    for (const FieldChange &change : changes)
        for (const Field &f : kCompared)
            if (f.field == change.field)
                fields.*f.member = change.after;
    return fields;
}

bool isStoredSpot(const StoredSpot &stored, const ImportedRow &row)
{
    for (const Field &f : kCompared)
        if (stored.fields.*f.member != row.fields.*f.member)
            return false;
    if (!row.dateGiven)
        return stored.addedDate.isEmpty();
    if (row.addedDate == stored.addedDate)
        return true;
    // Reached only when the two texts differ. Both must then be readable dates of one day; two
    // unreadable texts do not match.
    const QDate day = AddedDate::date(stored.addedDate);
    return day.isValid() && !row.dateUnreadable && day == AddedDate::date(row.addedDate);
}

} // namespace SpotChanges
