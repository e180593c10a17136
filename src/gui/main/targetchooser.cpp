/*
 * Asks the user for one path, to write or to read, in a modal file dialog, and hands back an empty
 * string when no file is settled on. Both questions start in the folder TargetFolder gives and
 * report the chosen file's folder back to it. A path to write then passes through fixed steps: the
 * extension is completed first, so that the checks against the open directory and against existing
 * files see the final name.
 */
#include "gui/main/targetchooser.h"

#include "core/database/connection.h"
#include "core/transfer/targetfolder.h"
#include "core/transfer/transfertarget.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace TargetChooser {

QString ask(QWidget *window, const Connection *directory, const QString &caption, const QString &baseName,
            const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types)
        filters.append(type.filter);
    const QString folder = TargetFolder::start(QDir::currentPath()); // never the data folder
    QFileDialog dialog(window, caption, QDir(folder).filePath(baseName + types.constFirst().extension),
                       filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("targetDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own overwrite question is off because it would concern the name before an
    // extension is added below.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // (When another type is chosen, the dialog itself changes the extension
    // of the name typed so far.)
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString target = dialog.selectedFiles().constFirst();
    // A name typed without the extension of any type offered gets the chosen one's.
    const auto hasExtension = [&](const FileType &type) { return target.endsWith(type.extension, Qt::CaseInsensitive); };
    // With the second filter chosen, "spots" gets the second type's extension; a name already
    // ending in any offered extension, in either case, stays as typed. A filter not found gives
    // index -1, hence the first type. `types` must not be empty.
    if (std::none_of(types.begin(), types.end(), hasExtension))
        target += types.value(filters.indexOf(dialog.selectedNameFilter()), types.constFirst()).extension;
    // Remembered before the checks, so a refused or declined target still moves the starting
    // folder.
    TargetFolder::remember(QFileInfo(target).absolutePath());
    // Without a connection there is no open directory to protect, and this check is skipped.
    if (directory && TransferTarget::isSameFile(target, directory->settings().databasePath)) {
        MessageBox::information(window, TransferTarget::directoryInUseRefusal(target));
        return {};
    }
    if (QFileInfo::exists(target)
        && MessageBox::confirm(window, QStringLiteral("“%1”已存在，要替换它吗？")
                                           .arg(ShownText::bounded(QFileInfo(target).fileName())))
               != MessageBox::Ok)
        return {};
    return target;
}

QString askSource(QWidget *window, const QString &caption, const QString &filter)
{
    QFileDialog dialog(window, caption, TargetFolder::start(QDir::currentPath()), filter);
    dialog.setObjectName(QStringLiteral("sourceDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString source = dialog.selectedFiles().constFirst();
    TargetFolder::remember(QFileInfo(source).absolutePath());
    return source;
}

} // namespace TargetChooser
