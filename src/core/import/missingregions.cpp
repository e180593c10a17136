/*
 * Walks down the missing names, inserting each under the key of the one before unless this object
 * already made it, and returns the last key. With no missing names the starting key comes back
 * unchanged.
 */
#include "core/import/missingregions.h"

#include "core/directory/spotstatements.h"

MissingRegions::MissingRegions(Connection &connection)
    : m_insert(connection, SpotStatements::insertRegion()),
      m_lastKey(connection, QStringLiteral("select last_insert_rowid()"))
{
}

QString MissingRegions::create(const RegionMatch &match, qint64 &created)
{
    // Rows mostly name the region the row before named.
    if (!m_lastKeyMade.isEmpty() && match.existingId == m_lastMatch.existingId
        && match.missingNames == m_lastMatch.missingNames)
        return m_lastKeyMade;

    QString parent = match.existingId;
    for (const QString &name : match.missingNames) {
        // The separator keeps parent 1 with name "2x" apart from parent 12 with name "x".
        const QString key = parent + QChar(0x1f) + name;
        QString made = m_made.value(key);
        if (made.isEmpty()) {
            m_insert.rebind({{QStringLiteral("qy"), name},
                             {QStringLiteral("pid"), parent.isEmpty() ? QLatin1String(kTopParent) : parent}});
            m_insert.execute();
            // Read straight after the insert, since the next insert on this connection changes the
            // answer.
            m_lastKey.rebind({});
            m_lastKey.next();
            made = m_lastKey.text(0);
            m_lastKey.rebind({}); // no statement stays open until the commit
            m_made.insert(key, made);
            ++created;
        }
        parent = made;
    }
    m_lastMatch = match;
    m_lastKeyMade = parent;
    return parent;
}
