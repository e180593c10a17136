#pragma once

#include "app/application.h"
#include "ui/main/webpane.h"
#include "ui/messagebox.h"

#include <QTest>

// Like QTEST_MAIN, with the program's own application object, so that
// exceptions escaping handlers reach the default error display as they do in
// the program, and with message boxes recorded instead of shown.
#define TENKARO_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char *argv[])                                                       \
    {                                                                                      \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                 \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                       \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                        \
        TenkaroApplication app(argc, argv);                                                \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        MessageBox::setTestMode(true);                                                     \
        WebPane::setEngineEnabled(false);                                                  \
        TestClass tc;                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);                                              \
    }
