/*
 * Writes a list of names as one path text and reads it back, escaping separators inside names.
 */
#include "core/directory/regionpath.h"

namespace RegionPath {

QString join(const QStringList &names)
{
    QString path;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            path.append(kSeparator);
        for (QChar c : names[i]) {
            if (c == kSeparator || c == kEscape)
                path.append(kEscape);
            path.append(c);
        }
    }
    return path;
}

QStringList split(QStringView path)
{
    QStringList names;
    QString name;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        // Steps over the escaped character, so it cannot end the name: a\/b/c reads as a/b and c.
        if (c == kEscape && i + 1 < path.size() && (path[i + 1] == kSeparator || path[i + 1] == kEscape)) {
            name.append(path[++i]);
        } else if (c == kSeparator) {
            names.append(name);
            name.clear();
        } else {
            name.append(c);
        }
    }
    // Added even when empty, so a/ reads as a and an empty name.
    names.append(name);
    return names;
}

} // namespace RegionPath
