#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Where a secret could leak to: the processes a program starts and the files
// it writes.

// The process and every process started under it, by pid.
QList<qint64> processTree(qint64 root);
// The environment a process has (/proc/PID/environ); empty when unreadable.
QByteArray environmentOf(qint64 pid);
// The files under `folder`, at any depth, that hold `secret` as the program
// would write it (UTF-8 or UTF-16).
QStringList filesHolding(const QString &folder, const QString &secret);
