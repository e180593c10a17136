/*
 * Reduces the running executable's path to a caption, with the string work in its own function.
 */
#include "gui/applicationtitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString applicationTitleFromFileName(const QString &fileName)
{
    QString title = fileName;
    const qsizetype dot = title.indexOf(u'.');
    // MYAPP.1.exe is cut to MYAPP, then becomes Myapp.
    if (dot >= 0)
        title.truncate(dot);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString applicationTitle()
{
    return applicationTitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
