#include "core/settings/settings.h"

#include "core/settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

extern char **environ;

namespace Settings {

namespace {
std::optional<QString> keptKey;

QString settingFromCurrentFolder(const QString &key)
{
    return IniFile::readString(QDir::current().filePath(QStringLiteral("config.ini")),
                               QStringLiteral("setting"), key);
}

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

// The variable's value (empty when it is not set). Afterwards it is no longer
// in the environment, so no process started from here inherits it. Removing
// a variable (unsetenv) only drops it from the process's list: the text the
// program was started with stays in its memory, where /proc/PID/environ
// shows it to anyone allowed to look. So its bytes there become zeros too.
QByteArray takeFromEnvironment(const char *name)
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

} // namespace

QString defaultDatabaseKey()
{
    return QStringLiteral("plov73");
}

QString databaseKey()
{
    if (!keptKey) {
        // Out of the environment at once: every process started from here
        // on (the browser's helpers among them) would inherit it, and out of
        // the start-up environment's memory, which /proc shows.
        const QString fromEnvironment = QString::fromLocal8Bit(takeFromEnvironment("FIDB_KEY"));
        keptKey = fromEnvironment.isEmpty() ? defaultDatabaseKey() : fromEnvironment;
    }
    return *keptKey;
}

void forgetDatabaseKeyForTesting()
{
    keptKey.reset();
}

QString mapPlace()
{
    return settingFromCurrentFolder(QStringLiteral("place"));
}

QString mapAddressTemplate()
{
    return settingFromCurrentFolder(QStringLiteral("mapaddress"));
}

int recycleBinDays()
{
    bool isNumber = false;
    const int days = settingFromCurrentFolder(QStringLiteral("recyclebindays")).trimmed().toInt(&isNumber);
    return isNumber && days >= 0 && days <= kMaxRecycleBinDays ? days : kDefaultRecycleBinDays;
}

} // namespace Settings
