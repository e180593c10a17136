#pragma once

#include <QString>

// Where the file dialogs of the export, the back-up and the import open: the
// folder the user last chose a file in, remembered across starts in the
// desktop's configuration folder (the application's QSettings, key
// files/lastFolder), and the user's documents folder the first time (their
// home folder when there is none). Never the program's data folder, which the
// user does not see: a remembered folder there, or one that is gone, counts as
// none.
namespace TargetFolder {

QString start(const QString &dataFolder);
void remember(const QString &folder);

} // namespace TargetFolder
