/*
 * Measures a statement by running the probe program as a child process and reading back the lines
 * it prints. `cold()`, `filling()` and `warm()` differ in the options they give `probe()`, and
 * `fastest()` picks the result from the runs returned. The first two start a process for each run,
 * while `warm()` has one process repeat the statement.
 */
#include "enginefloor.h"

#include <QDir>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

namespace {
EngineFloor::Run fastest(const QList<EngineFloor::Run> &runs)
{
    // With no runs `min_element` would return the end, which can't be dereferenced. A `runs` of 0
    // ends here too.
    if (runs.isEmpty())
        throw std::runtime_error("the floor probe reported nothing");
    return *std::min_element(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.ms < b.ms; });
}
} // namespace

EngineFloor::EngineFloor(const QString &programFolder, const QString &path, const QString &key)
    : m_probe(QDir(programFolder).filePath(QStringLiteral("bench_floor_probe"))), m_path(path), m_key(key)
{
}

QList<EngineFloor::Run> EngineFloor::probe(const QStringList &options, const QString &sql, const Params &params) const
{
    QStringList arguments = options;
    arguments << m_path << m_key << sql;
    for (const auto &[name, value] : params)
        arguments << name << value;
    QProcess process;
    // The probe's own error text goes straight to this process's error output, as the exception
    // carries no details.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_probe, arguments);
    // The limit is ten minutes. A probe that can't start also makes the wait return false.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        throw std::runtime_error("the floor probe failed");
    QList<Run> runs;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A line such as `12.345 100 2048` gives three fields. The empty piece after the last
        // newline gives one and is dropped.
        if (fields.size() == 3)
            runs.append({fields[0].toDouble(), fields[1].toLongLong(), fields[2].toLongLong()});
    }
    return runs;
}

EngineFloor::Run EngineFloor::cold(const QString &sql, const Params &params, int runs, qint64 rowLimit) const
{
    QList<Run> all;
    for (int i = 0; i < runs; ++i)
        all += probe({QStringLiteral("--limit"), QString::number(rowLimit)}, sql, params);
    return fastest(all);
}

EngineFloor::Run EngineFloor::filling(const QString &sql, const Params &params, int runs, qint64 cacheKiB) const
{
    QList<Run> all;
    for (int i = 0; i < runs; ++i)
        all += probe({QStringLiteral("--cache"), QString::number(cacheKiB)}, sql, params);
    return fastest(all);
}

EngineFloor::Run EngineFloor::warm(const QString &sql, const Params &params, int runs, const QString &warmUpSql,
                                   qint64 cacheKiB) const
{
    // The warm-up runs once, before the timed runs, and all of them share its connection.
    return fastest(probe({QStringLiteral("--cache"), QString::number(cacheKiB), QStringLiteral("--warm-up"), warmUpSql,
                         QStringLiteral("--repeat"), QString::number(runs)},
                        sql, params));
}
