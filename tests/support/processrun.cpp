/*
 * Runs a program as a child process and collects its exit code and output for a test. runProgram
 * prepares the environment and passes the started process to finishRun, which reads status and
 * output only after an end in time.
 */
#include "support/processrun.h"

#include <QProcess>

#include <unistd.h>

ProcessRun finishRun(QProcess &process, int timeoutMs)
{
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        // The run keeps status -1 and empty output; the second wait lets the killed child end
        // before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProcessRun runProgram(const QStringList &arguments, const QString &folder, const QString &lang,
                      const QProcessEnvironment &environment, bool withoutTerminal)
{
    QProcess program;
    program.setWorkingDirectory(folder);
    QProcessEnvironment runWith = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "TENKARO_CALLER_DIR"})
        runWith.remove(QLatin1String(name));
    runWith.insert(QStringLiteral("LANG"), lang);
    runWith.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so the caller's variables win over LANG and the platform set above.
    runWith.insert(environment);
    program.setProcessEnvironment(runWith);
    if (withoutTerminal) {
        program.setStandardInputFile(QProcess::nullDevice());
        program.setChildProcessModifier([] { ::setsid(); });
    }
    program.start(QStringLiteral(TENKARO_PROGRAM), arguments);
    return finishRun(program, 30000);
}
