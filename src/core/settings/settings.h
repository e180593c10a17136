#pragma once

#include <QString>

namespace Settings {

// The database key: the environment setting FIDB_KEY, or the deployment's
// default when it is not set or empty. It is read once, on the first call,
// and taken out of the environment then; the entry points call this first
// thing. Never logged or shown. Where it does not open the directory, the
// passphrase that does is asked for at start-up and kept by the connection
// it opens, never here.
QString databaseKey();
// The deployment's built-in key: a directory still on it is readable by
// anyone who has the program.
QString defaultDatabaseKey();
// Tests: the next call reads the environment again.
void forgetDatabaseKeyForTesting();

// Where the map page opens: `place` in section `setting` of config.ini in the
// current folder, read afresh on every call; empty when the file or the value
// is missing.
QString mapPlace();

// The map service's address with the place marked ("{place}"): `mapaddress`
// in the same section; empty when missing, and then the deployment's map is
// used.
QString mapAddressTemplate();

// How many days what is deleted stays in the recycle bin before it is
// removed for good (when the window opens the directory): `recyclebindays`
// in the same section, a whole number of days, 0 for as long as the user
// keeps it; kDefaultRecycleBinDays when missing or not such a number.
inline constexpr int kDefaultRecycleBinDays = 30;
inline constexpr int kMaxRecycleBinDays = 36500;
int recycleBinDays();

} // namespace Settings
