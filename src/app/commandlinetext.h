#pragma once

#include "app/commandlineoptions.h"
#include "core/import/importcounts.h"
#include "core/import/importreport.h"

#include <QProcessEnvironment>
#include <QString>

class ImportReport;

// What the program says on its command line: the help, the version, why a
// command line was refused and what a command did, in Chinese where the
// locale is Chinese and in English otherwise. Failures the directory or a
// file report come as the program says them everywhere, in Chinese.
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

// What a command did, one line without its line end.
QString exported(Language language, int spots, const QString &file);
QString dryRun(Language language, const QString &file, const ImportCounts &counts);
QString wouldDo(Language language, const ImportReport &report);
QString imported(Language language, const QString &file, const ImportReport &report);
// The rows of one outcome and reason, indented; `rows` lists their numbers.
// Which encoding a CSV file is read in, and whether the user asked for it.
QString encodingUsed(Language language, const QString &encoding, bool asked);
// What to do when that reading leaves bytes invalid.
QString encodingHint(Language language);
QString rowGroup(Language language, ImportReport::Outcome outcome, qint64 count, const QString &reason,
                 const QString &rows);

// The passphrase asked on the terminal, and why none was had.
QString passphrasePrompt(Language language, const QString &databaseFile);
QString wrongPassphrase(Language language, int triesLeft);
QString tooManyTries(Language language, const QString &databaseFile);
QString noTerminal(Language language, const QString &databaseFile);
QString noPassphraseTyped(Language language);
QString terminalUnreadable(Language language);

} // namespace CommandLineText
