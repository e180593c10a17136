#include "core/settings/initialenvironment.h"

#include <QFile>
#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <cstring>

extern char **environ;

namespace InitialEnvironment {

namespace {

struct Block {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool holds(const char *text) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(text);
        return at >= start && at < end;
    }
};

// Where the kernel keeps the start-up environment: fields 50 and 51 of
// /proc/self/stat. Empty when that cannot be read.
Block startupBlock()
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
    const Block block{fields.at(kEnvStart - kFirst).toULongLong(&startOk),
                      fields.at(kEnvEnd - kFirst).toULongLong(&endOk)};
    return startOk && endOk && block.start < block.end ? block : Block{};
}

} // namespace

QByteArray take(const char *name)
{
    const QByteArray value = qgetenv(name);
    const QByteArray prefix = QByteArray(name) + '=';
    // Only text inside the start-up block is overwritten: a value set later
    // lives in memory the environment functions own, which /proc does not
    // show.
    const Block block = startupBlock();
    QList<char *> startupEntries;
    for (char **entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, prefix.constData(), std::size_t(prefix.size())) == 0 && block.holds(*entry))
            startupEntries.append(*entry);
    }
    qunsetenv(name);
    for (char *entry : startupEntries)
        ::explicit_bzero(entry, std::strlen(entry));
    return value;
}

} // namespace InitialEnvironment
