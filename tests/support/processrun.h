#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

// How a started program ended. A program that has not ended within the time
// (a window that opened by mistake, say) is killed and reported unfinished,
// so that the test fails instead of hanging.
struct ProcessRun {
    bool finished = false;
    int status = -1; // the exit code; -1 after a crash
    QString out;
    QString err;
};

ProcessRun finishRun(QProcess &process, int timeoutMs = 60000);

// The real program with `arguments`, in `folder`, with LANG `lang` (the
// other locale variables removed) and `environment`'s variables added;
// offscreen, so that a window that opens by mistake shows up as a run that
// does not end. `withoutTerminal`: in a session of its own, standard input
// empty, as under cron.
ProcessRun runProgram(const QStringList &arguments, const QString &folder, const QString &lang = QStringLiteral("C"),
                      const QProcessEnvironment &environment = {}, bool withoutTerminal = false);
