#pragma once

#include "core/database/statement.h"

// A list to read: a statement that returns rows and the values of its named
// parameters.
struct ListRequest {
    QString sql;
    SqlParams params;

    bool isEmpty() const { return sql.isEmpty(); }
    bool operator==(const ListRequest &other) const = default;
};
