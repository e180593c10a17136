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
std::optional<QString> unlockedKey(QTextStream &err, CommandLineText::Language language)
{
    const TerminalUnlock::Result unlock =
        TerminalUnlock::run(DirectoryDatabase::currentPath(), Settings::databaseKey(), language);
    if (!unlock.opened) {
        err << unlock.failure << '\n';
        return std::nullopt;
    }
    return unlock.key;
}

int exportList(const CommandLineOptions &options, CommandLineText::Language language)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const std::optional<QString> key = unlockedKey(err, language);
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
        out << CommandLineText::exported(language, result.spots, options.exportFile) << '\n';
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

void printReasons(QTextStream &out, const ImportReport &report, CommandLineText::Language language)
{
    for (const ImportReport::Group &group : report.groups()) {
        if (group.reason.isEmpty())
            continue;
        QStringList numbers;
        for (qint64 n : group.rowNumbers.mid(0, kShownRowNumbers))
            numbers.append(QString::number(n));
        if (group.rows > numbers.size())
            numbers.append(QStringLiteral("…"));
        out << CommandLineText::rowGroup(language, group.outcome, group.rows, group.reason,
                                         numbers.join(QStringLiteral(", ")))
            << '\n';
    }
}

// The encoding a CSV file is read in: the one asked for, else the one its
// bytes suggest. It is named, with any doubt about it on standard error, and
// then asked for by name so that the reading is the one named.
TextEncoding usedEncoding(const CommandLineOptions &options, CommandLineText::Language language, QTextStream &out,
                          QTextStream &err)
{
    const EncodingGuess guess = EncodingGuess::ofFile(options.importFile);
    const bool asked = options.encoding != TextEncoding::Auto;
    const TextEncoding used = asked ? options.encoding : guess.encoding;
    if (used == TextEncoding::Auto)
        return used; // a workbook, or ASCII alone
    out << CommandLineText::encodingUsed(language, textEncodingName(used), asked) << '\n';
    if (const QString doubt = guess.doubt(used); !doubt.isEmpty())
        err << doubt << CommandLineText::encodingHint(language) << '\n';
    return used;
}

int importFile(const CommandLineOptions &options, CommandLineText::Language language)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString &file = options.importFile;
    try {
        const std::optional<QString> key = unlockedKey(err, language);
        if (!key)
            return 1;
        DirectoryDatabase database(*key);
        const ImportSource source{options.importFile, usedEncoding(options, language, out, err), std::nullopt, 0};
        ImportChoices choices;
        choices.createMissingRegions = options.createRegions;
        if (options.dryRun) {
            const ImportPreview::Summary summary =
                ImportPreview::run(database.connection().settings(), source, choices, nullptr);
            out << CommandLineText::dryRun(language, file, summary.counts) << '\n';
            out << CommandLineText::wouldDo(language, summary.wouldDo) << '\n';
            printReasons(out, summary.wouldDo, language);
            return 0;
        }
        const ImportReport report = ImportWriter::write(database.connection().settings(), source, choices, nullptr);
        out << CommandLineText::imported(language, file, report) << '\n';
        printReasons(out, report, language);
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
        return exportList(options, language);
    case Action::Import:
        return importFile(options, language);
    case Action::OpenWindow:
        break;
    }
    return 2;
}

} // namespace CommandLine
