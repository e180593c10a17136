#include "app/commandline.h"

#include "app/commandlinetext.h"
#include "app/terminalunlock.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/spotlist.h"
#include "core/database/listrequest.h"
#include "core/import/encodingguess.h"
#include "core/import/importpreview.h"
#include "core/import/importwriter.h"
#include "core/settings/settings.h"
#include "core/transfer/spotexport.h"

#include <QDir>
#include <QTextStream>

#include <optional>

namespace CommandLine {

namespace {

// The key that opens the directory: the key setting, else asked on the
// terminal. Without one the reason goes to standard error.
std::optional<QString> unlockedKey(QTextStream &err)
{
    const TerminalUnlock::Result unlock = TerminalUnlock::run(DirectoryDatabase::currentPath(), Settings::databaseKey());
    if (!unlock.opened) {
        err << unlock.failure << '\n';
        return std::nullopt;
    }
    return unlock.key;
}

int exportList(const CommandLineOptions &options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const std::optional<QString> key = unlockedKey(err);
        if (!key)
            return 1;
        DirectoryDatabase database(*key);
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

// Row numbers shown for each reason on the terminal.
constexpr int kShownRowNumbers = 10;

void printReasons(QTextStream &out, const ImportReport &report)
{
    for (const ImportReport::Group &group : report.groups()) {
        if (group.outcome != ImportReport::Outcome::Skipped)
            continue;
        QStringList numbers;
        for (qint64 n : group.rowNumbers.mid(0, kShownRowNumbers))
            numbers.append(QString::number(n));
        if (group.rows > numbers.size())
            numbers.append(QStringLiteral("…"));
        out << QStringLiteral("  跳过 %1 行：%2（第 %3 行）").arg(group.rows).arg(group.reason, numbers.join(QStringLiteral(", ")))
            << '\n';
    }
}

// The encoding a CSV file is read in: the one asked for, else the one its
// bytes suggest. It is named, with any doubt about it on standard error, and
// then asked for by name so that the reading is the one named.
TextEncoding usedEncoding(const CommandLineOptions &options, QTextStream &out, QTextStream &err)
{
    const EncodingGuess guess = EncodingGuess::ofFile(options.importFile);
    const bool asked = options.encoding != TextEncoding::Auto;
    const TextEncoding used = asked ? options.encoding : guess.encoding;
    if (used == TextEncoding::Auto)
        return used; // a workbook, or ASCII alone
    out << QStringLiteral("按 %1 编码读取（%2）。")
               .arg(textEncodingName(used), asked ? QStringLiteral("--encoding 指定") : QStringLiteral("按文件内容判断"))
        << '\n';
    if (const QString doubt = guess.doubt(used); !doubt.isEmpty())
        err << doubt << QStringLiteral("可用 --encoding utf-8 或 --encoding gb18030 指定编码。") << '\n';
    return used;
}

int importFile(const CommandLineOptions &options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString file = QDir::toNativeSeparators(options.importFile);
    try {
        const std::optional<QString> key = unlockedKey(err);
        if (!key)
            return 1;
        DirectoryDatabase database(*key);
        const ImportSource source{options.importFile, usedEncoding(options, out, err), std::nullopt, 0};
        ImportChoices choices;
        choices.createMissingRegions = options.createRegions;
        if (options.dryRun) {
            const ImportPreview::Summary summary =
                ImportPreview::run(database.connection().settings(), source, choices, nullptr);
            const ImportCounts &c = summary.counts;
            out << QStringLiteral("试运行，未写入任何内容。“%1”共 %2 行：新增 %3，相同 %4，区域不存在 %5，无效 %6")
                       .arg(file)
                       .arg(c.total())
                       .arg(c.newSpots)
                       .arg(c.duplicates)
                       .arg(c.missingRegion)
                       .arg(c.invalid)
                << '\n';
            out << QStringLiteral("导入时将%1").arg(summary.wouldDo.summary()) << '\n';
            printReasons(out, summary.wouldDo);
            return 0;
        }
        const ImportReport report = ImportWriter::write(database.connection().settings(), source, choices, nullptr);
        out << QStringLiteral("已从 %1 导入：%2").arg(file, report.summary()) << '\n';
        printReasons(out, report);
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
    case Action::Import:
        return importFile(options);
    case Action::OpenWindow:
        break;
    }
    return 2;
}

} // namespace CommandLine
