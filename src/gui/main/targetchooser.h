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

} // namespace TargetChooser
