#include "app/commandline.h"

#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/spotlist.h"
#include "core/database/listrequest.h"
#include "core/transfer/spotexport.h"

#include <QDir>
#include <QTextStream>

namespace CommandLine {

bool wantsNoWindow(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--export"));
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const qsizetype exportAt = arguments.indexOf(QStringLiteral("--export"));
    const qsizetype searchAt = arguments.indexOf(QStringLiteral("--search"));
    if (exportAt + 1 >= arguments.size() || (searchAt >= 0 && searchAt + 1 >= arguments.size())) {
        err << "usage: tenkaro --export FILE [--search TEXT]\n";
        return 2;
    }
    const QString target = QDir::current().absoluteFilePath(arguments.at(exportAt + 1));
    try {
        DirectoryDatabase database;
        QString title = QStringLiteral("钓场资源");
        ListRequest list = SpotList::firstList();
        if (searchAt >= 0) {
            const QString text = arguments.at(searchAt + 1);
            list = SpotList::search(text);
            title = QStringLiteral("查询 ") + text;
        }
        const int rows = SpotExport::write(database.connection(), list, target, title);
        out << QStringLiteral("已将 %1 处钓场导出到 %2").arg(rows).arg(QDir::toNativeSeparators(target)) << '\n';
        return 0;
    } catch (const DatabaseError &error) {
        err << error.message() << '\n';
        return 1;
    }
}

} // namespace CommandLine
