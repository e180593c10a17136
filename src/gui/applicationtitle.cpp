/*
 * Takes the caption from the running executable's path, with the name's parsing kept apart from
 * that lookup: "TENKARO.v2.EXE" gives "Tenkaro".
 */
#include "gui/applicationtitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString applicationTitleFromFileName(const QString &fileName)
{
    QString title = fileName.section(u'.', 0, 0);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString applicationTitle()
{
    return applicationTitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
