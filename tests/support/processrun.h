#pragma once

#include <QString>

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
