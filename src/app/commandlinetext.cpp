#include "app/commandlinetext.h"

#include "core/import/importreport.h"

#include <QDir>

#ifndef TENKARO_VERSION
#error "the build defines TENKARO_VERSION"
#endif

namespace CommandLineText {

namespace {

bool isChinese(const QString &locale)
{
    return locale.startsWith(QLatin1String("zh"));
}

const QString kUsageEnglish = QStringLiteral(
    "Usage: tenkaro\n"
    "       tenkaro --export FILE [--search TEXT]\n"
    "       tenkaro --import FILE [--regions create|skip] [--encoding utf-8|gb18030] [--dry-run]\n"
    "       tenkaro --help | --version\n");

const QString kUsageChinese = QStringLiteral(
    "用法：tenkaro\n"
    "      tenkaro --export 文件 [--search 文字]\n"
    "      tenkaro --import 文件 [--regions create|skip] [--encoding utf-8|gb18030] [--dry-run]\n"
    "      tenkaro --help | --version\n");

const QString kHelpEnglish = QStringLiteral(R"(
Tenkaro, a directory of angling waters. Without options it opens its
window on the directory fidb.db and the settings file config.ini of the
current folder; the installed tenkaro command first goes to the data folder.

Options:
  --export FILE   write the list of spots to FILE without opening a window:
                  an Excel workbook when FILE ends in .xlsx, CSV otherwise.
                  A relative FILE is taken from the folder the command was
                  run from; an existing FILE is replaced.
  --search TEXT   with --export: only the spots whose water name or pinyin
                  initials contain TEXT.
  --import FILE   read the spots of FILE (.xlsx, or CSV in UTF-8 or GB18030)
                  into the directory without opening a window, all of them
                  or none; columns are matched by their titles. Rows of the
                  same name as a spot already in their region are skipped,
                  and so are rows the window would call invalid. Prints how
                  many rows were added and skipped, and why.
  --regions create|skip
                  with --import: create the regions FILE names that the
                  directory lacks, under the path given, or skip their rows
                  (the default).
  --encoding utf-8|gb18030
                  with --import: read a CSV FILE in this encoding rather than
                  the one judged from its bytes (which is printed).
  --dry-run       with --import: check every row and print the counts,
                  writing nothing.
  -h, --help      show this help and exit.
  -V, --version   show the version and exit.

A value after an option may not begin with "-" ("-" alone included): write
it as --export=VALUE or --search=VALUE, or a file as ./-name.

The data folder of the installed tenkaro command is $TENKARO_DATA, else
$XDG_DATA_HOME/tenkaro, else ~/.local/share/tenkaro. The first start creates
it with the sample directory and config.ini; files already there are never
replaced.

Environment:
  TENKARO_DATA   the data folder
  FIDB_KEY       the database key (the deployment's key when unset or empty)

Exit status: 0 done, 1 failed, 2 wrong command line. An import that skipped
rows is done: the counts say what was skipped.
)");

const QString kHelpChinese = QStringLiteral(R"(
Tenkaro 钓场名录。不带选项时打开窗口，使用当前文件夹中的钓场库 fidb.db 和
设置文件 config.ini；安装后的 tenkaro 命令会先进入数据文件夹。

选项：
  --export 文件   不打开窗口，把钓场列表写入文件：文件名以 .xlsx 结尾时为
                  Excel 工作簿，否则为 CSV 文件。相对路径相对于执行命令时
                  所在的文件夹；已有的同名文件会被替换。
  --search 文字   与 --export 一起使用：只导出水域名称或拼音首母含有该文字
                  的钓场。
  --import 文件   不打开窗口，把文件（.xlsx，或 UTF-8、GB18030 编码的 CSV）
                  中的钓场导入钓场库，要么全部写入，要么一行也不写；按列标题
                  对应各列。与所在区域已有钓场同名的行、以及窗口中会判为无效
                  的行都会跳过。完成后列出新增与跳过的行数及原因。
  --regions create|skip
                  与 --import 一起使用：按文件给出的路径新建钓场库中没有的
                  区域（create），或跳过这些行（skip，默认）。
  --encoding utf-8|gb18030
                  与 --import 一起使用：按指定的编码读取 CSV 文件，而不按
                  从内容判断出的编码（判断结果会列出）。
  --dry-run       与 --import 一起使用：只检查各行并列出行数，不写入任何内容。
  -h, --help      显示本说明后退出。
  -V, --version   显示版本后退出。

选项后面的值不能以“-”开头（单独的“-”也不行）：请写成 --export=值 或
--search=值，文件也可以写成 ./-文件名。

安装后的 tenkaro 命令的数据文件夹：$TENKARO_DATA；未设置时为
$XDG_DATA_HOME/tenkaro；再否则为 ~/.local/share/tenkaro。首次启动时自动
建立，并放入示例钓场库和 config.ini；已有的文件不会被覆盖。

环境变量：
  TENKARO_DATA   数据文件夹
  FIDB_KEY       数据库密钥（未设置或为空时使用部署的默认密钥）

退出状态：0 成功，1 失败，2 命令行有误。导入时跳过了一些行也算成功：
列出的行数会说明跳过了哪些。
)");

// Why a command line was refused, in each language: %o stands for the
// option, %a for the argument.
struct ProblemText {
    CommandLineOptions::Problem problem;
    const char *chinese;
    const char *english;
};
using P = CommandLineOptions::Problem;
constexpr ProblemText kProblems[] = {
    {P::UnknownOption, "未知的选项“%a”", "unknown option '%a'"},
    {P::MissingValue, "选项“%o”需要一个值", "option '%o' needs a value"},
    {P::ValueLooksLikeOption, "选项“%o”的值不能以“-”开头：“%a”（确实如此时请写成 %o=%a）",
     "the value of '%o' may not begin with '-': '%a' (write %o=%a if that is meant)"},
    {P::EmptyValue, "选项“%o”的值不能为空", "the value of '%o' may not be empty"},
    {P::ValueNotTaken, "选项“%o”不带值", "option '%o' takes no value"},
    {P::RepeatedOption, "选项“%o”重复出现", "option '%o' is given more than once"},
    {P::UnexpectedArgument, "多余的参数“%a”", "unexpected argument '%a'"},
    {P::SearchWithoutExport, "--search 只能与 --export 一起使用", "--search works only together with --export"},
    {P::ImportWithExport, "--import 与 --export 不能同时使用", "--import and --export cannot be used together"},
    {P::NeedsImport, "%o 只能与 --import 一起使用", "%o works only together with --import"},
    {P::UnknownRegionsValue, "选项“%o”的值只能是“create”或“skip”，而不是“%a”",
     "the value of '%o' must be 'create' or 'skip', not '%a'"},
    {P::UnknownEncodingValue, "选项“%o”的值只能是“utf-8”或“gb18030”，而不是“%a”",
     "the value of '%o' must be 'utf-8' or 'gb18030', not '%a'"},
};

QString problem(Language language, const CommandLineOptions &o)
{
    for (const ProblemText &text : kProblems)
        if (text.problem == o.problem)
            // The option first: an argument is put in as it stands.
            return QString::fromUtf8(language == Language::Chinese ? text.chinese : text.english)
                .replace(QLatin1String("%o"), o.option)
                .replace(QLatin1String("%a"), o.argument);
    return language == Language::Chinese ? QStringLiteral("命令行有误") : QStringLiteral("wrong command line");
}

QString either(Language language, const QString &chinese, const QString &english)
{
    return language == Language::Chinese ? chinese : english;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the import's counts say, as ImportReport::summary does in Chinese.
QString countsInEnglish(const ImportReport &report, const QString &verbs)
{
    QString text = verbs.arg(report.added()).arg(report.updated()).arg(report.skipped());
    if (report.regionsCreated() > 0)
        text += QStringLiteral("; %1 region(s) created").arg(report.regionsCreated());
    return text;
}

} // namespace

Language languageOf(const QProcessEnvironment &environment)
{
    QString locale;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QLatin1String(name));
        if (!locale.isEmpty())
            break;
    }
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX")
        || locale.startsWith(QLatin1String("C.")))
        return Language::English;
    const QStringList preferred = environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    return isChinese(preferred.isEmpty() ? locale : preferred.first()) ? Language::Chinese : Language::English;
}

QString help(Language language)
{
    return language == Language::Chinese ? kUsageChinese + kHelpChinese : kUsageEnglish + kHelpEnglish;
}

QString version()
{
    return QStringLiteral("tenkaro " TENKARO_VERSION "\n");
}

QString refusal(Language language, const CommandLineOptions &options)
{
    if (language == Language::Chinese)
        return QStringLiteral("tenkaro：") + problem(language, options) + QLatin1Char('\n') + kUsageChinese
            + QStringLiteral("运行“tenkaro --help”查看详细说明。\n");
    return QStringLiteral("tenkaro: ") + problem(language, options) + QLatin1Char('\n') + kUsageEnglish
        + QStringLiteral("Try 'tenkaro --help' for more information.\n");
}

QString exported(Language language, int spots, const QString &file)
{
    return either(language, QStringLiteral("已将 %1 处钓场导出到 %2"), QStringLiteral("Exported %1 spot(s) to %2"))
        .arg(spots)
        .arg(shown(file));
}

QString dryRun(Language language, const QString &file, const ImportCounts &c)
{
    return either(language, QStringLiteral("试运行，未写入任何内容。“%1”共 %2 行：新增 %3，相同 %4，区域不存在 %5，无效 %6"),
                  QStringLiteral("Dry run, nothing written. '%1' has %2 row(s): %3 new, %4 the same, "
                                 "%5 in a region that does not exist, %6 invalid"))
        .arg(shown(file))
        .arg(c.total())
        .arg(c.newSpots)
        .arg(c.duplicates)
        .arg(c.missingRegion)
        .arg(c.invalid)
        + (c.notSpots > 0 ? either(language, QStringLiteral("，不是钓场 %1"), QStringLiteral(", %1 not a spot")).arg(c.notSpots)
                          : QString());
}

QString wouldDo(Language language, const ImportReport &report)
{
    if (language == Language::Chinese)
        return QStringLiteral("导入时将%1").arg(report.summary());
    return countsInEnglish(report, QStringLiteral("An import would add %1, update %2 and skip %3 row(s)"));
}

QString imported(Language language, const QString &file, const ImportReport &report)
{
    if (language == Language::Chinese)
        return QStringLiteral("已从 %1 导入：%2").arg(shown(file), report.summary());
    return QStringLiteral("Imported from %1: ").arg(shown(file))
        + countsInEnglish(report, QStringLiteral("%1 added, %2 updated, %3 skipped"));
}

QString rowGroup(Language language, ImportReport::Outcome outcome, qint64 count, const QString &reason,
                 const QString &rows)
{
    if (language == Language::Chinese)
        return QStringLiteral("  %1 %2 行：%3（第 %4 行）")
            .arg(ImportReport::outcomeName(outcome))
            .arg(count)
            .arg(reason, rows);
    QString done = QStringLiteral("skipped");
    if (outcome == ImportReport::Outcome::Added)
        done = QStringLiteral("added");
    else if (outcome == ImportReport::Outcome::Updated)
        done = QStringLiteral("updated");
    return QStringLiteral("  %1 %2 row(s): %3 (rows %4)").arg(done).arg(count).arg(reason, rows);
}

QString encodingUsed(Language language, const QString &encoding, bool asked)
{
    if (language == Language::Chinese)
        return QStringLiteral("按 %1 编码读取（%2）。")
            .arg(encoding, asked ? QStringLiteral("--encoding 指定") : QStringLiteral("按文件内容判断"));
    return QStringLiteral("Read as %1 (%2).")
        .arg(encoding, asked ? QStringLiteral("as --encoding asks") : QStringLiteral("judged from the file"));
}

QString encodingHint(Language language)
{
    return either(language, QStringLiteral("可用 --encoding utf-8 或 --encoding gb18030 指定编码。"),
                  QStringLiteral(" Use --encoding utf-8 or --encoding gb18030 to choose."));
}

QString passphrasePrompt(Language language, const QString &databaseFile)
{
    return either(language, QStringLiteral("钓场库 %1 的密钥："), QStringLiteral("Key of the directory %1: "))
        .arg(shown(databaseFile));
}

QString wrongPassphrase(Language language, int triesLeft)
{
    return either(language, QStringLiteral("密钥不正确，还可以再试 %1 次。"),
                  QStringLiteral("That key is not right; %1 more tries."))
        .arg(triesLeft);
}

QString tooManyTries(Language language, const QString &databaseFile)
{
    return either(language, QStringLiteral("三次输入的密钥都打不开钓场库 %1，没有导出。"),
                  QStringLiteral("None of the three keys typed opens the directory %1; nothing was exported."))
        .arg(shown(databaseFile));
}

QString noTerminal(Language language, const QString &databaseFile)
{
    return either(language,
                  QStringLiteral("FIDB_KEY 中的密钥（未设置时为默认密钥）打不开钓场库 %1，又没有终端可以询问密钥。"
                                 "请在环境变量 FIDB_KEY 中给出钓场库的密钥。"),
                  QStringLiteral("The key in FIDB_KEY (the default key when it is not set) does not open the directory "
                                 "%1, and there is no terminal to ask for one. Give the directory's key in the "
                                 "environment variable FIDB_KEY."))
        .arg(shown(databaseFile));
}

QString noPassphraseTyped(Language language)
{
    return either(language, QStringLiteral("没有输入密钥，没有导出。"), QStringLiteral("No key was typed; nothing was exported."));
}

QString terminalUnreadable(Language language)
{
    return either(language, QStringLiteral("无法在终端上读取密钥，没有导出。"),
                  QStringLiteral("The key could not be read on the terminal; nothing was exported."));
}

} // namespace CommandLineText
