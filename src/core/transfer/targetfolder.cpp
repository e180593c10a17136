#include "core/transfer/targetfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace TargetFolder {

namespace {

// In the application's own settings file, which also keeps the window's layout.
const QString kLastFolderKey = QStringLiteral("files/lastFolder");

// A folder that is there and is neither `dataFolder` nor inside it.
bool isUsable(const QString &folder, const QString &dataFolder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString inner = QFileInfo(folder).canonicalFilePath();
    const QString outer = QFileInfo(dataFolder).canonicalFilePath();
    return inner.isEmpty() || outer.isEmpty() || (inner != outer && !inner.startsWith(outer + u'/'));
}

} // namespace

QString start(const QString &dataFolder)
{
    for (const QString &folder : {QSettings().value(kLastFolderKey).toString(),
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (isUsable(folder, dataFolder))
            return folder;
    }
    return QDir::homePath();
}

void remember(const QString &folder)
{
    QSettings().setValue(kLastFolderKey, QFileInfo(folder).absoluteFilePath());
}

} // namespace TargetFolder
