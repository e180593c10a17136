#pragma once

#include <QList>
#include <QString>

class Connection;
class QWidget;

// The question for a file to write (an export, a back-up): a save dialog
// over `window` offering `baseName` with the first type's extension in the
// folder TargetFolder names, which then remembers the folder chosen. A name
// typed without the chosen type's extension gets it. The directory file
// open on `directory` is refused with a message; an existing file is only
// chosen once the user agrees to replace it. Empty when the user cancels.
namespace TargetChooser {

// A kind of file the user can choose: its filter in the dialog and the
// extension its names end in.
struct FileType {
    QString filter;
    QString extension;
};

QString ask(QWidget *window, const Connection *directory, const QString &caption, const QString &baseName,
            const QList<FileType> &types);

// What the dialogs offer for a directory file (a back-up is one).
inline const QString kDirectoryFiles = QStringLiteral("钓场数据库 (*.db);;所有文件 (*)");

// The question for an existing file to read (a file to import, another
// directory, a back-up): an open dialog over `window` with `filter`, in the
// folder TargetFolder names, which then remembers the folder chosen. Empty
// when the user cancels.
QString askSource(QWidget *window, const QString &caption, const QString &filter);

} // namespace TargetChooser
