#pragma once

#include <QString>

namespace Settings {

// The database key: the environment setting FIDB_KEY, or the deployment's
// default when it is not set or empty. It is read once, on the first call,
// and taken out of the environment then; the entry points call this first
// thing. Never logged or shown.
QString databaseKey();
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

} // namespace Settings
