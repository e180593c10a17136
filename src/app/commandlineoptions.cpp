#include "app/commandlineoptions.h"

#include <QDir>

namespace {

enum class Option { Unknown, Help, Version, Export, Search, Import, Regions, Encoding, DryRun };

Option optionNamed(const QString &name)
{
    if (name == QLatin1String("-h") || name == QLatin1String("--help"))
        return Option::Help;
    if (name == QLatin1String("-V") || name == QLatin1String("--version"))
        return Option::Version;
    if (name == QLatin1String("--export"))
        return Option::Export;
    if (name == QLatin1String("--search"))
        return Option::Search;
    if (name == QLatin1String("--import"))
        return Option::Import;
    if (name == QLatin1String("--regions"))
        return Option::Regions;
    if (name == QLatin1String("--encoding"))
        return Option::Encoding;
    if (name == QLatin1String("--dry-run"))
        return Option::DryRun;
    return Option::Unknown;
}

bool takesValue(Option option)
{
    return option == Option::Export || option == Option::Search || option == Option::Import
           || option == Option::Regions || option == Option::Encoding;
}

CommandLineOptions refused(CommandLineOptions::Problem problem, const QString &option,
                           const QString &argument = QString())
{
    CommandLineOptions refusal;
    refusal.action = CommandLineOptions::Action::Refuse;
    refusal.problem = problem;
    refusal.option = option;
    refusal.argument = argument;
    return refusal;
}

} // namespace

CommandLineOptions CommandLineOptions::parse(const QStringList &arguments, const QString &callerFolder)
{
    using P = Problem;
    bool help = false;
    bool version = false;
    std::optional<QString> exportFile;
    std::optional<QString> search;
    std::optional<QString> importFile;
    std::optional<QString> regions;
    std::optional<TextEncoding> encoding;
    bool dryRun = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(u'-') || argument == QLatin1String("-"))
            return refused(P::UnexpectedArgument, QString(), argument);

        // "--name=value" for long options; a short one is never split.
        const qsizetype eq = argument.startsWith(QLatin1String("--")) ? argument.indexOf(u'=') : -1;
        const QString name = eq < 0 ? argument : argument.left(eq);
        const Option option = optionNamed(name);
        if (option == Option::Unknown)
            return refused(P::UnknownOption, QString(), argument);

        std::optional<QString> value;
        if (eq >= 0) {
            if (!takesValue(option))
                return refused(P::ValueNotTaken, name);
            value = argument.mid(eq + 1);
        } else if (takesValue(option)) {
            if (i + 1 >= arguments.size())
                return refused(P::MissingValue, name);
            const QString &next = arguments.at(i + 1);
            if (next.startsWith(u'-'))
                return refused(P::ValueLooksLikeOption, name, next);
            value = next;
            ++i;
        }

        switch (option) {
        case Option::Help:
            help = true;
            break;
        case Option::Version:
            version = true;
            break;
        case Option::Export:
            if (exportFile)
                return refused(P::RepeatedOption, name);
            if (value->isEmpty())
                return refused(P::EmptyValue, name);
            exportFile = value;
            break;
        case Option::Search:
            if (search)
                return refused(P::RepeatedOption, name);
            search = value;
            break;
        case Option::Import:
            if (importFile)
                return refused(P::RepeatedOption, name);
            if (value->isEmpty())
                return refused(P::EmptyValue, name);
            importFile = value;
            break;
        case Option::Regions:
            if (regions)
                return refused(P::RepeatedOption, name);
            if (*value != QLatin1String("create") && *value != QLatin1String("skip"))
                return refused(P::UnknownRegionsValue, name, *value);
            regions = value;
            break;
        case Option::Encoding:
            if (encoding)
                return refused(P::RepeatedOption, name);
            if (value->compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
                encoding = TextEncoding::Utf8;
            else if (value->compare(QLatin1String("gb18030"), Qt::CaseInsensitive) == 0)
                encoding = TextEncoding::Gb18030;
            else
                return refused(P::UnknownEncodingValue, name, *value);
            break;
        case Option::DryRun:
            if (dryRun)
                return refused(P::RepeatedOption, name);
            dryRun = true;
            break;
        case Option::Unknown:
            break;
        }
    }

    if (importFile && exportFile)
        return refused(P::ImportWithExport, QStringLiteral("--import"));
    if (search && !exportFile)
        return refused(P::SearchWithoutExport, QStringLiteral("--search"));
    if (regions && !importFile)
        return refused(P::NeedsImport, QStringLiteral("--regions"));
    if (encoding && !importFile)
        return refused(P::NeedsImport, QStringLiteral("--encoding"));
    if (dryRun && !importFile)
        return refused(P::NeedsImport, QStringLiteral("--dry-run"));

    CommandLineOptions options;
    if (help) {
        options.action = Action::ShowHelp;
    } else if (version) {
        options.action = Action::ShowVersion;
    } else if (exportFile) {
        options.action = Action::Export;
        options.exportFile = QDir(callerFolder).absoluteFilePath(*exportFile);
        options.search = search;
    } else if (importFile) {
        options.action = Action::Import;
        options.importFile = QDir(callerFolder).absoluteFilePath(*importFile);
        options.createRegions = regions && *regions == QLatin1String("create");
        options.dryRun = dryRun;
        options.encoding = encoding.value_or(TextEncoding::Auto);
    }
    return options;
}
