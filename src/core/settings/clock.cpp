/*
 * Hands out the fixed date while one is set, otherwise the system's; nullopt unfixes it.
 */
#include "core/settings/clock.h"

namespace Clock {

namespace {
std::optional<QDate> fixedDate;
} // namespace

QDate today()
{
    return fixedDate ? *fixedDate : QDate::currentDate();
}

void setFixedDate(std::optional<QDate> date)
{
    fixedDate = date;
}

} // namespace Clock
