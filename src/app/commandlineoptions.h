#pragma once

#include "core/import/textencoding.h"
#include "core/server/serveraddress.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a command line asks for, read strictly so that a mistake never opens
// the window or writes a file the user did not mean:
//   tenkaro                                   the window
//   tenkaro --export FILE [--search TEXT]     the list written to FILE
//   tenkaro --import FILE [--regions create|skip] [--encoding utf-8|gb18030] [--dry-run]
//                                             FILE's spots read into the directory
//   tenkaro --server URI [--export ... | --import ... | --create]
//                                             the same on a directory on a server;
//                                             --create makes its tables there
//   tenkaro -h|--help, tenkaro -V|--version
// Options may come in any order; a value is the next argument, or follows
// "=" in the same one (--export=FILE). A next argument that begins with "-"
// ("-" alone too) is refused rather than taken as the value, since it is
// much likelier a forgotten value than a file or a search: written with "="
// it is taken as it stands. Unknown options, stray arguments, an option given
// twice, --search without --export, --regions, --encoding or --dry-run
// without --import, --import together with --export, a --regions other than
// create or skip, an --encoding other than utf-8 or gb18030 (in any case),
// an empty FILE, --create without --server or with --export or --import,
// and a server address that is none (said without repeating it: it may
// hold a password) are refused. --help and --version win over --export and
// --import when the rest is well formed.
struct CommandLineOptions {
    enum class Action { OpenWindow, Export, Import, Create, ShowHelp, ShowVersion, Refuse };
    enum class Problem {
        None,
        UnknownOption,        // argument: the option
        MissingValue,         // option
        ValueLooksLikeOption, // option, argument: the value
        EmptyValue,           // option
        ValueNotTaken,        // option (--help=x)
        RepeatedOption,       // option
        UnexpectedArgument,   // argument
        SearchWithoutExport,
        ImportWithExport,
        NeedsImport,        // option (--regions, --dry-run)
        UnknownRegionsValue, // argument: the value
        UnknownEncodingValue, // argument: the value
        CreateWithoutServer,
        CreateWithTransfer,   // option (--export or --import)
        InvalidServerAddress, // argument: why, in Chinese
    };

    Action action = Action::OpenWindow;
    // For Export: FILE made absolute against the folder the command was run
    // from, and the search text when there is one.
    QString exportFile;
    std::optional<QString> search;
    // For Import: FILE made absolute the same way, whether missing regions
    // are created (--regions create; skip is the default) and whether
    // nothing is written (--dry-run).
    QString importFile;
    bool createRegions = false;
    bool dryRun = false;
    // --encoding: how a CSV file is read; Auto judges from its bytes.
    TextEncoding encoding = TextEncoding::Auto;
    // --server: the directory is the one on the server at this address,
    // not the file in the current folder.
    std::optional<ServerAddress> server;

    // For Refuse: what was wrong.
    Problem problem = Problem::None;
    QString option;
    QString argument;

    // `callerFolder` is the folder a relative FILE is taken from.
    static CommandLineOptions parse(const QStringList &arguments, const QString &callerFolder);
};
