#pragma once

#include "app/commandlineoptions.h"

#include <QProcessEnvironment>
#include <QString>

// The language the command line speaks, and what it says before any command
// runs: the help, the version and why a command line was refused. Its texts
// are written in Chinese; the English ones are their translation in
// translations/commandline_en.ts, built into the program. Failures the
// directory or a file report come as the program says them everywhere, in
// Chinese.
namespace CommandLineText {

enum class Language { Chinese, English };

// The language of messages as the C library would choose it: LC_ALL, else
// LC_MESSAGES, else LANG; under the C or POSIX locale English, otherwise
// the first entry of LANGUAGE when set, else that locale.
Language languageOf(const QProcessEnvironment &environment);
// Makes the command line's texts, these and CommandLine's, speak `language`.
void useLanguage(Language language);

QString help();
QString version();
// The problem on one line, the usage lines and where to read more.
QString refusal(const CommandLineOptions &options);

} // namespace CommandLineText
