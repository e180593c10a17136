/*
 * Sets the variable that turns the web engine's sandbox off when the effective user id is 0.
 */
#include "gui/main/webenginesandbox.h"

#include <QByteArray>
#include <QtGlobal>

namespace WebEngineSandbox {

bool mustBeOff(uid_t effectiveUser)
{
    return effectiveUser == 0;
}

void prepareFor(uid_t effectiveUser)
{
    if (mustBeOff(effectiveUser))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}

} // namespace WebEngineSandbox
