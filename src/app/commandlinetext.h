#pragma once

#include "app/commandlineoptions.h"

#include <QProcessEnvironment>
#include <QString>

// What the program says on its command line: the help, the version and why a
// command line was refused, in Chinese where the locale is Chinese and in
// English otherwise.
namespace CommandLineText {

enum class Language { Chinese, English };

// The language of messages as the C library would choose it: LC_ALL, else
// LC_MESSAGES, else LANG; under the C or POSIX locale English, otherwise
// the first entry of LANGUAGE when set, else that locale.
Language languageOf(const QProcessEnvironment &environment);

QString help(Language language);
QString version();
// The problem on one line, the usage lines and where to read more.
QString refusal(Language language, const CommandLineOptions &options);

} // namespace CommandLineText
