/*
 * Waits for a started program and gathers its exit code and output, or kills it when the time runs
 * out.
 */
#include "support/processrun.h"

#include <QProcess>

ProcessRun finishRun(QProcess &process, int timeoutMs)
{
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // Collects the killed process; its status stays -1 and its output is not read.
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
