#include "core/settings/initialenvironment.h"

#include <QFile>
#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <utility>

extern char **environ;

namespace InitialEnvironment {

namespace {

// Where the kernel keeps the start-up environment: fields 50 and 51 of
// /proc/self/stat, its first byte and the one after its last. Both 0 when
// that cannot be read.
std::pair<std::uintptr_t, std::uintptr_t> startupBlock()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // The program's name (field 2) is in parentheses and may hold blanks;
    // field 3 comes after the last ')'.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr int kFirst = 3, kEnvStart = 50, kEnvEnd = 51;
    if (fields.size() <= kEnvEnd - kFirst)
        return {};
    bool startOk = false, endOk = false;
    const std::uintptr_t start = fields.at(kEnvStart - kFirst).toULongLong(&startOk);
    const std::uintptr_t end = fields.at(kEnvEnd - kFirst).toULongLong(&endOk);
    if (!startOk || !endOk || start >= end)
        return {};
    return {start, end};
}

} // namespace

QByteArray take(const char *name)
{
    const QByteArray value = qgetenv(name);
    const QByteArray prefix = QByteArray(name) + '=';
    // Only text inside the start-up block is overwritten: a value set later
    // lives in memory the environment functions own, which /proc does not
    // show.
    const auto [start, end] = startupBlock();
    QList<char *> startupEntries;
    for (char **entry = environ; entry && *entry; ++entry) {
        const auto at = reinterpret_cast<std::uintptr_t>(*entry);
        if (std::strncmp(*entry, prefix.constData(), std::size_t(prefix.size())) == 0 && at >= start && at < end)
            startupEntries.append(*entry);
    }
    qunsetenv(name);
    for (char *entry : startupEntries)
        ::explicit_bzero(entry, std::strlen(entry));
    return value;
}

} // namespace InitialEnvironment
