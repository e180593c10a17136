#pragma once

#include "app/connection.h"

#include <QObject>

// Owns the one connection (`unicon1`). Created once at start-up, after the main
// window; its creation only sets the connection up, nothing is opened here.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule1(QObject *parent = nullptr);

    Connection unicon1;

private:
    void DataModuleCreate();
};
