/*
 * Drives the main window and checks its guide: F1 must open one non-modal guide window from the
 * spots page and from the map tab, the guide's text must name the commands that the menus, tool
 * buttons and map pane carry, and the logo window's label must lead to the same guide. The tests
 * share no state, since each builds its own Fixture and then its own window. They reach the guide
 * through two helpers, one that finds it among the window's children and one that reads its plain
 * text.
 */
#include "gui/dialogs/helpwindow.h"
#include "gui/dialogs/logowindow.h"
#include "gui/main/listedwebpage.h"
#include "gui/main/webpane.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Hidden guides are counted too, so a second window left behind by a repeated F1 gives null even
// when one of the two is closed. Null therefore means no guide, several guides, or a single one
// that is hidden.
HelpWindow *shownHelp(QWidget *window)
{
    const QList<HelpWindow *> windows = window->findChildren<HelpWindow *>();
    if (windows.size() != 1) {
        qWarning("%d guide windows instead of one", int(windows.size()));
        return nullptr;
    }
    return windows.first()->isVisible() ? windows.first() : nullptr;
}

// A null guide gives an empty text, so a caller's check for non-empty text also covers a guide
// that did not open.
QString guideText(HelpWindow *help)
{
    return help ? help->browser()->toPlainText() : QString();
}

} // namespace

class TestHelp : public TenkaroTest {
    Q_OBJECT
private slots:
    void f1OpensTheGuideOnce()
    {
        Fixture fixture;
        MainWindowHarness w;
        // A window shortcut fires only while its window is active, so F1 sent before this wait
        // could go nowhere.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(!w->findChild<HelpWindow *>());
        auto *action = w->findChild<QAction *>(QStringLiteral("helpAction"));
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(w->actions().contains(action));

        // From the spots page and from a web page alike.
        QTest::keyClick(w.grid(), Qt::Key_F1);
        HelpWindow *help = shownHelp(w.window.get());
        QVERIFY(help);
        QVERIFY(!help->isModal());
        QCOMPARE(help->windowTitle(), QStringLiteral("Tenkaro 使用说明"));
        QVERIFY(guideText(help).startsWith(QStringLiteral("Tenkaro 使用说明")));

        w->pages()->setCurrentIndex(MainWindow::MapTab);
        // The guide may have taken the activation when it opened, so the main window has to become
        // active again before the next key.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTest::keyClick(w->searchEdit(), Qt::Key_F1);
        QCOMPARE(shownHelp(w.window.get()), help); // the same window, not a second one

        // Closed, it comes back on the next F1.
        help->close();
        QVERIFY(!help->isVisible());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTest::keyClick(w->searchEdit(), Qt::Key_F1);
        // The pointer taken before closing is compared once more, so close() has to hide the guide
        // and not delete it.
        QCOMPARE(shownHelp(w.window.get()), help);
    }

    // The guide names the commands as the program shows them, so a renamed
    // command or key shows up here.
    void theGuideSpeaksOfTheRealCommands()
    {
        Fixture fixture;
        MainWindowHarness w;
        HelpWindow *help = HelpWindow::open(w.window.get());
        const QString guide = guideText(help);
        QVERIFY(!guide.isEmpty());
        QStringList named;
        for (const char *menuName : {"spotMenu", "regionMenu", "fileMenu", "editMenu", "viewMenu", "helpMenu"}) {
            auto *menu = w->findChild<QMenu *>(QLatin1String(menuName));
            QVERIFY2(menu, menuName);
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                named << a->text();
                // A command with a key is looked for twice, by its name alone and with the key
                // right behind it in full-width parentheses, so the guide must print the two
                // together.
                if (!a->shortcut().isEmpty())
                    named << a->text() + QStringLiteral("（") + a->shortcut().toString() + QStringLiteral("）");
            }
        }
        for (QToolButton *b : w->toolbar()->findChildren<QToolButton *>())
            named << QStringLiteral("“") + b->accessibleName() + QStringLiteral("”");
        const WebPane *pane = w->mapBrowser();
        // The guide writes arrow keys as signs: a shortcut whose text is Alt+Left is looked for as
        // Alt+←.
        for (QAction *a : {pane->backAction(), pane->forwardAction(), pane->reloadAction()})
            named << a->shortcut().toString().replace(QStringLiteral("Left"), QStringLiteral("←"))
                         .replace(QStringLiteral("Right"), QStringLiteral("→"));
        named << QKeySequence(QKeySequence::Find).toString() << QStringLiteral("F1") << QStringLiteral("重试")
              << QStringLiteral("在浏览器中打开") << QStringLiteral("TENKARO_DATA") << QStringLiteral("$XDG_DATA_HOME/tenkaro")
              << QStringLiteral("~/.local/share/tenkaro") << QStringLiteral("{place}") << QStringLiteral("--export")
              << QStringLiteral("--import");
        for (const QString &text : named)
            QVERIFY2(guide.contains(text), qPrintable(text));
    }

    void theAboutWindowLeadsToTheGuide()
    {
        Fixture fixture;
        MainWindow mainWindow;
        mainWindow.show();
        QVERIFY(withDialog<LogoWindow>([&] { mainWindow.showAbout(); }, [&](LogoWindow *about) {
            QLabel *entry = about->helpLabel;
            QVERIFY(entry);
            QCOMPARE(entry->text(), QStringLiteral("使用说明（F1）"));
            QVERIFY(entry->isVisible());
            // Three pixels from the left edge at half height lands on the start of the text, where
            // the centre of a wide label could be empty.
            QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(3, entry->height() / 2));
            QVERIFY(!about->isVisible());
        }));
        HelpWindow *help = shownHelp(&mainWindow);
        QVERIFY(help);
        // The logo window is closed by now, so the guide must belong to the main window and not to
        // the window it was opened from.
        QCOMPARE(help->parentWidget(), &mainWindow);
        QVERIFY(!guideText(help).isEmpty());
    }
};

TENKARO_TEST_MAIN(TestHelp)
#include "tst_help.moc"
