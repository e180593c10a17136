/*
 * Carries out a command-line request without a window and returns its exit status: 0 when done, 1
 * when the directory could not be reached or worked on, 2 for refused options. Export, import and
 * table creation first settle the connection settings, through a server sign-in or a key for the
 * local file. A database object made from those settings then goes to the method that does the
 * work. Results go to standard output, while refusals, errors and doubts go to standard error.
 */
#include "app/commandline.h"

#include "app/commandlinetext.h"
#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/spotlist.h"
#include "core/import/encodingguess.h"
#include "core/import/importpreview.h"
#include "core/import/importwriter.h"
#include "core/passphrase/keyprobe.h"
#include "core/passphrase/terminalpassphrase.h"
#include "core/passphrase/unlockattempts.h"
#include "core/directory/serverdirectory.h"
#include "core/server/servererror.h"
#include "core/server/serversignin.h"
#include "core/settings/settings.h"
#include "core/transfer/spotexport.h"

#include <QDir>

namespace {

// Row numbers shown for each reason on the terminal.
constexpr int kShownRowNumbers = 10;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString CommandLine::callerFolder()
{
    const QString reported = qEnvironmentVariable("TENKARO_CALLER_DIR");
    // Removed once read, so child processes do not inherit it, and a second call in this process
    // answers with the current folder.
    qunsetenv("TENKARO_CALLER_DIR");
    // Only an absolute path is accepted: "/home/club" is returned as it stands, while "club" or an
    // empty value gives the current folder.
    return !reported.isEmpty() && QDir::isAbsolutePath(reported) ? reported : QDir::currentPath();
}

int CommandLine::answer(const CommandLineOptions &options)
{
    using Action = CommandLineOptions::Action;
    // The language is set before any branch below produces text.
    CommandLineText::useLanguage(CommandLineText::languageOf(QProcessEnvironment::systemEnvironment()));
    CommandLine commandLine(options);
    switch (options.action) {
    case Action::ShowHelp:
        commandLine.m_out << CommandLineText::help();
        return 0;
    case Action::ShowVersion:
        commandLine.m_out << CommandLineText::version();
        return 0;
    case Action::Refuse:
        commandLine.m_err << CommandLineText::refusal(options);
        return 2;
    case Action::Export:
    case Action::Import:
    case Action::Create:
        try {
            // Without settings the reason has already been written to standard error, so only the
            // status is left to give.
            std::optional<ConnectionSettings> settings = commandLine.directorySettings();
            if (!settings)
                return 1;
            // The settings are moved out here and must not be read afterwards.
            DirectoryDatabase database(std::move(*settings));
            switch (options.action) {
            case Action::Export:
                return commandLine.exportList(database);
            case Action::Import:
                return commandLine.importFile(database);
            // Only Create gets here, as the outer cases admit no other action.
            default:
                return commandLine.createTables(database);
            }
        } catch (const DatabaseError &error) {
            commandLine.m_err << error.message() << '\n';
            return 1;
        }
    // Opening the window is not done here; the request ends with status 2 and no message.
    case Action::OpenWindow:
        break;
    }
    return 2;
}

// A server address takes precedence: when one is given, the local file's key is neither probed nor
// asked for.
std::optional<ConnectionSettings> CommandLine::directorySettings()
{
    if (m_options.server)
        return serverSettings();
    const std::optional<QString> key = unlockedKey();
    if (!key)
        return std::nullopt;
    return directoryConnectionSettings(DirectoryDatabase::currentPath(), *key);
}

std::optional<ConnectionSettings> CommandLine::serverSettings()
{
    const ServerAddress &address = *m_options.server;
    // The prompt can only tell the sign-in that no password came, so the reason is kept here for
    // the handler below. It starts as Read so that a failure before any question is not mistaken
    // for a missing terminal.
    TerminalPassphrase::Status lastStatus = TerminalPassphrase::Status::Read;
    const PasswordPrompt prompt = [&](const PasswordRequest &request) -> std::optional<QString> {
        QString text = tr("服务器上的钓场库 %1 的密码：").arg(request.address);
        if (request.previousRefused)
            text = tr("密码不正确。") + QLatin1Char('\n') + text;
        const TerminalPassphrase::Result asked = TerminalPassphrase::ask(text);
        lastStatus = asked.status;
        if (asked.status != TerminalPassphrase::Status::Read)
            return std::nullopt;
        return asked.passphrase;
    };
    ConnectionSettings settings;
    settings.server = address;
    try {
        settings.credentials = ServerSignIn::signIn(address, prompt).credentials;
    } catch (const ServerError &error) {
        // Only this combination gets the hint about the password file: a password is needed and
        // the prompt found no terminal. Any other failure is thrown on to the caller.
        if (error.problem() != ServerProblem::PasswordNeeded || lastStatus != TerminalPassphrase::Status::NoTerminal)
            throw;
        m_err << tr("服务器上的钓场库 %1 要求输入密码，又没有终端可以询问。请把密码写在 ~/.pgpass 文件中。")
                     .arg(address.shown())
              << '\n';
        return std::nullopt;
    }
    return settings;
}

int CommandLine::createTables(DirectoryDatabase &database)
{
    ServerDirectory::create(database.connection());
    // The statements are printed for the administrator, not run. Editors need USAGE on the
    // sequences besides INSERT, because PostgreSQL checks it when a new row draws its number from
    // one.
    m_out << tr("已在服务器上的数据库 %1 中建立钓场库的表。").arg(database.connection().settings().shownName()) << '\n'
          << tr("请以数据库管理员的身份为会员授权，例如：") << '\n'
          << "  CREATE ROLE tenkaro_editors NOLOGIN;\n"
             "  GRANT SELECT, INSERT, UPDATE, DELETE ON qy, fish, fish_bin, qy_bin TO tenkaro_editors;\n"
             "  GRANT USAGE ON SEQUENCE qy_id_seq, fish_id_seq, fish_bin_bin_id_seq, qy_bin_bin_id_seq TO tenkaro_editors;\n"
             "  CREATE ROLE tenkaro_readers NOLOGIN;\n"
             "  GRANT SELECT ON qy, fish TO tenkaro_readers;\n"
          << tr("  GRANT tenkaro_editors TO 会员的用户名;    -- 可以修改") << '\n'
          << tr("  GRANT tenkaro_readers TO 会员的用户名;    -- 只能查看") << '\n';
    return 0;
}

// Tries the configured key first and asks on the terminal only if the probe calls it wrong. A
// returned key is no proof that the file opens: for a missing or unusable file the configured key
// is returned too, and the error comes later.
std::optional<QString> CommandLine::unlockedKey()
{
    const auto failed = [this](const QString &why) -> std::optional<QString> {
        m_err << why << '\n';
        return std::nullopt;
    };
    const QString databasePath = DirectoryDatabase::currentPath();
    const QString configuredKey = Settings::databaseKey();
    const KeyProbe::Result configured = KeyProbe::check(databasePath, configuredKey);
    // Busy is not treated as a wrong key: it ends with the probe's message and no question is
    // asked.
    if (configured.verdict == KeyProbe::Verdict::Busy)
        return failed(configured.message);
    // For a missing or unusable file the key setting: opening the file says what is wrong.
    if (configured.verdict != KeyProbe::Verdict::WrongKey)
        return configuredKey;

    TerminalPassphrase::Status lastStatus = TerminalPassphrase::Status::Read;
    const UnlockAttempts::Result unlocked = UnlockAttempts::run(
        [&](const UnlockAttempts::Question &question) -> std::optional<UnlockAttempts::Answer> {
            QString prompt = tr("钓场库 %1 的密钥：").arg(shown(databasePath));
            if (question.previousWasWrong)
                prompt = tr("密钥不正确，还可以再试 %1 次。").arg(question.triesLeft) + QLatin1Char('\n') + prompt;
            const TerminalPassphrase::Result asked = TerminalPassphrase::ask(prompt);
            // Returning nothing below gives no reason, so the status is kept for the switch that
            // words the failure.
            lastStatus = asked.status;
            if (asked.status != TerminalPassphrase::Status::Read)
                return std::nullopt;
            return UnlockAttempts::Answer{asked.passphrase, false};
        },
        [&](const QString &passphrase) { return KeyProbe::check(databasePath, passphrase); });

    switch (unlocked.outcome) {
    case UnlockAttempts::Outcome::Unlocked:
        return unlocked.passphrase;
    case UnlockAttempts::Outcome::TooManyTries:
        return failed(tr("三次输入的密钥都打不开钓场库 %1，没有导出。").arg(shown(databasePath)));
    case UnlockAttempts::Outcome::Busy:
        return failed(unlocked.message);
    case UnlockAttempts::Outcome::Unusable:
        // The file changed meanwhile; opening it says what is wrong.
        return configuredKey;
    // The one outcome that goes on past this switch, because its message depends on how the last
    // terminal question ended.
    case UnlockAttempts::Outcome::Cancelled:
        break;
    }
    switch (lastStatus) {
    case TerminalPassphrase::Status::NoTerminal:
        return failed(tr("FIDB_KEY 中的密钥（未设置时为默认密钥）打不开钓场库 %1，又没有终端可以询问密钥。"
                         "请在环境变量 FIDB_KEY 中给出钓场库的密钥。")
                          .arg(shown(databasePath)));
    case TerminalPassphrase::Status::EndOfInput:
        return failed(tr("没有输入密钥，没有导出。"));
    default:
        return failed(tr("无法在终端上读取密钥，没有导出。"));
    }
}

int CommandLine::exportList(DirectoryDatabase &database)
{
    QString title = QStringLiteral("钓场资源");
    // The whole first list is the default; a search replaces both the list and the title, so
    // searching for "鲫鱼" gives the title "查询 鲫鱼".
    ListRequest list = SpotList::firstList();
    if (m_options.search) {
        list = SpotList::search(*m_options.search);
        title = QStringLiteral("查询 ") + *m_options.search;
    }
    const SpotExport::Result result = SpotExport::write(database.connection(), list, m_options.exportFile, title);
    m_out << tr("已将 %1 处钓场导出到 %2").arg(result.spots).arg(shown(m_options.exportFile)) << '\n';
    // A notice does not make the export a failure: the status stays 0, and standard error keeps it
    // apart from the result line.
    if (const QString notice = result.notice(); !notice.isEmpty())
        m_err << notice << '\n';
    return 0;
}

void CommandLine::printReasons(const ImportReport &report)
{
    for (const ImportReport::Group &group : report.groups()) {
        if (group.reason.isEmpty())
            continue;
        QStringList numbers;
        for (qint64 n : group.rowNumbers.mid(0, kShownRowNumbers))
            numbers.append(QString::number(n));
        // The group's row count is compared with the numbers listed, at most ten: a group of 12
        // rows ends in "…", while one of 10 with all its numbers listed does not.
        if (group.rows > numbers.size())
            numbers.append(QStringLiteral("…"));
        // The reason and the numbers go in through one arg call, which fills both places in a
        // single pass. With chained calls a "%4" inside a reason would be taken for a place to
        // fill.
        m_out << tr("  %1 %2 行：%3（第 %4 行）")
                     .arg(ImportReport::outcomeName(group.outcome))
                     .arg(group.rows)
                     .arg(group.reason, numbers.join(QStringLiteral(", ")))
              << '\n';
    }
}

// The encoding a CSV file is read in: the one asked for, else the one its
// bytes suggest. It is named, with any doubt about it on standard error, and
// then asked for by name so that the reading is the one named.
TextEncoding CommandLine::usedEncoding()
{
    // The guess is made even when an encoding was asked for, since it also supplies the doubt
    // about that choice.
    const EncodingGuess guess = EncodingGuess::ofFile(m_options.importFile);
    const bool asked = m_options.encoding != TextEncoding::Auto;
    const TextEncoding used = asked ? m_options.encoding : guess.encoding;
    if (used == TextEncoding::Auto)
        return used; // a workbook, or ASCII alone
    m_out << tr("按 %1 编码读取（%2）。").arg(textEncodingName(used), asked ? tr("--encoding 指定") : tr("按文件内容判断"))
          << '\n';
    if (const QString doubt = guess.doubt(used); !doubt.isEmpty())
        m_err << doubt << tr("可用 --encoding utf-8 或 --encoding gb18030 指定编码。") << '\n';
    return used;
}

int CommandLine::importFile(DirectoryDatabase &database)
{
    // The encoding is settled before the branch, so a dry run and a real import read the file the
    // same way and both name the encoding first.
    const ImportSource source{m_options.importFile, usedEncoding(), std::nullopt, 0};
    const ImportChoices choices{.createMissingRegions = m_options.createRegions};
    if (m_options.dryRun) {
        const ImportPreview::Summary summary =
            ImportPreview::run(database.connection().settings(), source, choices, nullptr);
        const ImportCounts &c = summary.counts;
        // The file's name goes in last, so that a "%" in it stays as it is.
        m_out << tr("试运行，未写入任何内容。“%6”共 %1 行：新增 %2，相同 %3，区域不存在 %4，无效 %5")
                     .arg(c.total())
                     .arg(c.newSpots)
                     .arg(c.duplicates)
                     .arg(c.missingRegion)
                     .arg(c.invalid)
                     .arg(shown(m_options.importFile))
              << (c.notSpots > 0 ? tr("，不是钓场 %1").arg(c.notSpots) : QString()) << '\n';
        // The counts above say what the rows are; this line says what an import with the same
        // choices would do with them. Only the sentence differs from a real import's report, so
        // printReasons serves both.
        m_out << summary.wouldDo.summary(
                     QT_TRANSLATE_NOOP("ImportReport", "导入时将新增 %1 处，更新 %2 处，跳过 %3 处"))
              << '\n';
        printReasons(summary.wouldDo);
        return 0;
    }
    const ImportReport report = ImportWriter::write(database.connection().settings(), source, choices, nullptr);
    // Both texts are filled in by one call, so a "%2" in the file's name stays as it is.
    m_out << tr("已从 %1 导入：%2").arg(shown(m_options.importFile), report.summary()) << '\n';
    printReasons(report);
    // Rows listed with a reason do not change the status: an import that ran to its end returns 0.
    return 0;
}
