#pragma once

#include "core/import/existingspots.h"
#include "core/import/importedrow.h"

#include <array>

// How an imported row compares with a stored spot of its name, field by
// field (every field but the name, the region and the date added).
namespace SpotChanges {

struct Field {
    ImportField field;
    QString SpotFields::*member;
};
inline constexpr std::array<Field, 7> kCompared = {{
    {ImportField::Scale, &SpotFields::scale},
    {ImportField::ManagingBody, &SpotFields::managingBody},
    {ImportField::Address, &SpotFields::address},
    {ImportField::Contact, &SpotFields::contact},
    {ImportField::Phone, &SpotFields::phone},
    {ImportField::FishSituation, &SpotFields::fishSituation},
    {ImportField::Remarks, &SpotFields::remarks},
}};

// The fields the row fills with something other than what is stored; an
// empty cell changes nothing.
QList<FieldChange> of(const SpotFields &stored, const SpotFields &row);

// The stored fields with the changes made: what an update writes.
SpotFields applied(const SpotFields &stored, const QList<FieldChange> &changes);

// The row gives exactly the stored spot: every field (an empty cell for an
// empty field) and the date added (the same day, however written).
bool isStoredSpot(const StoredSpot &stored, const ImportedRow &row);

} // namespace SpotChanges
