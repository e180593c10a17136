#pragma once

#include <QString>

namespace Settings {

// The database key: the environment setting FIDB_KEY, or the deployment's
// default when it is not set. Never logged or shown.
QString databaseKey();

} // namespace Settings
