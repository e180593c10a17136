#pragma once

#include <QString>

class Connection;

// The checks a copied or re-keyed directory file must pass before the
// program trusts it: the engine's integrity check and the number of spots.
namespace DirectoryCheck {

int spotCount(Connection &connection);

// Opens the file afresh with `key`, runs the engine's integrity check and
// returns the number of spots. Throws DatabaseError when the file does not
// open with the key or the check finds a fault.
int checkedSpotCount(const QString &databasePath, const QString &key);

} // namespace DirectoryCheck
