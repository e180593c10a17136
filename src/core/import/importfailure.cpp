/*
 * Ends an import by throwing, either with a message for the user or when the cancel flag is set; a
 * null flag never cancels.
 */
#include "core/import/importfailure.h"

#include "core/database/databaseerror.h"

namespace ImportFailure {

void raise(const QString &fileName, const QString &what)
{
    throw DatabaseError(QStringLiteral("无法导入“%1”：%2").arg(fileName, what));
}

void throwIfCancelled(const std::atomic_bool *cancel)
{
    if (cancel && cancel->load(std::memory_order_relaxed))
        throw StatementCancelled();
}

} // namespace ImportFailure
