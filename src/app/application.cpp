/*
 * Turns exceptions thrown while an event is being handled into a message box, so the event loop
 * goes on, and derives the program's title from its executable's file name.
 */
#include "app/application.h"

#include "app/databaseerror.h"
#include "ui/messagebox.h"

#include <QFileInfo>

TenkaroApplication::TenkaroApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TenkaroApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    // After a caught exception the event is reported as not handled.
    return false;
}

QString TenkaroApplication::titleFromFileName(const QString &fileName)
{
    QString title = fileName;
    // The first dot counts, not the last: "TENKARO.bench.exe" becomes "Tenkaro".
    const qsizetype dot = title.indexOf(u'.');
    if (dot >= 0)
        title.truncate(dot);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString TenkaroApplication::title()
{
    return titleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void TenkaroApplication::showError(const QString &message)
{
    MessageBox::critical(QApplication::activeWindow(), message);
}
