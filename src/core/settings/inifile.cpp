/*
 * Looks up one value in two stages: readString checks and loads the file, then valueFromText
 * decodes the bytes and scans them line by line. The scan's only state is whether the latest
 * section header matched, and the first matching key ends it. A failure in either stage yields the
 * caller's fallback.
 */
#include "core/settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace IniFile {

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback)
{
    // QFileInfo follows links: a link to a pipe or a device is no regular file.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return fallback;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    // Read no more than the limit even if the file grew since it was looked at.
    const QByteArray content = file.read(kMaxFileSize + 1);
    // The one extra byte requested tells a file exactly at the limit, which is accepted, from one
    // that has grown past it.
    if (content.size() > kMaxFileSize)
        return fallback;
    return valueFromText(content, section, key, fallback);
}

QString valueFromText(const QByteArray &content, const QString &section, const QString &key,
                      const QString &fallback)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(content);

    bool inSection = false;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // For "[setting]" the bracket closes at 8, so mid(1, 7) gives "setting"; without a
            // closing bracket, -1 takes the rest of the line.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // The size test comes first because front() needs a non-empty string, and because a lone
        // quote would otherwise match itself as a pair.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // A key with nothing after "=" returns an empty string here, not the fallback.
        return value.left(kMaxValueLength);
    }
    return fallback;
}

} // namespace IniFile
