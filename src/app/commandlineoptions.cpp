/*
 * Turns the raw arguments into one CommandLineOptions, in passes that stop at the first problem
 * found. The spelling of each argument is checked by hand against the option list.
 * QCommandLineParser then only sorts well-formed input into options and values, which are judged
 * one by one and then against each other. The action is chosen last, so a refused line carries the
 * problem and its details but no file, search or server. Nothing is opened or printed here; the
 * caller acts on the result.
 */
#include "app/commandlineoptions.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

using Problem = CommandLineOptions::Problem;

// Fields not named in the initializer keep their defaults, and the named ones must stay in the
// order the struct declares them, or this does not compile.
CommandLineOptions refused(Problem problem, const QString &option, const QString &argument = QString())
{
    return {.action = CommandLineOptions::Action::Refuse, .problem = problem, .option = option, .argument = argument};
}

// Takes the last name, so options with a short form must list the long one last: {"h", "help"}
// gives "--help".
QString longName(const QCommandLineOption &option)
{
    return QStringLiteral("--") + option.names().constLast();
}

// The option `name` spells: "-h" for a one-letter name, "--help" for a word.
const QCommandLineOption *optionSpelled(const QString &name, const QList<QCommandLineOption> &options)
{
    // The dashes must fit the length of the name: "--h" and "-help" match nothing. The returned
    // pointer points into `options` and is valid only as long as that list.
    for (const QCommandLineOption &option : options)
        for (const QString &optionName : option.names())
            if (name == (optionName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + optionName)
                return &option;
    // A lone "--" ends here too, as no option has an empty name.
    return nullptr;
}

// The first argument, in their order, that is refused for how it is
// written. QCommandLineParser would take most of them: it ends the options
// at "--", reads "-export" as the letters e, x, p..., splits "-h=1" and
// takes any next argument as a value.
std::optional<CommandLineOptions> refusedAsWritten(const QStringList &arguments,
                                                   const QList<QCommandLineOption> &options)
{
    // Each round starts where an option is expected, because values are stepped over below.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // An empty argument in an option's place does not start with "-" and is refused as
        // unexpected.
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(u'-') || argument == QLatin1String("-"))
            return refused(Problem::UnexpectedArgument, QString(), argument);
        // "--name=value" for long options; a short one is never split.
        const QString name = argument.startsWith(QLatin1String("--")) ? argument.section(u'=', 0, 0) : argument;
        // A short option is looked up whole, so "-h=1" is unknown, while "--export=a=b" is looked
        // up as "--export" and keeps "a=b" as its value.
        const QCommandLineOption *option = optionSpelled(name, options);
        if (!option)
            return refused(Problem::UnknownOption, QString(), argument);
        // The value name given at construction is what marks an option as taking a value; one
        // declared without it is a plain switch.
        const bool takesValue = !option->valueName().isEmpty();
        // The two differ only when a long option carries "=". "--help=" is therefore refused even
        // with nothing after the sign, while "--export=" passes here and fails later as an empty
        // value.
        if (name != argument) {
            if (!takesValue)
                return refused(Problem::ValueNotTaken, name);
        } else if (takesValue) {
            // Checked before the next argument is read, which would otherwise be past the end of
            // the list.
            if (i + 1 == arguments.size())
                return refused(Problem::MissingValue, name);
            if (arguments.at(i + 1).startsWith(u'-'))
                return refused(Problem::ValueLooksLikeOption, name, arguments.at(i + 1));
            // Without this step the list.csv of "--export list.csv" would be refused in the next
            // round as unexpected.
            ++i; // its value
        }
    }
    return std::nullopt;
}

} // namespace

// The order of the checks decides which of several mistakes is reported. --help does not skip
// them: "--help --search x" is refused because --export is missing.
CommandLineOptions CommandLineOptions::parse(const QStringList &arguments, const QString &callerFolder)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    const QCommandLineOption exportOption(QStringLiteral("export"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption searchOption(QStringLiteral("search"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption importOption(QStringLiteral("import"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption regionsOption(QStringLiteral("regions"), QString(), QStringLiteral("create|skip"));
    const QCommandLineOption encodingOption(QStringLiteral("encoding"), QString(), QStringLiteral("utf-8|gb18030"));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QString(), QStringLiteral("URI"));
    const QCommandLineOption createOption(QStringLiteral("create"));
    // Both the spelling check and the parser work from this list; an option left out would be
    // refused as unknown.
    const QList<QCommandLineOption> all{help,          version,        exportOption, searchOption, importOption,
                                        regionsOption, encodingOption, dryRunOption, serverOption, createOption};
    if (const std::optional<CommandLineOptions> refusal = refusedAsWritten(arguments, all))
        return *refusal;

    QCommandLineParser parser;
    parser.addOptions(all);
    // The first argument is the program's; what the parser would refuse
    // has been refused above.
    parser.parse(QStringList(QString()) + arguments);

    // An option's first value is judged before its repetition, as they come.
    const auto firstValue = [&](const QCommandLineOption &option) { return parser.values(option).value(0); };
    // An option that was not given also has an empty first value, so isSet() has to be asked as
    // well, or a bare command line would be refused.
    for (const QCommandLineOption *file : {&exportOption, &importOption})
        if (parser.isSet(*file) && firstValue(*file).isEmpty())
            return refused(Problem::EmptyValue, longName(*file));
    // Empty when --regions is absent, which later counts as skip. The comparison is
    // case-sensitive: "Create" is refused.
    const QString regions = firstValue(regionsOption);
    if (parser.isSet(regionsOption) && regions != QLatin1String("create") && regions != QLatin1String("skip"))
        return refused(Problem::UnknownRegionsValue, longName(regionsOption), regions);
    // Auto also serves as the mark for "no known name matched" below, so it cannot be asked for by
    // name.
    TextEncoding encoding = TextEncoding::Auto;
    if (parser.isSet(encodingOption)) {
        const QString name = firstValue(encodingOption);
        for (const TextEncoding known : {TextEncoding::Utf8, TextEncoding::Gb18030})
            if (name.compare(textEncodingName(known), Qt::CaseInsensitive) == 0)
                encoding = known;
        if (encoding == TextEncoding::Auto)
            return refused(Problem::UnknownEncodingValue, longName(encodingOption), name);
    }
    // optionNames() holds one entry per occurrence. Counting the first name is enough because
    // these options have a single name each; one with a short form would need both counted. --help
    // and --version may be repeated.
    for (const QCommandLineOption *once : {&exportOption, &searchOption, &importOption, &regionsOption,
                                           &encodingOption, &dryRunOption, &serverOption, &createOption})
        if (parser.optionNames().count(once->names().constFirst()) > 1)
            return refused(Problem::RepeatedOption, longName(*once));

    // With this pair ruled out, the choice of action below cannot silently drop one of the two.
    if (parser.isSet(importOption) && parser.isSet(exportOption))
        return refused(Problem::ImportWithExport, longName(importOption));
    if (parser.isSet(searchOption) && !parser.isSet(exportOption))
        return refused(Problem::SearchWithoutExport, longName(searchOption));
    for (const QCommandLineOption *forImport : {&regionsOption, &encodingOption, &dryRunOption})
        if (parser.isSet(*forImport) && !parser.isSet(importOption))
            return refused(Problem::NeedsImport, longName(*forImport));
    if (parser.isSet(createOption) && !parser.isSet(serverOption))
        return refused(Problem::CreateWithoutServer, longName(createOption));
    // Names the other option rather than --create, since the message already contains --create.
    for (const QCommandLineOption *transfer : {&exportOption, &importOption})
        if (parser.isSet(createOption) && parser.isSet(*transfer))
            return refused(Problem::CreateWithTransfer, longName(*transfer));
    // Stays empty without --server. An empty address is not caught as an empty value above; it
    // goes to ServerAddress::parse() like any other.
    std::optional<ServerAddress> server;
    if (parser.isSet(serverOption)) {
        QString why;
        server = ServerAddress::parse(firstValue(serverOption), &why);
        if (!server)
            return refused(Problem::InvalidServerAddress, longName(serverOption), why);
    }

    // Every refusal has returned by now. With --server alone no branch below applies, and the
    // default action, the window, stands with the server set.
    CommandLineOptions options;
    options.server = server;
    // Help comes before version, and both before the commands, whose fields then keep their
    // defaults.
    if (parser.isSet(help)) {
        options.action = Action::ShowHelp;
    } else if (parser.isSet(version)) {
        options.action = Action::ShowVersion;
    } else if (parser.isSet(exportOption)) {
        options.action = Action::Export;
        // From /home/u, "list.csv" becomes /home/u/list.csv; an absolute path is kept. Whether the
        // file exists is not checked.
        options.exportFile = QDir(callerFolder).absoluteFilePath(parser.value(exportOption));
        if (parser.isSet(searchOption))
            options.search = parser.value(searchOption);
    } else if (parser.isSet(createOption)) {
        // `server` holds an address here, since --create without --server was refused above.
        options.action = Action::Create;
    } else if (parser.isSet(importOption)) {
        options.action = Action::Import;
        options.importFile = QDir(callerFolder).absoluteFilePath(parser.value(importOption));
        options.createRegions = regions == QLatin1String("create");
        options.dryRun = parser.isSet(dryRunOption);
        options.encoding = encoding;
    }
    return options;
}
