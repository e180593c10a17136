#include "core/import/importwriter.h"

#include "core/changes/importchanges.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/database/transaction.h"
#include "core/directory/spotpositions.h"
#include "core/directory/spotstatements.h"
#include "core/directory/writerconnection.h"

#include <QHash>

namespace ImportWriter {

namespace {

// Creates the regions a file names that the directory lacks, with the region
// editor's insert, each once however many rows name it. A region at the top
// of the tree gets the parent key the shipped top-level regions carry (-1).
class MissingRegions {
public:
    MissingRegions(Connection &connection, ImportChanges *changes)
        : m_insert(connection, SpotStatements::insertRegion()),
          m_lastKey(connection, SpotStatements::lastInsertedKey(connection)), m_changes(changes)
    {
    }

    // The key of the region `match` (Missing) leads to: the names it lacks
    // are created in turn under `match.existingId`. `created` counts the
    // regions made.
    QString create(const RegionMatch &match, qint64 &created)
    {
        // Rows mostly name the region the row before named.
        if (!m_lastKeyMade.isEmpty() && match.existingId == m_lastMatch.existingId
            && match.missingNames == m_lastMatch.missingNames)
            return m_lastKeyMade;

        QString parent = match.existingId;
        for (const QString &name : match.missingNames) {
            const QString key = parent + QChar(0x1f) + name;
            QString made = m_made.value(key);
            if (made.isEmpty()) {
                const QString parentKey = parent.isEmpty() ? QStringLiteral("-1") : parent;
                m_insert.rebind({{QStringLiteral("qy"), name}, {QStringLiteral("pid"), parentKey}});
                m_insert.execute();
                m_lastKey.rebind({});
                m_lastKey.next();
                made = m_lastKey.text(0);
                m_lastKey.rebind({}); // no statement stays open until the commit
                m_made.insert(key, made);
                if (m_changes)
                    m_changes->noteRegionMade({made, parentKey, name});
                ++created;
            }
            parent = made;
        }
        m_lastMatch = match;
        m_lastKeyMade = parent;
        return parent;
    }

private:
    Statement m_insert;
    Statement m_lastKey;
    ImportChanges *m_changes;
    // Regions made so far, by parent key and name.
    QHash<QString, QString> m_made;
    RegionMatch m_lastMatch;
    QString m_lastKeyMade;
};

// The rows of one pass over the file, written as they are checked.
class RowWriter {
public:
    RowWriter(Connection &connection, const ImportChoices &choices, ImportChanges *changes)
        : m_connection(connection), m_choices(choices), m_insert(connection, SpotStatements::insertSpot()),
          m_update(connection, SpotStatements::updateSpot()), m_lastKey(connection, SpotStatements::lastInsertedKey(connection)),
          m_regions(connection, changes), m_changes(changes)
    {
    }

    void write(const ImportedRow &row)
    {
        const ImportDecision decision = ImportDecision::of(row, m_choices);
        QString regionId = row.region.regionId;
        qint64 created = 0;
        switch (decision.outcome) {
        case ImportReport::Outcome::Added:
            if (decision.createsRegion)
                regionId = m_regions.create(regionToMake(row), created);
            m_insert.rebind(SpotStatements::insertValues(regionId, row.fields.managingBody, row.fields, row.addedDate));
            m_insert.execute();
            if (m_changes || row.fields.position) {
                const QString key = newKey();
                if (m_changes)
                    m_changes->noteAdded(key.toLongLong(), regionId, row.fields, row.addedDate);
                if (row.fields.position)
                    m_positions.set(m_connection, key, row.fields.position);
            }
            break;
        case ImportReport::Outcome::Updated: {
            // Only the fields the row fills change; the name stays as stored.
            SpotFields fields = row.existingFields;
            for (const FieldChange &change : row.changes) {
                if (change.field == ImportField::Position) {
                    m_positions.set(m_connection, row.existingSpotId, row.fields.position);
                    fields.position = row.fields.position; // as the undo record has it
                } else
                    fields.*kImportFieldMembers[int(change.field)] = change.after;
            }
            m_update.rebind(SpotStatements::updateValues(row.existingSpotId, regionId, fields));
            m_update.execute();
            if (m_changes)
                m_changes->noteUpdated(row.existingSpotId, regionId, row.existingFields, fields);
            break;
        }
        case ImportReport::Outcome::Skipped:
            break;
        }
        m_report.addCreatedRegions(created);
        m_report.add(decision.outcome, row.number, decision.reason);
        if (decision.outcome != ImportReport::Outcome::Skipped)
            m_report.noteRegion(regionId);
    }

    ImportReport &report() { return m_report; }

private:
    // A region named without a path goes where the user chose.
    RegionMatch regionToMake(const ImportedRow &row) const
    {
        RegionMatch match = row.region;
        // MissingRegions starts creating under `existingId`, so this is what places the new
        // region; an empty parent puts it at the top level.
        if (row.namesBareNewRegion())
            match.existingId = m_choices.bareRegionParent;
        return match;
    }

    QString newKey()
    {
        m_lastKey.rebind({});
        m_lastKey.next();
        const QString key = m_lastKey.text(0);
        m_lastKey.rebind({}); // no statement stays open until the commit
        return key;
    }

    Connection &m_connection;
    ImportChoices m_choices;
    Statement m_insert;
    Statement m_update;
    Statement m_lastKey;
    MissingRegions m_regions;
    SpotPositions::Writer m_positions;
    ImportChanges *m_changes;
    ImportReport m_report;
};

} // namespace

ImportReport write(const ConnectionSettings &settings, const ImportSource &source, const ImportChoices &choices,
                   const std::atomic_bool *cancel, const Progress &progress, ImportChanges *changes)
{
    const std::unique_ptr<Connection> own = openWriterConnection(settings, cancel);
    Connection &connection = *own;
    // The write lock is taken at once: what is read below stays true until
    // the commit.
    Transaction transaction(connection, true);
    RowWriter writer(connection, choices, changes);
    ImportPass pass(source, connection);
    pass.run(cancel, [&writer](const ImportedRow &row) { writer.write(row); }, [&](double fraction) {
        const ImportReport &r = writer.report();
        if (progress)
            progress(r.added() + r.updated() + r.skipped(), fraction);
    });
    if (cancel && cancel->load())
        throw StoppedOnRequest();
    ImportReport report = writer.report();
    transaction.commit();
    return report;
}

} // namespace ImportWriter
