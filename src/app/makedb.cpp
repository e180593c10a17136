// Builds a keyed directory database from SQL text: the schema first, then the
// content, then the short codes of every water name. The database key is the
// program's own setting (FIDB_KEY, or its default when unset or empty). An existing file is never
// touched: the database is written beside it under a temporary name of its
// own and moved into place only when complete, and only if no file has taken
// the name meanwhile. Two runs at once for one target (two first starts of
// the launcher) therefore leave exactly one complete file: the second reports
// that it exists. The file is readable and writable by its owner alone.

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorystore.h"
#include "core/settings/settings.h"
#include "core/transfer/partialfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

void build(const QString &target, const QStringList &sqlFiles)
{
    ConnectionSettings settings = directoryConnectionSettings(target);
    settings.createIfMissing = true;
    Connection connection(settings);
    connection.open();

    connection.startTransaction();
    for (const QString &file : sqlFiles)
        connection.executeScript(readText(file));
    DirectoryStore(&connection).recomputeShortCodes();
    connection.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    Settings::databaseKey(); // read once, and out of the environment
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: tenkaro-makedb OUTPUT.db SCHEMA.sql [CONTENT.sql ...]\n";
        return 2;
    }
    const QString target = QFileInfo(args.takeFirst()).absoluteFilePath();
    const auto leftAsItIs = [&] {
        err << target << " exists; it is left as it is.\n";
        return 1;
    };
    if (QFileInfo::exists(target))
        return leftAsItIs();
    try {
        // The directory is its owner's alone to read, from the start.
        PartialFile partial(target, PartialFile::Access::OwnerOnly);
        build(partial.path(), args);
        if (!partial.moveIntoPlaceUnlessTaken())
            return leftAsItIs();
    } catch (const DatabaseError &error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
