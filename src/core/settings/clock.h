#pragma once

#include <QDate>
#include <optional>

// The local date, with a way for tests to fix it.
namespace Clock {

QDate today();
void setFixedDate(std::optional<QDate> date);

} // namespace Clock
