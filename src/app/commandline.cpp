#include "app/commandline.h"

#include "app/commandlinetext.h"
#include "app/terminalunlock.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/spotlist.h"
#include "core/database/listrequest.h"
#include "core/settings/settings.h"
#include "core/transfer/spotexport.h"

#include <QDir>
#include <QTextStream>

namespace CommandLine {

namespace {

int exportList(const CommandLineOptions &options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const TerminalUnlock::Result unlock = TerminalUnlock::run(DirectoryDatabase::currentPath(), Settings::databaseKey());
        if (!unlock.opened) {
            err << unlock.failure << '\n';
            return 1;
        }
        DirectoryDatabase database(unlock.key);
        QString title = QStringLiteral("钓场资源");
        ListRequest list = SpotList::firstList();
        if (options.search) {
            list = SpotList::search(*options.search);
            title = QStringLiteral("查询 ") + *options.search;
        }
        const SpotExport::Result result = SpotExport::write(database.connection(), list, options.exportFile, title);
        out << QStringLiteral("已将 %1 处钓场导出到 %2").arg(result.spots).arg(QDir::toNativeSeparators(options.exportFile))
            << '\n';
        if (const QString notice = result.notice(); !notice.isEmpty())
            err << notice << '\n';
        return 0;
    } catch (const DatabaseError &error) {
        err << error.message() << '\n';
        return 1;
    }
}

} // namespace

QString callerFolder()
{
    const QString reported = qEnvironmentVariable("TENKARO_CALLER_DIR");
    qunsetenv("TENKARO_CALLER_DIR");
    return !reported.isEmpty() && QDir::isAbsolutePath(reported) ? reported : QDir::currentPath();
}

int answer(const CommandLineOptions &options)
{
    using Action = CommandLineOptions::Action;
    const auto language = CommandLineText::languageOf(QProcessEnvironment::systemEnvironment());
    switch (options.action) {
    case Action::ShowHelp:
        QTextStream(stdout) << CommandLineText::help(language);
        return 0;
    case Action::ShowVersion:
        QTextStream(stdout) << CommandLineText::version();
        return 0;
    case Action::Refuse:
        QTextStream(stderr) << CommandLineText::refusal(language, options);
        return 2;
    case Action::Export:
        return exportList(options);
    case Action::OpenWindow:
        break;
    }
    return 2;
}

} // namespace CommandLine
