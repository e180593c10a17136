#include "support/testmain.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

void TenkaroTest::init()
{
    // Comes before initTest(), so that settings and answers prepared there last into the test.
    QSettings().clear();
    MessageBox::takeShown();
    MessageBox::takeUnusedAnswers();
    initTest();
}

void TenkaroTest::cleanup()
{
    // Runs before the count, so an answer used up here is not reported.
    cleanupTest();
    const int unused = MessageBox::takeUnusedAnswers();
    if (unused > 0)
        QTest::qFail(qPrintable(QStringLiteral("%1 answer(s) queued for a question were never used").arg(unused)),
                     __FILE__, __LINE__);
}

void setUpTestMessageBoxes()
{
    MessageBox::setTestMode(true);
    MessageBox::setUnansweredQuestionHandler([](const QString &question) {
        QTest::qFail(qPrintable(QStringLiteral("A question came that the test did not answer: ") + question),
                     __FILE__, __LINE__);
    });
}

void useTestSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TenkaroTests"));
    // One file per test program: tests run side by side, and one's window
    // kept in the settings must not be another's first start.
    QCoreApplication::setApplicationName(QStringLiteral("tenkaro-tests-")
                                         + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
