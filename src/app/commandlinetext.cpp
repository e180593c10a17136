/*
 * Chooses the language of the command line from the environment and builds its messages in it. The
 * Chinese source texts double as lookup keys in the "CommandLine" translation context, so Chinese
 * needs no translator and English is one installed on the application. Texts are translated at the
 * moment they are asked for, so useLanguage() has to run before help() or refusal(), and after the
 * QCoreApplication exists.
 */
#include "app/commandlinetext.h"

#include <QCoreApplication>
#include <QTranslator>

namespace CommandLineText {

namespace {

// Returns `text` itself when no installed translator knows it. The context has to match the one in
// the QT_TRANSLATE_NOOP marks.
QString said(const char *text)
{
    return QCoreApplication::translate("CommandLine", text);
}

// The macro only marks the literal for extraction, as said() receives a variable the extraction
// tool cannot read. The whole text is the key: after a change to it the English entry no longer
// matches, and the Chinese appears instead until the translation is updated.
const char *const kUsage = QT_TRANSLATE_NOOP(
    "CommandLine",
    "用法：tenkaro\n"
    "      tenkaro --export 文件 [--search 文字]\n"
    "      tenkaro --import 文件 [--regions create|skip] [--encoding utf-8|gb18030] [--dry-run]\n"
    "      tenkaro --server 地址 [--export ... | --import ... | --create]\n"
    "      tenkaro --help | --version\n");

// The line break right after the opening parenthesis belongs to the text: it makes the blank line
// between the usage and this part in help().
const char *const kHelp = QT_TRANSLATE_NOOP("CommandLine", R"(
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
  --server 地址   使用 PostgreSQL 服务器上的钓场库，而不是当前文件夹中的
                  fidb.db；地址写作 postgresql://用户名@主机:端口/数据库。
                  单独使用时打开窗口，也可与 --export、--import 一起使用。
                  服务器要求密码时在终端上询问（不回显），也可以写在
                  ~/.pgpass 中。
  --create        与 --server 一起使用：在空的数据库中建立钓场库的表，
                  然后列出为会员授权的语句。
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

// Why a command line was refused: %o stands for the option, %a for the
// argument.
struct ProblemText {
    CommandLineOptions::Problem problem;
    const char *text;
};
using P = CommandLineOptions::Problem;
// Found by value, so the order of rows is free. Every Problem except None needs a row; one without
// it would be reported with an empty reason.
constexpr ProblemText kProblems[] = {
    {P::UnknownOption, QT_TRANSLATE_NOOP("CommandLine", "未知的选项“%a”")},
    {P::MissingValue, QT_TRANSLATE_NOOP("CommandLine", "选项“%o”需要一个值")},
    {P::ValueLooksLikeOption,
     QT_TRANSLATE_NOOP("CommandLine", "选项“%o”的值不能以“-”开头：“%a”（确实如此时请写成 %o=%a）")},
    {P::EmptyValue, QT_TRANSLATE_NOOP("CommandLine", "选项“%o”的值不能为空")},
    {P::ValueNotTaken, QT_TRANSLATE_NOOP("CommandLine", "选项“%o”不带值")},
    {P::RepeatedOption, QT_TRANSLATE_NOOP("CommandLine", "选项“%o”重复出现")},
    {P::UnexpectedArgument, QT_TRANSLATE_NOOP("CommandLine", "多余的参数“%a”")},
    {P::SearchWithoutExport, QT_TRANSLATE_NOOP("CommandLine", "--search 只能与 --export 一起使用")},
    {P::ImportWithExport, QT_TRANSLATE_NOOP("CommandLine", "--import 与 --export 不能同时使用")},
    {P::NeedsImport, QT_TRANSLATE_NOOP("CommandLine", "%o 只能与 --import 一起使用")},
    {P::UnknownRegionsValue, QT_TRANSLATE_NOOP("CommandLine", "选项“%o”的值只能是“create”或“skip”，而不是“%a”")},
    {P::UnknownEncodingValue,
     QT_TRANSLATE_NOOP("CommandLine", "选项“%o”的值只能是“utf-8”或“gb18030”，而不是“%a”")},
    {P::CreateWithoutServer, QT_TRANSLATE_NOOP("CommandLine", "--create 只能与 --server 一起使用")},
    {P::CreateWithTransfer, QT_TRANSLATE_NOOP("CommandLine", "--create 与 %o 不能同时使用")},
    // The reason is the program's own sentence: the address is not repeated.
    {P::InvalidServerAddress, QT_TRANSLATE_NOOP("CommandLine", "选项“%o”：%a")},
};

QString problem(const CommandLineOptions &o)
{
    // For "--export --search x" the option is --export and the argument --search, so the hint
    // reads --export=--search. Put in last, an argument that itself contains "%o" is left alone.
    for (const ProblemText &text : kProblems)
        if (text.problem == o.problem)
            // The option first: an argument is put in as it stands.
            return said(text.text).replace(QLatin1String("%o"), o.option).replace(QLatin1String("%a"), o.argument);
    return QString(); // not refused
}

} // namespace

Language languageOf(const QProcessEnvironment &environment)
{
    QString locale;
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QLatin1String(name));
        if (!locale.isEmpty())
            break;
    }
    // LANGUAGE is not consulted in these cases. The "C." prefix covers names such as C.UTF-8.
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX")
        || locale.startsWith(QLatin1String("C.")))
        return Language::English;
    // Only the first non-empty entry counts: with LANG=zh_CN.UTF-8, "en:zh_CN" gives English and
    // ":zh_CN" Chinese.
    const QStringList preferred = environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    const QString chosen = preferred.isEmpty() ? locale : preferred.first();
    // Any "zh" variant, zh_TW included, gets Chinese; every other language gets English.
    return chosen.startsWith(QLatin1String("zh")) ? Language::Chinese : Language::English;
}

void useLanguage(Language language)
{
    // Static because the application keeps only a pointer to an installed translator. It is
    // removed first, so a repeated call does not install it twice and a switch to Chinese takes
    // effect. If loading fails nothing is installed, the texts stay Chinese, and the next call for
    // English tries again.
    static QTranslator english;
    QCoreApplication::removeTranslator(&english);
    // Built into the program from translations/commandline_en.ts; read at the first need.
    if (language == Language::English
        && (!english.isEmpty() || english.load(QStringLiteral(":/i18n/commandline_en.qm"))))
        QCoreApplication::installTranslator(&english);
}

QString help()
{
    // Two separate keys, because refusal() shows the usage without the long help.
    return said(kUsage) + said(kHelp);
}

QString version()
{
    // Joined at compile time, so TENKARO_VERSION has to be a string literal. The line is the same
    // in both languages.
    return QStringLiteral("tenkaro " TENKARO_VERSION "\n");
}

QString refusal(const CommandLineOptions &options)
{
    // Both values go in through one arg() call, which does not search inserted text again: a stray
    // argument "%2" is shown as typed, where chained calls would replace it with the usage. The
    // usage ends in a line break, so the closing hint starts on its own line.
    return QCoreApplication::translate("CommandLine", "tenkaro：%1\n%2运行“tenkaro --help”查看详细说明。\n")
        .arg(problem(options), said(kUsage));
}

} // namespace CommandLineText
