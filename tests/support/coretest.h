#pragma once

#include <QCoreApplication>
#include <QTest>

// Like QTEST_GUILESS_MAIN: tests of the core need no window system.
#define TENKARO_CORE_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char *argv[])                                                       \
    {                                                                                      \
        QCoreApplication app(argc, argv);                                                  \
        TestClass tc;                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);                                              \
    }
