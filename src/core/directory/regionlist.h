#pragma once

#include "core/database/query.h"

class Connection;

// Every region of the directory, read at once; the region tree shows it and
// its current row is the region the user has focused.
class RegionList {
public:
    RegionList();
    void setConnection(Connection *connection) { m_query.setConnection(connection); }

    Query &query() { return m_query; }

    void load();
    void refresh() { m_query.refresh(); }
    // The current region's key; throws DatabaseError when no list is open.
    QString currentId() const { return m_query.fieldByName(QStringLiteral("id")); }

private:
    Query m_query;
};
