/*
 * Tests how command lines are read and answered, first by calling CommandLineOptions::parse() and
 * CommandLineText directly with tables of arguments, then by running the built program as a child
 * process. The process tests run it in a temporary folder, mostly one with a small directory, and
 * judge it by exit status, both output streams and the files it leaves. Status 0 means done, 1
 * that the work failed, and 2 that the command line was refused. The language of the messages is
 * chosen from the locale variables, so tests that compare wording pass a locale.
 */
#include "app/commandlineoptions.h"
#include "app/commandlinetext.h"
#include "core/import/sheetreader.h"
#include "core/import/sheetrow.h"
#include "core/transfer/transfertarget.h"
#include "support/fixture.h"
#include "support/processrun.h"
#include "support/testmain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using Action = CommandLineOptions::Action;
using Problem = CommandLineOptions::Problem;
// Both enumerations are columns of the parsing tables, and QTest moves column values through
// QVariant.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Problem)

namespace {

// The folder that parse() puts before a relative file name. The two are joined as text and not
// tidied: "./-o.csv" is expected as "/home/angler/work/./-o.csv".
const QString kCaller = QStringLiteral("/home/angler/work");

// Hidden files are listed because the export's partial files begin with a dot and would otherwise
// go unnoticed. Folders are left out, and sorting by name lets a test compare the whole list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the program says to a refused command line, in `language`.
QString refusalIn(CommandLineText::Language language, const CommandLineOptions &options)
{
    // refusal() is not told a language; it uses the one set here, which stays set for later calls.
    // Setting it before each refusal keeps one table row from depending on the row before.
    CommandLineText::useLanguage(language);
    return CommandLineText::refusal(options);
}

} // namespace

class TestCommandLine : public TenkaroTest {
    Q_OBJECT
private slots:
    void parsing_data()
    {
        // The stream order in the two helpers below must follow the order of these columns, since
        // QTest matches values to columns by position.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("exportFile");
        QTest::addColumn<QString>("search"); // "<none>" when there is none
        QTest::addColumn<QString>("refusal"); // the first line said, in English

        auto row = [&](const char *name, const QStringList &arguments, Action action, Problem problem,
                       const QString &file = QString(), const QString &search = QStringLiteral("<none>")) {
            QTest::newRow(name) << arguments << action << problem << file << search << QString();
        };
        row("nothing: the window", {}, Action::OpenWindow, Problem::None);
        row("export, relative to the caller", {"--export", "o.csv"}, Action::Export, Problem::None, kCaller + "/o.csv");
        row("export, absolute", {"--export", "/tmp/x.xlsx"}, Action::Export, Problem::None, "/tmp/x.xlsx");
        row("search after export", {"--export", "o.csv", "--search", "塘"}, Action::Export, Problem::None,
            kCaller + "/o.csv", "塘");
        row("search before export", {"--search", "塘", "--export", "o.csv"}, Action::Export, Problem::None,
            kCaller + "/o.csv", "塘");
        // An empty search is a search that was given, so the option holds "" and not nothing. An
        // empty file name is refused further down.
        row("empty search finds everything", {"--export", "o.csv", "--search", ""}, Action::Export, Problem::None,
            kCaller + "/o.csv", "");
        // What follows "=" is taken as it stands, even when it looks like an option. This is the
        // way to name a file "-o.csv" or to search for "--export"; as separate arguments both are
        // refused.
        row("value after =", {"--export=-o.csv", "--search=--export"}, Action::Export, Problem::None,
            kCaller + "/-o.csv", "--export");
        // The leading dot is enough to make this a plain value, since the rule looks at the first
        // character.
        row("a file that only looks odd", {"--export", "./-o.csv"}, Action::Export, Problem::None, kCaller + "/./-o.csv");
        row("--help", {"--help"}, Action::ShowHelp, Problem::None);
        row("-h", {"-h"}, Action::ShowHelp, Problem::None);
        // Help wins over work that is otherwise correctly asked for. It does not excuse a mistake:
        // "--help --bogus" below is still refused.
        row("help wins over export", {"--export", "o.csv", "--help"}, Action::ShowHelp, Problem::None);
        row("--version", {"--version"}, Action::ShowVersion, Problem::None);
        row("-V", {"-V"}, Action::ShowVersion, Problem::None);
        row("a server's window", {"--server", "postgresql://alice@club.example/fish"}, Action::OpenWindow, Problem::None);
        row("a server's list", {"--server=postgresql://alice@club.example/fish", "--export", "o.csv"}, Action::Export,
            Problem::None, kCaller + "/o.csv");
        // The server may also be given as "key=value" pairs instead of a URL, and --create may
        // stand before the --server it needs.
        row("a server's tables made", {"--create", "--server", "host=club.example dbname=fish"}, Action::Create,
            Problem::None);

        // Each refusal with the line that says what is wrong.
        auto refused = [&](const char *name, const QStringList &arguments, Problem problem, const QString &says) {
            // A refused line is expected to carry no file and no search, even when a good
            // "--export o.csv" came before the mistake. Code that looks at the options after a
            // refusal therefore finds nothing to act on.
            QTest::newRow(name) << arguments << Action::Refuse << problem << QString() << QStringLiteral("<none>")
                                << QStringLiteral("tenkaro: ") + says;
        };
        // The next argument exists, so this is not a missing value. Taking it would write a file
        // called "--search", and the message shows the "=" form for those who mean that.
        refused("export's value is an option", {"--export", "--search", "塘"}, Problem::ValueLooksLikeOption,
                "the value of '--export' may not begin with '-': '--search' (write --export=--search if that is meant)");
        refused("search's value is an option", {"--search", "--export", "o.csv"}, Problem::ValueLooksLikeOption,
                "the value of '--search' may not begin with '-': '--export' (write --search=--export if that is meant)");
        refused("value is -", {"--export", "-"}, Problem::ValueLooksLikeOption,
                "the value of '--export' may not begin with '-': '-' (write --export=- if that is meant)");
        refused("value is -x", {"--export", "-x.csv"}, Problem::ValueLooksLikeOption,
                "the value of '--export' may not begin with '-': '-x.csv' (write --export=-x.csv if that is meant)");
        refused("export without a value", {"--export"}, Problem::MissingValue, "option '--export' needs a value");
        refused("search without a value", {"--export", "o.csv", "--search"}, Problem::MissingValue,
                "option '--search' needs a value");
        // Two things are wrong here, no value and no --export. The missing value is the one
        // reported.
        refused("search alone without a value", {"--search"}, Problem::MissingValue,
                "option '--search' needs a value");
        refused("empty file", {"--export", ""}, Problem::EmptyValue, "the value of '--export' may not be empty");
        refused("empty file after =", {"--export="}, Problem::EmptyValue, "the value of '--export' may not be empty");
        refused("unknown long option", {"--bogus"}, Problem::UnknownOption, "unknown option '--bogus'");
        refused("unknown short option", {"-x"}, Problem::UnknownOption, "unknown option '-x'");
        // Qt applications commonly accept -platform themselves. Here it is refused like other
        // unknown options, so it must reach parse() and not be taken out beforehand.
        refused("Qt's own options are not taken", {"-platform", "offscreen"}, Problem::UnknownOption,
                "unknown option '-platform'");
        refused("single dash long option", {"-export", "o.csv"}, Problem::UnknownOption, "unknown option '-export'");
        // Many programs use "--" to end their options; here it is unknown. A lone "-" is treated
        // differently, as a stray argument, unless it stands where a value is expected.
        refused("-- is no option here", {"--"}, Problem::UnknownOption, "unknown option '--'");
        refused("unknown after a good export", {"--export", "o.csv", "--bogus"}, Problem::UnknownOption,
                "unknown option '--bogus'");
        refused("unknown with help", {"--help", "--bogus"}, Problem::UnknownOption, "unknown option '--bogus'");
        // An unknown option is quoted whole, with its "=1". Known options are quoted by name
        // alone, as "--help=all" shows.
        refused("unknown with a value", {"--bogus=1"}, Problem::UnknownOption, "unknown option '--bogus=1'");
        refused("stray argument", {"fidb.db"}, Problem::UnexpectedArgument, "unexpected argument 'fidb.db'");
        refused("stray -", {"-"}, Problem::UnexpectedArgument, "unexpected argument '-'");
        refused("stray after export", {"--export", "o.csv", "extra"}, Problem::UnexpectedArgument,
                "unexpected argument 'extra'");
        refused("export twice", {"--export", "a.csv", "--export", "b.csv"}, Problem::RepeatedOption,
                "option '--export' is given more than once");
        // The two ways of writing a value count as the same option, so "--search a" followed by
        // "--search=b" is a repetition.
        refused("search twice", {"--export", "a.csv", "--search", "a", "--search=b"}, Problem::RepeatedOption,
                "option '--search' is given more than once");
        refused("search alone", {"--search", "塘"}, Problem::SearchWithoutExport,
                "--search works only together with --export");
        refused("help with a value", {"--help=all"}, Problem::ValueNotTaken, "option '--help' takes no value");
        // The "=" decides, not the length of what follows it: even an empty value is refused for
        // an option that takes none.
        refused("version with an empty value", {"--version="}, Problem::ValueNotTaken,
                "option '--version' takes no value");
        // Short options have no "=" form, so "-h=1" is an unknown option and not help with a
        // value.
        refused("short options are never split", {"-h=1"}, Problem::UnknownOption, "unknown option '-h=1'");
        refused("create alone", {"--create"}, Problem::CreateWithoutServer, "--create works only together with --server");
        // --server is given so that the line gets past the rule before it, and the clash of
        // --create with --export is what remains.
        refused("create and export", {"--server", "postgresql://h/d", "--create", "--export", "o.csv"},
                Problem::CreateWithTransfer, "--create cannot be used together with --export");
        refused("server twice", {"--server", "postgresql://h/d", "--server", "postgresql://h/e"}, Problem::RepeatedOption,
                "option '--server' is given more than once");
        // The address is not repeated: it may hold a password.
        refused("no server address", {"--server", "fidb.db"}, Problem::InvalidServerAddress,
                "option '--server': 服务器的地址无效：不是以 postgresql:// 开头的网址。地址应写作 postgresql://用户名@主机:端口/数据库。");
        // The message names the port it rejects, 99999, and leaves out the name and password that
        // came with it. The reason is in Chinese even inside the English message.
        refused("a wrong port", {"--server", "postgresql://alice:secret@h:99999/d"}, Problem::InvalidServerAddress,
                "option '--server': 服务器的地址无效：端口“99999”不是 1 到 65535 之间的数。地址应写作 postgresql://用户名@主机:端口/数据库。");
    }
    void parsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(Problem, problem);
        QFETCH(QString, exportFile);
        QFETCH(QString, search);
        QFETCH(QString, refusal);
        const CommandLineOptions options = CommandLineOptions::parse(arguments, kCaller);
        QCOMPARE(options.action, action);
        QCOMPARE(options.problem, problem);
        // The table has no column for the server. The expected state is worked out from the
        // arguments: present when "--server" was typed and the line was accepted, absent after a
        // refusal.
        QCOMPARE(options.server.has_value(), arguments.join(u' ').contains(QLatin1String("--server")) && action != Action::Refuse);
        QCOMPARE(options.exportFile, exportFile);
        QCOMPARE(options.search.value_or(QStringLiteral("<none>")), search);
        // The first line says what is wrong and is the part compared; what comes after it is left
        // to the tests that run the program.
        if (action == Action::Refuse)
            QCOMPARE(refusalIn(CommandLineText::Language::English, options).section(u'\n', 0, 0), refusal);
    }

    // The refusals that put both the option and the argument in, in either
    // language, each exactly once and as typed.
    void refusalsNameTheOptionAndTheArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("refusal");
        // The "%" in this value and in "%o" below checks that an argument put into a message is
        // not itself read as a placeholder. The value appears twice in the sentence, once quoted
        // and once in the suggested "--export=" form.
        const QStringList value{"--export", "-%a.csv"};
        QTest::newRow("value like an option") << value << false
                                              << "tenkaro: the value of '--export' may not begin with '-': '-%a.csv' "
                                                 "(write --export=-%a.csv if that is meant)";
        QTest::newRow("value like an option, Chinese")
            << value << true << "tenkaro：选项“--export”的值不能以“-”开头：“-%a.csv”（确实如此时请写成 --export=-%a.csv）";
        const QStringList encoding{"--import", "a.csv", "--encoding=%o"};
        QTest::newRow("encoding") << encoding << false
                                  << "tenkaro: the value of '--encoding' must be 'utf-8' or 'gb18030', not '%o'";
        QTest::newRow("encoding, Chinese") << encoding << true
                                           << "tenkaro：选项“--encoding”的值只能是“utf-8”或“gb18030”，而不是“%o”";
        // The Chinese message lists the accepted values as well, so a new value for --regions
        // means a change to both the parser and this text.
        const QStringList regions{"--import", "a.csv", "--regions", "all"};
        QTest::newRow("regions, Chinese") << regions << true
                                          << "tenkaro：选项“--regions”的值只能是“create”或“skip”，而不是“all”";
        QTest::newRow("needs import, Chinese") << QStringList{"--dry-run"} << true
                                               << "tenkaro：--dry-run 只能与 --import 一起使用";
        QTest::newRow("needs import") << QStringList{"--dry-run"} << false
                                      << "tenkaro: --dry-run works only together with --import";
        QTest::newRow("stray, Chinese") << QStringList{"x%o"} << true << "tenkaro：多余的参数“x%o”";
    }
    void refusalsNameTheOptionAndTheArgument()
    {
        // Whether the line is refused is not checked on its own; a line that was accepted would
        // give the wrong text and fail in the comparison.
        QFETCH(QStringList, arguments);
        QFETCH(bool, chinese);
        QFETCH(QString, refusal);
        const auto language = chinese ? CommandLineText::Language::Chinese : CommandLineText::Language::English;
        QCOMPARE(refusalIn(language, CommandLineOptions::parse(arguments, kCaller)).section(u'\n', 0, 0), refusal);
    }

    void importParsing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("importFile");
        QTest::addColumn<bool>("createRegions");
        QTest::addColumn<bool>("dryRun");
        // Kept as an int, so TextEncoding does not have to be registered as a meta-type as Action
        // and Problem are.
        QTest::addColumn<int>("encoding");
        // The default arguments are the program's defaults too: no regions created, no dry run,
        // and the encoding judged from the file. A refused row leaves them out and so expects
        // these same values, whatever was typed.
        auto row = [&](const char *name, const QStringList &arguments, Action action, Problem problem,
                       const QString &file = QString(), bool create = false, bool dryRun = false,
                       TextEncoding encoding = TextEncoding::Auto) {
            QTest::newRow(name) << arguments << action << problem << file << create << dryRun << int(encoding);
        };
        row("import", {"--import", "in.csv"}, Action::Import, Problem::None, kCaller + "/in.csv");
        // The flag comes first, the file uses "=" and --regions uses a separate value, so one row
        // covers a free order and both ways of writing.
        row("import, create regions, dry run", {"--dry-run", "--import=in.xlsx", "--regions", "create"},
            Action::Import, Problem::None, kCaller + "/in.xlsx", true, true);
        // "skip" gives the same createRegions as leaving the option out; it spells out the
        // default.
        row("import, skip regions", {"--import", "/data/in.csv", "--regions=skip"}, Action::Import, Problem::None,
            "/data/in.csv");
        row("help wins over import", {"--import", "in.csv", "--help"}, Action::ShowHelp, Problem::None);
        row("import and export", {"--import", "in.csv", "--export", "o.csv"}, Action::Refuse,
            Problem::ImportWithExport);
        // The search is what gets reported, because --import does not stand in for the --export it
        // needs.
        row("import with a search", {"--import", "in.csv", "--search", "塘"}, Action::Refuse,
            Problem::SearchWithoutExport);
        row("regions without import", {"--regions", "create"}, Action::Refuse, Problem::NeedsImport);
        row("dry run without import", {"--dry-run"}, Action::Refuse, Problem::NeedsImport);
        // An export is not enough for --dry-run: it goes with an import and with nothing else.
        row("dry run with export", {"--export", "o.csv", "--dry-run"}, Action::Refuse, Problem::NeedsImport);
        row("unknown regions value", {"--import", "in.csv", "--regions", "make"}, Action::Refuse,
            Problem::UnknownRegionsValue);
        // Without this rule the import would look for a file called "--dry-run" and, worse, would
        // no longer be a dry run.
        row("import's value is an option", {"--import", "--dry-run"}, Action::Refuse, Problem::ValueLooksLikeOption);
        row("regions' value is an option", {"--import", "in.csv", "--regions", "--dry-run"}, Action::Refuse,
            Problem::ValueLooksLikeOption);
        row("import without a value", {"--import"}, Action::Refuse, Problem::MissingValue);
        row("empty import file", {"--import="}, Action::Refuse, Problem::EmptyValue);
        row("import twice", {"--import", "a.csv", "--import", "b.csv"}, Action::Refuse, Problem::RepeatedOption);
        row("dry run twice", {"--import", "a.csv", "--dry-run", "--dry-run"}, Action::Refuse,
            Problem::RepeatedOption);
        row("dry run with a value", {"--import", "a.csv", "--dry-run=yes"}, Action::Refuse, Problem::ValueNotTaken);
        row("encoding UTF-8", {"--import", "in.csv", "--encoding", "utf-8"}, Action::Import, Problem::None,
            kCaller + "/in.csv", false, false, TextEncoding::Utf8);
        // The name of an encoding is matched without regard to case. The message for an unknown
        // one, tested above, gives the names in small letters.
        row("encoding GB18030 in capitals", {"--import", "in.csv", "--encoding=GB18030"}, Action::Import,
            Problem::None, kCaller + "/in.csv", false, false, TextEncoding::Gb18030);
        row("unknown encoding", {"--import", "in.csv", "--encoding", "latin1"}, Action::Refuse,
            Problem::UnknownEncodingValue);
        row("encoding without import", {"--encoding", "utf-8"}, Action::Refuse, Problem::NeedsImport);
        // Giving the same value twice is still a repetition; the values are not compared.
        row("encoding twice", {"--import", "a.csv", "--encoding", "utf-8", "--encoding", "utf-8"}, Action::Refuse,
            Problem::RepeatedOption);
    }
    void importParsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(Problem, problem);
        QFETCH(QString, importFile);
        QFETCH(bool, createRegions);
        QFETCH(bool, dryRun);
        QFETCH(int, encoding);
        const CommandLineOptions options = CommandLineOptions::parse(arguments, kCaller);
        QCOMPARE(options.action, action);
        QCOMPARE(options.problem, problem);
        // No row of this table has --server, so this comes down to checking that an import gets no
        // server by itself.
        QCOMPARE(options.server.has_value(), arguments.join(u' ').contains(QLatin1String("--server")) && action != Action::Refuse);
        QCOMPARE(options.importFile, importFile);
        QCOMPARE(options.createRegions, createRegions);
        QCOMPARE(options.dryRun, dryRun);
        QCOMPARE(int(options.encoding), encoding);
    }

    // A CSV file's encoding is named; a doubtful one is said to be so, and
    // --encoding reads the file as asked.
    void theImportNamesItsEncoding()
    {
        Fixture fixture(Fixture::smallDirectory());
        QFile csv(QDir(fixture.folder()).filePath("in.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The first line holds the byte E9 twice, each time without the continuation bytes that
        // UTF-8 requires after it. These are the two invalid bytes the warning counts. The titles
        // stand on the second line here, and the one new row below shows that they are still
        // found.
        csv.write("\xE9t\xE9,x\r\n" // one Latin-1 line above a UTF-8 file
                  "水域名称,钓场规模,鱼情,具体地址,所属区域\r\n"
                  "新湖,大,优,某路1号,湖北省/武汉市/江夏区\r\n");
        // Closing writes out what QFile still buffers; the program started next reads the file
        // from disk.
        csv.close();
        const ProcessRun judged = runProgram({"--import", "in.csv", "--dry-run"}, fixture.folder(),
                                             QStringLiteral("zh_CN.UTF-8"));
        QCOMPARE(judged.status, 0);
        QVERIFY2(judged.out.contains(QStringLiteral("按 UTF-8 编码读取（按文件内容判断）。")), qPrintable(judged.out));
        QVERIFY2(judged.out.contains(QStringLiteral("新增 1")), qPrintable(judged.out));
        QVERIFY2(judged.err.contains(QStringLiteral("文字编码不能确定：按 UTF-8 读取时，文件开头部分有 2 个字节无效")),
                 qPrintable(judged.err));

        // The same file with the encoding prescribed. The output has to name --encoding as the
        // source of the choice, where the first run named the file's content.
        const ProcessRun asked = runProgram({"--import", "in.csv", "--dry-run", "--encoding", "gb18030"},
                                            fixture.folder(), QStringLiteral("zh_CN.UTF-8"));
        QCOMPARE(asked.status, 0);
        QVERIFY2(asked.out.contains(QStringLiteral("按 GB18030 编码读取（--encoding 指定）。")), qPrintable(asked.out));
        // Read as GB18030, no titles match: nothing is new.
        QVERIFY2(asked.out.contains(QStringLiteral("新增 0，")), qPrintable(asked.out));
    }

    // --dry-run prints what an import would do and leaves the directory as
    // it was; without it the rows are written, and the same counts say so.
    void importFromTheCommandLine()
    {
        Fixture fixture(Fixture::smallDirectory());
        QFile csv(QDir(fixture.folder()).filePath("in.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Each line after the titles is a different case: new with a text for a date, already
        // known, in a missing region, without a name, and in a missing region given by one name.
        // The program counts the titles as row 1, so these are rows 2 to 6.
        csv.write("\xEF\xBB\xBF水域名称,钓场规模,鱼情,具体地址,所属区域,加入时间\r\n"
                  "新湖,大,优,某路1号,湖北省/武汉市/江夏区,去年\r\n"
                  "汤逊湖,大,优,某路2号,湖北省/武汉市/江夏区,\r\n"
                  "远湖,中,差,某路3号,湖北省/武汉市/新洲区,\r\n"
                  ",中,差,某路4号,湖北省/武汉市/江夏区,\r\n"
                  "北湖,中,差,某路5号,新区,2025年5月9日\r\n");
        csv.close();
        QFile database(fixture.databasePath());
        QVERIFY(database.open(QIODevice::ReadOnly));
        // The whole file is kept to compare byte for byte after the dry run, which catches a
        // change that a query on the tables would not show.
        const QByteArray before = database.readAll();
        database.close();

        const ProcessRun dry = runProgram({"--import", "in.csv", "--dry-run", "--regions", "create"}, fixture.folder(),
                                          QStringLiteral("zh_CN.UTF-8"));
        // Checked ahead of the status, since a program that never ended has no exit status worth
        // comparing.
        QVERIFY(dry.finished);
        QCOMPARE(dry.status, 0);
        // The counts follow the file: row 2 is new, row 3 the same, rows 4 and 6 lack a region,
        // row 5 is invalid. With --regions create the two without a region would be added too, so
        // the next line expects 1 + 2 = 3 added and 1 + 1 = 2 skipped.
        QVERIFY2(dry.out.contains(QStringLiteral("共 5 行：新增 1，相同 1，区域不存在 2，无效 1")), qPrintable(dry.out));
        QVERIFY2(dry.out.contains(QStringLiteral("新增 3 处，更新 0 处，跳过 2 处")), qPrintable(dry.out));
        QVERIFY2(dry.out.contains(QStringLiteral("垂钓水域名称不能为空")), qPrintable(dry.out));
        // The rows whose date is none, and where a region named alone goes.
        QVERIFY2(dry.out.contains(QStringLiteral("新增 1 行：加入时间不是可识别的日期，按单元格原文保存。（第 2 行）")),
                 qPrintable(dry.out));
        QVERIFY2(dry.out.contains(QStringLiteral("新增 1 行：只写了名称的新区域建在顶层。（第 6 行）")), qPrintable(dry.out));
        QVERIFY(database.open(QIODevice::ReadOnly));
        QVERIFY(database.readAll() == before);
        database.close();
        // Nothing may be left beside the directory either; the list includes hidden files.
        QCOMPARE(filesIn(fixture.folder()), (QStringList{"fidb.db", "in.csv"}));

        // Without --regions the missing regions are not created. Rows 4 and 6 join rows 3 and 5
        // among the skipped, which gives 1 added and 4 skipped.
        const ProcessRun real = runProgram({"--import", "in.csv"}, fixture.folder(), QStringLiteral("zh_CN.UTF-8"));
        QVERIFY(real.finished);
        QCOMPARE(real.status, 0);
        QVERIFY2(real.out.contains(QStringLiteral("新增 1 处，更新 0 处，跳过 4 处")), qPrintable(real.out));
        QVERIFY2(real.out.contains(QStringLiteral("区域“湖北省/武汉市/新洲区”不存在（未选择新建）")), qPrintable(real.out));
        // The fixture's own spots end at id 5, so this picks out what the import wrote. 去年 is no
        // date and is stored as the cell has it.
        QCOMPARE(fixture.column("select reservoir || '|' || add_time from fish where id > 5 order by id"),
                 QStringLiteral("新湖|去年"));

        // The command line itself is in order and the work fails, hence status 1 and not 2. The
        // wording depends on the locale, so the file's name is all that is looked for.
        const ProcessRun missing = runProgram({"--import", "gone.csv"}, fixture.folder());
        QVERIFY(missing.finished);
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.contains("gone.csv"));
    }

    // What a command did is said in the language of the locale, as --help
    // is; %1 is the directory's folder.
    void commandsSpeakTheLocalesLanguage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("out");
        const QString zh = QStringLiteral("zh_CN.UTF-8");
        // "C" is used for English. The same arguments follow with a Chinese locale, so each pair
        // differs in the environment alone.
        QTest::newRow("export, English") << QStringList{"--export", "o.csv"} << "C"
                                         << QStringList{"Exported 5 spot(s) to %1/o.csv"};
        QTest::newRow("export, Chinese") << QStringList{"--export", "o.csv"} << zh
                                         << QStringList{"已将 5 处钓场导出到 %1/o.csv"};
        QTest::newRow("dry run, English")
            << QStringList{"--import", "in.csv", "--dry-run"} << "C"
            << QStringList{"Dry run, nothing written. '%1/in.csv' has 3 row(s): 1 new, 1 the same, "
                           "1 in a region that does not exist, 0 invalid",
                           "An import would add 1, update 0 and skip 2 row(s)"};
        QTest::newRow("dry run, Chinese")
            << QStringList{"--import", "in.csv", "--dry-run"} << zh
            << QStringList{"试运行，未写入任何内容。“%1/in.csv”共 3 行：新增 1，相同 1，区域不存在 1，无效 0",
                           "导入时将新增 1 处，更新 0 处，跳过 2 处"};
        QTest::newRow("import with regions made, English")
            << QStringList{"--import", "in.csv", "--regions", "create"} << "C"
            << QStringList{"Imported from %1/in.csv: 2 added, 0 updated, 1 skipped; 1 region(s) created"};
        QTest::newRow("import with regions made, Chinese")
            << QStringList{"--import", "in.csv", "--regions", "create"} << zh
            << QStringList{"已从 %1/in.csv 导入：新增 2 处，更新 0 处，跳过 1 处；新建区域 1 个"};
        // The frame of the line is translated, while the reason inside it stays Chinese in both
        // languages. Row 4 is 远湖, counted with the titles as row 1.
        QTest::newRow("rows skipped, English") << QStringList{"--import", "in.csv"} << "C"
                                               << QStringList{"Imported from %1/in.csv: 1 added, 0 updated, 2 skipped",
                                                              "  skipped 1 row(s): 区域“湖北省/武汉市/新洲区”不存在（未选择新建）。 (rows 4)"};
        QTest::newRow("rows skipped, Chinese") << QStringList{"--import", "in.csv"} << zh
                                               << QStringList{"已从 %1/in.csv 导入：新增 1 处，更新 0 处，跳过 2 处",
                                                              "  跳过 1 行：区域“湖北省/武汉市/新洲区”不存在（未选择新建）。（第 4 行）"};
    }
    void commandsSpeakTheLocalesLanguage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lang);
        QFETCH(QStringList, out);
        Fixture fixture(Fixture::smallDirectory());
        QFile csv(QDir(fixture.folder()).filePath("in.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // One row is new, one is already in the directory and one names a missing region. This
        // gives 1 added and 2 skipped by default, or 2 added, 1 skipped and 1 region made with
        // --regions create.
        csv.write("\xEF\xBB\xBF水域名称,钓场规模,鱼情,具体地址,所属区域\r\n"
                  "新湖,大,优,某路1号,湖北省/武汉市/江夏区\r\n"
                  "汤逊湖,大,优,某路2号,湖北省/武汉市/江夏区\r\n"
                  "远湖,中,差,某路3号,湖北省/武汉市/新洲区\r\n");
        csv.close();
        const ProcessRun run = runProgram(arguments, fixture.folder(), lang);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        // Splitting first makes contains() compare whole lines, so extra text before or after an
        // expected sentence fails the test.
        const QStringList lines = run.out.split(u'\n');
        // canonicalPath() resolves links on the way to the temporary folder, as the path the
        // program prints does. A line without %1 takes no path, and arg() then leaves it
        // unchanged.
        for (const QString &line : out)
            QVERIFY2(lines.contains(line.arg(QDir::toNativeSeparators(QDir(fixture.folder()).canonicalPath()))),
                     qPrintable(run.out));
    }

    // A file's name is put in as it stands, a "%" in it too.
    void theImportShowsTheFilesNameAsItIs_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("said");
        QTest::newRow("English") << "C" << "Dry run, nothing written. '%1' has 1 row(s): 1 new, 0 the same, "
                                           "0 in a region that does not exist, 0 invalid";
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << "试运行，未写入任何内容。“%1”共 1 行：新增 1，相同 0，区域不存在 0，无效 0";
    }
    void theImportShowsTheFilesNameAsItIs()
    {
        QFETCH(QString, lang);
        QFETCH(QString, said);
        Fixture fixture(Fixture::smallDirectory());
        // The name contains "%2" and "%6", which look like places for the counts in the same
        // sentence. Put in first and followed by further arg() calls, it would have numbers
        // written into it.
        const QString path = QDir(QDir(fixture.folder()).canonicalPath()).filePath(QStringLiteral("50%2%6.csv"));
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("\xEF\xBB\xBF水域名称,钓场规模,鱼情,具体地址,所属区域\r\n新湖,大,优,某路1号,湖北省/武汉市/江夏区\r\n");
        csv.close();
        const ProcessRun run = runProgram({"--import", "50%2%6.csv", "--dry-run"}, fixture.folder(), lang);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        // A single arg() call does not read the inserted path again, so the expected line keeps
        // the "%" of the name too.
        QVERIFY2(run.out.split(u'\n').contains(said.arg(QDir::toNativeSeparators(path))), qPrintable(run.out));
    }

    void languageFollowsTheLocale_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("chinese");
        // The rows fix an order: LC_ALL comes before LANG, LC_MESSAGES before LANG, and an empty
        // environment gives English.
        QTest::newRow("nothing set") << QStringList{} << false;
        QTest::newRow("LANG Chinese") << QStringList{"LANG=zh_CN.UTF-8"} << true;
        QTest::newRow("LANG Taiwan") << QStringList{"LANG=zh_TW.UTF-8"} << true;
        QTest::newRow("LANG C") << QStringList{"LANG=C"} << false;
        QTest::newRow("LANG English") << QStringList{"LANG=en_US.UTF-8"} << false;
        QTest::newRow("LC_ALL beats LANG") << QStringList{"LANG=zh_CN.UTF-8", "LC_ALL=C"} << false;
        QTest::newRow("LC_MESSAGES beats LANG") << QStringList{"LANG=en_GB.UTF-8", "LC_MESSAGES=zh_CN.UTF-8"} << true;
        // LANGUAGE is a list separated by colons, and its first entry decides here, against an
        // English LANG.
        QTest::newRow("LANGUAGE first entry") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=zh_CN:en"} << true;
        // Under the C locale LANGUAGE is ignored, also when the locale is written with an
        // encoding, as in C.UTF-8.
        QTest::newRow("LANGUAGE not under C") << QStringList{"LANG=C.UTF-8", "LANGUAGE=zh_CN"} << false;
        QTest::newRow("empty LC_ALL is passed over") << QStringList{"LC_ALL=", "LANG=zh_CN.UTF-8"} << true;
    }
    void languageFollowsTheLocale()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, chinese);
        // Starts empty, not as a copy of the system's environment, so the locale of the machine
        // running the tests cannot change a result.
        QProcessEnvironment e;
        // The pair is cut at its first "=". "LC_ALL=" therefore becomes a variable that is set but
        // empty, which is a different case from one that is missing.
        for (const QString &pair : environment)
            e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QCOMPARE(CommandLineText::languageOf(e) == CommandLineText::Language::Chinese, chinese);
    }

    // The real program: refusals go to standard error with the usage and
    // status 2, never to a window or a file.
    void theProgramAnswersItsCommandLine_data()
    {
        // The last two columns may be empty, which means there is no particular line to look for.
        // Whether a stream must be silent follows from the status.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");   // a line that standard output holds
        QTest::addColumn<QString>("err");   // a line that standard error holds

        QTest::newRow("help in English") << QStringList{"--help"} << "C" << 0 << "Usage: tenkaro" << "";
        QTest::newRow("help in Chinese") << QStringList{"-h"} << "zh_CN.UTF-8" << 0 << "用法：tenkaro" << "";
        QTest::newRow("help names both options") << QStringList{"--help"} << "C" << 0
                                                 << "  --search TEXT   with --export: only the spots whose water name or pinyin" << "";
        // The version comes from the build as a macro and is joined to the name by the compiler,
        // so a new version needs no change here.
        QTest::newRow("version") << QStringList{"--version"} << "C" << 0 << "tenkaro " TENKARO_VERSION_FOR_TESTS << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "C" << 2 << ""
                                        << "tenkaro: unknown option '--bogus'";
        QTest::newRow("unknown option, Chinese") << QStringList{"--bogus"} << "zh_CN.UTF-8" << 2 << ""
                                                 << "tenkaro：未知的选项“--bogus”";
        QTest::newRow("missing value") << QStringList{"--export"} << "C" << 2 << ""
                                       << "tenkaro: option '--export' needs a value";
        QTest::newRow("export's value is --search")
            << QStringList{"--export", "--search", "塘"} << "C" << 2 << ""
            << "tenkaro: the value of '--export' may not begin with '-': '--search' (write --export=--search if that is meant)";
        // Looks for the usage line this time, where the row above looks for the reason; both
        // belong to the same refusal.
        QTest::newRow("search's value is --export") << QStringList{"--search", "--export", "o.csv"} << "C" << 2 << ""
                                                      << "Usage: tenkaro";
        QTest::newRow("stray argument") << QStringList{"fidb.db"} << "C" << 2 << "" << "Try 'tenkaro --help' for more information.";
        QTest::newRow("help wins over export") << QStringList{"--export", "o.csv", "--help"} << "C" << 0 << "Usage: tenkaro" << "";
    }
    void theProgramAnswersItsCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lang);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // An empty folder: a window that opened would stop on the missing database.
        QTemporaryDir folder;
        const ProcessRun run = runProgram(arguments, folder.path(), lang);
        QVERIFY2(run.finished, "the program did not end: it opened its window");
        QCOMPARE(run.status, status);
        // The table holds the statuses 0 and 2. A refusal leaves standard output empty, so a
        // script reading it gets no usage text as data, and an answer leaves standard error empty.
        if (status == 2) {
            QVERIFY(run.out.isEmpty());
            QVERIFY(run.err.contains(lang == "C" ? "Usage: tenkaro" : "用法：tenkaro"));
        } else {
            QVERIFY(run.err.isEmpty());
        }
        if (!out.isEmpty())
            QVERIFY2(run.out.split(u'\n').contains(out), qPrintable(run.out));
        if (!err.isEmpty())
            QVERIFY2(run.err.split(u'\n').contains(err), qPrintable(run.err));
        // No file may appear, not even o.csv in the row where --help wins over an export.
        QCOMPARE(filesIn(folder.path()), QStringList());
    }

    // The mistakes of the past: a file named after an option, or a search
    // for one.
    void optionsAreNeverTakenForValues()
    {
        Fixture fixture(Fixture::smallDirectory());
        // Taken before the runs, so a new file of whatever name shows up as a difference
        // afterwards.
        const QStringList before = filesIn(fixture.folder());
        for (const QStringList &arguments : {QStringList{"--export", "--search", "塘"},
                                             QStringList{"--search", "--export", "o.csv"}}) {
            const ProcessRun run = runProgram(arguments, fixture.folder());
            QVERIFY(run.finished);
            QCOMPARE(run.status, 2);
        }
        QCOMPARE(filesIn(fixture.folder()), before);

        // Meant, and written so: a search for "--export" finds nothing.
        const ProcessRun meant = runProgram({"--search=--export", "--export", "o.csv"}, fixture.folder());
        QVERIFY(meant.finished);
        QCOMPARE(meant.status, 0);
        QFile file(QDir(fixture.folder()).filePath("o.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each line of the CSV file ends in CRLF, the titles too, so one CRLF means that no spot
        // was written. A search dropped on the way would have exported the directory's spots as
        // well.
        QCOMPARE(file.readAll().count("\r\n"), 1); // the titles alone
    }

    void aRelativeFileIsTakenFromTheCallersFolder()
    {
        // Two folders keep two roles apart: the directory is found in the working folder, and a
        // relative export file goes to the folder in TENKARO_CALLER_DIR.
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir caller;
        QProcess program;
        program.setWorkingDirectory(fixture.folder());
        // The variable is added to the system's environment and does not replace it, so the
        // program keeps the settings it needs to start.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TENKARO_CALLER_DIR"), caller.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TENKARO_PROGRAM), {QStringLiteral("--export"), QStringLiteral("all.csv")});
        // Also false when the program could not be started at all, so the exit code below belongs
        // to a real run.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(QDir(caller.path()).filePath("all.csv")));
        // The second half of the check: a file in both places, or in the working folder alone,
        // would be wrong.
        QVERIFY(!QFile::exists(QDir(fixture.folder()).filePath("all.csv")));
    }

    void aFailedExportIsStatusOne()
    {
        QTemporaryDir empty; // no fidb.db
        const ProcessRun run = runProgram({"--export", "o.csv"}, empty.path());
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains(QStringLiteral("文件不存在")));
        // A failed export leaves neither o.csv nor a hidden partial file.
        QCOMPARE(filesIn(empty.path()), QStringList());
    }

    void exportsWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("file"); // written, or left alone
        QTest::addColumn<int>("rows"); // -1: refused, the file left as it was
        QTest::addColumn<QString>("refusal"); // how standard error begins; %1 is the file
        QTest::newRow("CSV of a search") << QStringList{"--export", "found.csv", "--search", "湖"} << 0 << "found.csv" << 5 << QString();
        // No name contains "湖'", so the sheet has its titles alone and the count is 0. Excel
        // accepts no sheet name that ends in an apostrophe, which makes such a title a case of its
        // own.
        QTest::newRow("Excel, the title ending in '") << QStringList{"--export", "found.xlsx", "--search", "湖'"} << 0
                                                      << "found.xlsx" << 0 << QString();
        QTest::newRow("every spot to Excel") << QStringList{"--export", "all.xlsx"} << 0 << "all.xlsx" << 5 << QString();
        // The ending is matched without regard to case: the file must come out readable as a sheet
        // under the name as typed.
        QTest::newRow("Excel named in capitals") << QStringList{"--export", "ALL.XLSX"} << 0 << "ALL.XLSX" << 5 << QString();
        // The directory itself is the target here. Its refusal text comes from TransferTarget, so
        // the test follows a change of the wording there.
        QTest::newRow("onto the directory") << QStringList{"--export", "fidb.db"} << 1 << "fidb.db" << -1
                                            << TransferTarget::directoryInUseRefusal(QStringLiteral("%1"));
        QTest::newRow("into a folder that is not there") << QStringList{"--export", "none/o.csv"} << 1 << "none/o.csv"
                                                         << -1 << QStringLiteral("无法写入“%1”：");
        QTest::newRow("onto a folder") << QStringList{"--export", "taken.xlsx"} << 1 << "taken.xlsx" << -1
                                       << QStringLiteral("无法写入“%1”：");
    }
    void exportsWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        Fixture fixture(Fixture::smallDirectory());
        const QDir folder(fixture.folder());
        // Made for each row and not just for the one that exports onto it. filesIn() leaves
        // folders out, so it does not appear in the list compared below.
        QVERIFY(folder.mkdir(QStringLiteral("taken.xlsx")));
        // What a killed run left, and what a running one is writing.
        const QString stale = folder.filePath(QStringLiteral(".tenkaro-00000000000a1b2c-all.xlsx.partial"));
        const QString fresh = folder.filePath(QStringLiteral(".tenkaro-000000000000d3e4-all.xlsx.partial"));
        for (const QString &partial : {stale, fresh}) {
            QFile made(partial);
            QVERIFY(made.open(QIODevice::WriteOnly));
            // An hour back marks the first file as left behind; an hour ahead keeps the second
            // newer than the run itself, however slow the machine. The file has to be open for its
            // time to be set.
            QVERIFY(made.setFileTime(QDateTime::currentDateTime().addSecs(partial == stale ? -3600 : 3600),
                                     QFileDevice::FileModificationTime));
        }
        // The directory's bytes before the run, for the case where the export is aimed at it.
        const QByteArray directory = fileContent(fixture.databasePath());
        const ProcessRun run = runProgram(arguments, fixture.folder(), QStringLiteral("zh_CN.UTF-8"));
        QVERIFY(run.finished);
        QCOMPARE(run.status, status);
        const QString path = folder.filePath(file);
        // Checked for refused exports as well, so old partial files are cleared away whatever
        // becomes of the export. Both names belong to all.xlsx while most rows write another file,
        // so the clearing is not limited to the run's own target.
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(fresh));
        if (rows < 0) {
            QVERIFY(run.out.isEmpty());
            // One line break means the reason alone: the usage text goes with a refused command
            // line, not with failed work.
            QCOMPARE(run.err.count(u'\n'), 1);
            QVERIFY2(run.err.startsWith(refusal.arg(QDir::toNativeSeparators(path))), qPrintable(run.err));
            if (file == QLatin1String("fidb.db"))
                QCOMPARE(fileContent(path), directory);
            // The stale file is gone, the fresh one and the directory remain, and nothing of the
            // attempted export is left.
            QCOMPARE(filesIn(folder.path()), (QStringList{".tenkaro-000000000000d3e4-all.xlsx.partial", "fidb.db"}));
            return;
        }
        // The number goes in before the path, so nothing in the path can be taken for a
        // placeholder by a later arg().
        QCOMPARE(run.out.trimmed(), QStringLiteral("已将 %1 处钓场导出到 %2").arg(rows).arg(QDir::toNativeSeparators(path)));
        QList<QStringList> read;
        // The file is read back with the program's own reader, for CSV and Excel alike. Returning
        // true asks for the next row.
        readSheet(path, {}, [&](const SheetRow &row) {
            read.append(row.cells);
            return true;
        });
        // One more than the spots, for the titles. The search that finds nothing thus has a single
        // row, and the region check below has to be skipped for it.
        QCOMPARE(read.size(), rows + 1);
        QCOMPARE(read[0].size(), 12); // the ten, then 经度 and 纬度
        if (rows > 0)
            QCOMPARE(read[1].value(9), QStringLiteral("湖北省/武汉市/江夏区")); // 汤逊湖
    }
};

TENKARO_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
