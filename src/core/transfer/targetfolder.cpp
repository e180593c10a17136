/*
 * Tries the remembered folder, then the documents folder, through one shared check, and falls back
 * to the home folder; the settings entry links one start to the next.
 */
#include "core/transfer/targetfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace TargetFolder {

namespace {

const QString kLastFolderKey = QStringLiteral("files/lastFolder");

// The application's own settings file, which also keeps the window's layout.
QSettings desktopSettings()
{
    return QSettings();
}

// Whether `folder` is `dataFolder` or lies inside it.
bool isInside(const QString &folder, const QString &dataFolder)
{
    const QString inner = QFileInfo(folder).canonicalFilePath();
    const QString outer = QFileInfo(dataFolder).canonicalFilePath();
    // Canonical paths have links resolved and are empty for a missing path, so a missing data
    // folder excludes nothing. The added slash keeps /data2 from counting as inside /data.
    return !inner.isEmpty() && !outer.isEmpty() && (inner == outer || inner.startsWith(outer + u'/'));
}

bool isUsable(const QString &folder, const QString &dataFolder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !isInside(folder, dataFolder);
}

} // namespace

QString start(const QString &dataFolder)
{
    const QString last = desktopSettings().value(kLastFolderKey).toString();
    if (isUsable(last, dataFolder))
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isUsable(documents, dataFolder))
        return documents;
    return QDir::homePath();
}

void remember(const QString &folder)
{
    // Made absolute so the entry does not depend on the next start's working directory.
    desktopSettings().setValue(kLastFolderKey, QFileInfo(folder).absoluteFilePath());
}

} // namespace TargetFolder
