#include "core/passphrase/keyprobe.h"

#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/directory/directorydatabase.h"

namespace KeyProbe {

Result check(const QString &databasePath, const QString &key)
{
    // Opening never works without a key, so an empty one is simply wrong.
    if (key.isEmpty())
        return {Verdict::WrongKey, {}};
    // Read-write, as the program opens it: a read-only connection could not
    // roll back the journal of an interrupted write and would fail instead.
    Connection connection(directoryConnectionSettings(databasePath, key));
    try {
        connection.openWithoutLog();
        return {Verdict::Opens, {}};
    } catch (const DatabaseError &error) {
        // The first read of the schema is where a wrong key shows.
        if ((error.engineCode() & 0xff) == SQLITE_NOTADB)
            return {Verdict::WrongKey, {}};
        return {DatabaseMessages::isBusy(error.engineCode()) ? Verdict::Busy : Verdict::Unusable, error.message()};
    }
}

} // namespace KeyProbe
