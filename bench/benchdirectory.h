#pragma once

#include <QString>

// The directory the benchmarks read: a keyed file of TENKARO_BENCH_SPOTS
// spots (default 1,000,000) under 5,000 regions, 30 of them at the top.
namespace BenchDirectory {

inline const QString kKey = QStringLiteral("plov73");
constexpr int kRegions = 5000;
constexpr int kTopRegions = 30;

int spotCount();

// Writes a keyed directory file: the shipped schema, then `rows` (SQL).
void write(const QString &path, const QString &rows);

// The SQL that fills the directory with `spots` spots.
QString rows(int spots);

// The folder holding the directory's `fidb.db`, made on first use. With
// TENKARO_BENCH_DIR set, the file is kept there and made again only when it
// holds another number of spots; otherwise it lives in a temporary folder
// for the run.
QString folder();
QString filePath();

} // namespace BenchDirectory
