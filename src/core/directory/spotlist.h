#pragma once

#include "core/database/query.h"

class Connection;

// The list of spots the grid shows: one query whose statement each view of
// the directory replaces (the first list, a region's spots, a search), read
// in blocks as the grid scrolls until a region click switches to reading
// everything at once, which then stays on.
class SpotList {
public:
    SpotList();
    void setConnection(Connection *connection) { m_query.setConnection(connection); }

    Query &query() { return m_query; }
    const Query &query() const { return m_query; }

    // The list the main window opens with: every spot, its columns in grid order.
    void openFirstList();
    // What a region click shows.
    void listAll();
    void listByRegion(const QString &regionId);
    void listByManagingBody(const QString &regionName);
    // Spots whose name or short code contains `text`; "%" and "_" in it are
    // wildcards.
    void search(const QString &text);
    // Runs the current statement again ordered by the date a spot was added;
    // false when no open list shows that column.
    bool sortByAddTime(bool descending);

    // Runs the same statement again and keeps the current spot where it is
    // still listed.
    void refresh() { m_query.refresh(); }
    // Runs the statement again after the current row was removed: the row
    // that followed it becomes current.
    void reopenAtRow(int row);
    void first() { m_query.first(); }
    void last() { m_query.last(); }

    bool isOpen() const { return m_query.isActive(); }
    bool isEmpty() const { return m_query.isEmpty(); }
    int count() const { return m_query.recordCount(); }
    int currentRow() const { return m_query.currentRow(); }
    // A column of the current spot; throws DatabaseError when the list has
    // no such column (as when no list is open).
    QString current(const QString &column) const { return m_query.fieldByName(column); }
    // The current spot's key and name, or empty text when no list is open.
    QString currentSpotId() const;
    QString currentName() const;

    static const QString kAddTimeColumn;

private:
    Query m_query;
};
