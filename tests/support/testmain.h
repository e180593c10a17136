#pragma once

#include "gui/main/webpane.h"
#include "gui/map/mapscheme.h"
#include "gui/messagebox.h"

#include <QApplication>
#include <QTest>

// The base of every test class. Before each test function the record of shown
// message boxes is emptied; after it, an answer queued for a question that
// never came fails that test, and the queue is emptied so that nothing leaks
// into the next one. Test classes put their own per-function set-up in
// initTest() and cleanupTest() rather than in init() and cleanup().
class TenkaroTest : public QObject {
    Q_OBJECT
protected:
    virtual void initTest() {}
    virtual void cleanupTest() {}

private slots:
    void init();
    void cleanup();
};

// Message boxes are recorded instead of shown; a question the test did not
// answer fails the running test and is answered Cancel.
void setUpTestMessageBoxes();
// The desktop's settings go to a test folder of their own, never the user's;
// each test function starts with none.
void useTestSettings();

// Like QTEST_MAIN, with message boxes recorded instead of shown and the
// browser engine left unstarted; the second form runs `setup` first.
#define TENKARO_TEST_MAIN(TestClass) TENKARO_TEST_MAIN_WITH_SETUP(TestClass, (void)0)
#define TENKARO_TEST_MAIN_WITH_SETUP(TestClass, setup)                                     \
    int main(int argc, char *argv[])                                                       \
    {                                                                                      \
        setup;                                                                             \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                 \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                       \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                        \
        MapScheme::registerScheme();                                                       \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        useTestSettings();                                                                 \
        setUpTestMessageBoxes();                                                           \
        WebPane::setEngineEnabled(false);                                                  \
        TestClass tc;                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);                                              \
    }
