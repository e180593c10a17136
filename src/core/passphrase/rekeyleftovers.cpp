/*
 * Finds the back-ups that a change of key left beside a directory file and deletes those whose
 * spots the directory also has. sweep() lists them by name, opens the directory, starts a
 * transaction and only then reads its spot ids, so the ids stay current while the copies are
 * compared with them. A copy that fails a test goes to `kept`, which keptText() words for the
 * user.
 */
#include "core/passphrase/rekeyleftovers.h"

#include "core/database/transaction.h"
#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/database/statement.h"
#include "core/directory/directorydatabase.h"
#include "core/passphrase/keyprobe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace RekeyLeftovers {

namespace {

QSet<qint64> spotIds(Connection &connection)
{
    QSet<qint64> ids;
    Statement statement(connection, QStringLiteral("select id from fish"));
    while (statement.next())
        ids.insert(statement.text(0).toLongLong());
    return ids;
}

// Whether the copy opens with one of `keys` and every one of its spots is
// among `directoryIds`.
bool holdsNothingMore(const QString &copyPath, const QStringList &keys, const QSet<qint64> &directoryIds)
{
    for (const QString &key : keys) {
        if (KeyProbe::check(copyPath, key).verdict != KeyProbe::Verdict::Opens)
            continue;
        // The first key that opens the copy settles the answer; later ones are not tried. KeyProbe
        // has just opened it read-write, so a journal beside it is already rolled back, which this
        // read-only connection could not do.
        ConnectionSettings settings = directoryConnectionSettings(copyPath, key);
        settings.readOnly = true;
        Connection copy(settings);
        // A subset test on ids alone: a directory with 1, 2, 3 covers a copy with 1, 3 but not one
        // with 1, 4. A copy without spots is covered too.
        return directoryIds.contains(spotIds(copy));
    }
    return false;
}

// The back-ups beside `databasePath`, by name.
QStringList find(const QString &databasePath)
{
    const QFileInfo file(databasePath);
    const QRegularExpression name(QStringLiteral("^%1-before-rekey-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.db$")
                                      .arg(QRegularExpression::escape(file.completeBaseName())));
    QStringList found;
    const QDir folder = file.absoluteDir();
    for (const QString &entry : folder.entryList({file.completeBaseName() + QStringLiteral("-before-rekey-*.db")},
                                                 QDir::Files | QDir::Hidden, QDir::Name)) {
        // The wildcard above takes any text after the prefix; only the full date and time pattern
        // makes a file a candidate for deletion.
        if (name.match(entry).hasMatch())
            found.append(folder.filePath(entry));
    }
    return found;
}

} // namespace

Found sweep(const QString &databasePath, const QString &key, const QStringList &oldKeys)
{
    Found result;
    const QStringList copies = find(databasePath);
    if (copies.isEmpty())
        return result;
    QStringList keys = oldKeys;
    keys.append(key);
    keys.removeDuplicates();
    keys.removeAll(QString());
    try {
        // Held while the copies are looked at: a change of key under way
        // holds it from its back-up to its re-key, and its back-up is not a
        // leftover.
        Connection directory(directoryConnectionSettings(databasePath, key));
        const Transaction held(directory, true);
        const QSet<qint64> ids = spotIds(directory);
        for (const QString &copy : copies) {
            bool removed = false;
            try {
                // Removal is tried only after the comparison succeeds; when it fails, the copy
                // counts as kept.
                removed = holdsNothingMore(copy, keys, ids) && QFile::remove(copy);
            } catch (const DatabaseError &) {
                // Not comparable: it stays, and is named.
            }
            (removed ? result.removed : result.kept).append(copy);
        }
    } catch (const DatabaseError &error) {
        if (DatabaseMessages::isBusy(error.engineCode()))
            return {};
        // Errors from a copy are caught in the loop, so this one came from the directory itself,
        // before a copy was looked at: the whole list is kept.
        result.removed.clear();
        result.kept = copies;
    }
    return result;
}

QString keptText(const QStringList &kept)
{
    QStringList shown;
    for (const QString &path : kept)
        shown.append(QDir::toNativeSeparators(path));
    return QStringLiteral("钓场库旁有修改密钥时留下的备份，它仍使用修改前的密钥，知道那个密钥的人都能打开它：\n%1\n"
                          "其中有钓场库中没有的钓场，或者无法与钓场库比较，所以没有删除。"
                          "确认不再需要后请删除它。")
        .arg(shown.join(QLatin1Char('\n')));
}

} // namespace RekeyLeftovers
