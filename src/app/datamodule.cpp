/*
 * Fills in the connection's settings during construction; the database path is made absolute at
 * that moment, so a later change of the current folder does not move it.
 */
#include "app/datamodule.h"

#include "app/settings.h"

#include <QDir>

TDataModule1::TDataModule1(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    DataModuleCreate();
}

void TDataModule1::DataModuleCreate()
{
    unicon1.setProviderName(QStringLiteral("SQLite"));
    // The folder that is current now, not the executable's.
    unicon1.setDatabase(QDir::current().filePath(QStringLiteral("fidb.db")));
    unicon1.setSpecificOption(QStringLiteral("EncryptionKey"), Settings::databaseKey());
    unicon1.setSpecificOption(QStringLiteral("ClientLibrary"), QStringLiteral("db.db"));
}
