#pragma once

#include <QString>

namespace Settings {

// The database key: the environment setting FIDB_KEY, or the deployment's
// default when it is not set. Never logged or shown.
QString databaseKey();

// Where the map page opens: `place` in section `setting` of config.ini in the
// current folder, read afresh on every call; empty when the file or the value
// is missing.
QString mapPlace();

} // namespace Settings
