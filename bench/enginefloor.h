#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The engine's own speed for a statement, the floor the program's figures
// are held against, measured by bench_floor_probe in a process of its own:
// the statement stepped through the engine's C interface, every cell's text
// asked for and dropped, on the engine as it comes.
class EngineFloor {
public:
    EngineFloor(const QString &programFolder, const QString &path, const QString &key);

    struct Run {
        double ms = 0;
        qint64 rows = 0;
        qint64 textBytes = 0; // every cell's text, as the engine gives it
    };
    using Params = QList<QPair<QString, QString>>;

    // The fastest of `runs` runs, each on a fresh connection with the
    // engine's default page cache (as its own shell runs a statement).
    Run cold(const QString &sql, const Params &params, int runs, qint64 rowLimit = -1) const;
    // The fastest of `runs` runs, each on a fresh connection with a page
    // cache of `cacheKiB` that fills as the statement reads (as the
    // program's list reader fills its cache on its first read).
    Run filling(const QString &sql, const Params &params, int runs, qint64 cacheKiB) const;
    // The fastest of `runs` runs on one connection whose page cache (of
    // `cacheKiB`) already holds what `warmUpSql` read.
    Run warm(const QString &sql, const Params &params, int runs, const QString &warmUpSql, qint64 cacheKiB) const;

private:
    QList<Run> probe(const QStringList &options, const QString &sql, const Params &params) const;

    QString m_probe;
    QString m_path;
    QString m_key;
};
