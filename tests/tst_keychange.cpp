// 修改密钥… in the real window: the directory's key changed through the
// grid's menu, the window going on with the new key, a failure leaving the
// old key and the back-up, and the note about the built-in key.

#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/passphrase/keyprobe.h"
#include "gui/dialogs/passphrasechangedialog.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/gridfindbar.h"
#include "gui/progressstrip.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>

#include <sys/stat.h>

namespace {

using Verdict = KeyProbe::Verdict;

const QString kNewKey = QStringLiteral("新的密钥 new-key-5c1e");
const QString kOwnKey = QStringLiteral("自己的密钥 own-key-09d2");

Verdict verdict(const Fixture &fixture, const QString &key)
{
    return KeyProbe::check(fixture.databasePath(), key).verdict;
}

// Opens the grid's menu over its current row and chooses 修改密钥….
bool chooseChangeKey(const MainWindowHarness &w)
{
    QTest::mousePress(w.grid()->viewport(), Qt::RightButton, {},
                      w.grid()->visualRect(w.grid()->model()->index(std::max(0, w.currentRow()), 0)).center());
    return triggerMenuAction(w.commands()->menu(), w.commands()->changeKeyAction());
}

// Changes the key through the grid's menu, typing `current` (when asked)
// and `fresh` twice; false when the dialog did not open.
[[nodiscard]] bool changeKey(const MainWindowHarness &w, const QString &current, const QString &fresh)
{
    return withDialog<PassphraseChangeDialog>([&] { QVERIFY(chooseChangeKey(w)); },
                                              [&](PassphraseChangeDialog *dialog) {
                                                  if (dialog->currentEdit)
                                                      typeText(dialog->currentEdit, current);
                                                  typeText(dialog->newEdit, fresh);
                                                  typeText(dialog->repeatEdit, fresh);
                                                  QTest::mouseClick(dialog->okButton, Qt::LeftButton);
                                              });
}

void search(const MainWindowHarness &w, const QString &text)
{
    w->searchEdit()->setText(text);
    QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    QVERIFY(w.settle());
}

int spotsIn(const Fixture &fixture, const QString &key)
{
    Connection connection(directoryConnectionSettings(fixture.databasePath(), key));
    Statement count(connection, QStringLiteral("select count(*) from fish"));
    return count.next() ? count.text(0).toInt() : -1;
}

// The directory's commands are back (or waiting, while the key changes).
bool commandsEnabled(const MainWindowHarness &w)
{
    return w.spots()->isEnabled() && w.commands()->addSpotAction()->isEnabled()
        && w.commands()->exportAction()->isEnabled() && w.regionCommands()->addRegionAction()->isEnabled();
}

} // namespace

class TestKeyChange : public TenkaroTest {
    Q_OBJECT
private slots:
    void fromTheBuiltInKeyThroughTheGridsMenu()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QStringList before = gridRows(w);
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));

        // Still on the built-in key: the current one is not asked for.
        QVERIFY(withDialog<PassphraseChangeDialog>([&] { QVERIFY(chooseChangeKey(w)); },
                                                   [&](PassphraseChangeDialog *dialog) {
                                                       QVERIFY(!dialog->currentEdit);
                                                       typeText(dialog->newEdit, kNewKey);
                                                       typeText(dialog->repeatEdit, kNewKey);
                                                       QTest::mouseClick(dialog->okButton, Qt::LeftButton);
                                                   }));
        // While it runs, the window holds no connection and its commands wait.
        QVERIFY(w.spots()->keyChange()->isRunning());
        QVERIFY(!commandsEnabled(w));
        QVERIFY(!w.database->connection().isConnected());
        QVERIFY(w->progressStrip()->isBusy());
        QVERIFY(w.settle());

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].text, QStringLiteral("密钥已修改：钓场库已用新密钥重新打开，检查无误（5 处钓场）。\n"
                                               "以后打开钓场库要用新密钥，请记住它。"));
        QCOMPARE(verdict(fixture, kNewKey), Verdict::Opens);
        QCOMPARE(verdict(fixture, kTestKey), Verdict::WrongKey);
        // The line no longer says that the directory is on the built-in key.
        QCOMPARE(w->statusText(), QStringLiteral("密钥已修改，钓场库已用新密钥打开（5 处钓场）。"));
        // The back-up opened with the old key: it is gone after success.
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"fidb.db"});
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(fixture.databasePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));

        // The window goes on with the new key: the list as it was, new lists
        // read, and writes on its own connection.
        QVERIFY(commandsEnabled(w));
        QCOMPARE(gridRows(w), before);
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("木兰湖"));
        search(w, QStringLiteral("湖"));
        QCOMPARE(gridRows(w).size(), 5);
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "斧头湖"}));
        w.commands()->deleteSpotAtOnce();
        QVERIFY(w.settle());
        QCOMPARE(gridRows(w), QStringList{"斧头湖"});
        QCOMPARE(spotsIn(fixture, kNewKey), 4);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A passphrase of the user's own: the current one is asked for, and a
    // wrong one changes nothing: the question comes back as it was typed,
    // saying so.
    void anOwnPassphraseIsAskedForFirst()
    {
        Fixture fixture(Fixture::smallDirectory(), true, kOwnKey);
        MainWindowHarness w(kOwnKey);
        QCOMPARE(gridRows(w).size(), 5);

        QVERIFY(changeKey(w, QStringLiteral("猜的"), kNewKey));
        bool askedAgain = false;
        QVERIFY(withDialog<PassphraseChangeDialog>([&] { QVERIFY(w.settle()); }, [&](PassphraseChangeDialog *dialog) {
            askedAgain = true;
            QCOMPARE(dialog->currentEdit->text(), QStringLiteral("猜的"));
            QCOMPARE(dialog->newEdit->text(), kNewKey);
            QCOMPARE(dialog->repeatEdit->text(), kNewKey);
            QCOMPARE(dialog->problemNote->text(), QStringLiteral("当前密钥不正确，请重新输入。"));
            QVERIFY(!dialog->okButton->isEnabled());
            QCOMPARE(verdict(fixture, kOwnKey), Verdict::Opens);
            QVERIFY(MessageBox::takeShown().isEmpty());
            // Typed again, the note goes; 取消 leaves everything as it was.
            dialog->currentEdit->clear();
            typeText(dialog->currentEdit, QStringLiteral("又猜的"));
            QCOMPARE(dialog->problemNote->text(), QString());
            QVERIFY(dialog->okButton->isEnabled());
            QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        }));
        QVERIFY(askedAgain);
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(verdict(fixture, kOwnKey), Verdict::Opens);
        QVERIFY(commandsEnabled(w));
        search(w, QStringLiteral("洪"));
        QCOMPARE(gridRows(w), QStringList{"洪湖"});

        QVERIFY(changeKey(w, kOwnKey, kNewKey));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(verdict(fixture, kNewKey), Verdict::Opens);
        QCOMPARE(verdict(fixture, kOwnKey), Verdict::WrongKey);
        search(w, QStringLiteral("湖"));
        QCOMPARE(gridRows(w).size(), 5);
    }

    // The notes under the fields have their room from the start: neither
    // the fields nor the dialog move or change size while the user types.
    void theFieldsStayPutWhileTyping()
    {
        PassphraseChangeDialog dialog(true, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto where = [&] {
            QList<QRect> places{QRect(QPoint(), dialog.size())};
            for (QWidget *widget : std::initializer_list<QWidget *>{dialog.currentEdit, dialog.newEdit,
                                                                     dialog.repeatEdit, dialog.okButton})
                places.append(QRect(widget->mapTo(&dialog, QPoint()), widget->size()));
            return places;
        };
        const QList<QRect> before = where();
        typeText(dialog.currentEdit, QStringLiteral("旧的密钥 old"));
        typeText(dialog.newEdit, QStringLiteral("短"));
        QVERIFY(!dialog.shortNote->text().isEmpty());
        typeText(dialog.repeatEdit, QStringLiteral("不同"));
        QVERIFY(!dialog.problemNote->text().isEmpty());
        QApplication::processEvents();
        QCOMPARE(where(), before);
        dialog.newEdit->clear();
        dialog.repeatEdit->clear();
        QApplication::processEvents();
        QCOMPARE(where(), before);
    }

    // A failure between the engine's re-key and the check: the file opens
    // with the old key again, the back-up is kept and named, and the window
    // goes on with the old key.
    void aFailureAfterTheRekeyLeavesTheOldKeyAndTheBackUp_data()
    {
        QTest::addColumn<bool>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("the check fails") << false << "修改密钥后的检查没有通过，数据库已改回原来的密钥：模拟的故障";
        QTest::newRow("the file is damaged")
            << true << "修改密钥后的检查没有通过，数据库已从修改前的备份恢复，仍使用原来的密钥：模拟的故障";
    }
    void aFailureAfterTheRekeyLeavesTheOldKeyAndTheBackUp()
    {
        QFETCH(bool, damage);
        QFETCH(QString, said);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QString path = fixture.databasePath();
        w.spots()->keyChange()->setAfterRekeyForTesting([path, damage] {
            if (damage) {
                QFile file(path);
                if (file.open(QIODevice::ReadWrite))
                    file.resize(1024);
            }
            throw DatabaseError(QStringLiteral("模拟的故障"));
        });
        QVERIFY(changeKey(w, {}, kNewKey));
        QVERIFY(w.settle());

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        const QStringList lines = shown[0].text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], said);
        const QString prefix = QStringLiteral("修改前的备份在：");
        QVERIFY(lines[1].startsWith(prefix));
        const QString backup = QDir::fromNativeSeparators(lines[1].mid(prefix.size()));
        QCOMPARE(QFileInfo(backup).absolutePath(), QFileInfo(path).absolutePath());
        QCOMPARE(KeyProbe::check(backup, kTestKey).verdict, Verdict::Opens);
        QCOMPARE(verdict(fixture, kTestKey), Verdict::Opens);
        QCOMPARE(verdict(fixture, kNewKey), Verdict::WrongKey);
        QCOMPARE(spotsIn(fixture, kTestKey), 5);

        QVERIFY(commandsEnabled(w));
        QCOMPARE(gridRows(w).size(), 5);
        search(w, QStringLiteral("洪"));
        QCOMPARE(gridRows(w), QStringList{"洪湖"});
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // Work of its own on the file (an export) would make the re-key wait and
    // fail: the change is refused before anything is asked.
    void refusedWhileAnExportRuns()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QString target = QDir(fixture.folder()).filePath(QStringLiteral("spots.csv"));
        w.commands()->writeTo(SpotCommands::Transfer::Export, target);
        QVERIFY(w->progressStrip()->isBusy());
        // A dialog that opened by mistake must not hang the test.
        QTimer::singleShot(5000, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        w.commands()->changeKeyAction()->trigger();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("导出或备份还在进行。请等它完成或取消后再修改密钥。"));
        QVERIFY(commandsEnabled(w));
        QVERIFY(w.settle());
        QVERIFY(QFile::exists(target));
        QCOMPARE(verdict(fixture, kTestKey), Verdict::Opens);
        search(w, QStringLiteral("洪"));
        QCOMPARE(gridRows(w), QStringList{"洪湖"});
    }

    // 取消 or Esc while the back-up is made: the engine never re-keys, the
    // file is as it was, byte for byte, and the window goes on with the old
    // key.
    void cancellingStopsItBeforeTheEngineRekeys_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void cancellingStopsItBeforeTheEngineRekeys()
    {
        QFETCH(bool, byEscape);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QStringList rows = gridRows(w);
        const QByteArray before = fileHash(fixture.databasePath());
        std::atomic_bool paused = false;
        std::atomic_bool goOn = false;
        w.spots()->keyChange()->setBeforeRekeyForTesting([&] {
            paused = true;
            const QDeadlineTimer giveUp(30000);
            while (!goOn && !giveUp.hasExpired())
                QThread::msleep(5);
        });
        QVERIFY(changeKey(w, {}, kNewKey));
        QTRY_VERIFY(paused);
        ProgressStrip *strip = w->progressStrip();
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(strip->text(), QStringLiteral("正在修改密钥……"));
        if (byEscape) {
            // Back in front once the dialog has closed, as on a desktop.
            QApplication::setActiveWindow(w.window.get());
            QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
            QTest::keyClick(w.window.get(), Qt::Key_Escape);
        }
        else
            QTest::mouseClick(strip->cancelButton(), Qt::LeftButton);
        goOn = true;
        QVERIFY(w.settle());

        QVERIFY(MessageBox::takeShown().isEmpty()); // cancelling is no failure
        QCOMPARE(w->statusText(), QStringLiteral("已取消修改密钥，钓场库没有改动，仍使用原来的密钥。"));
        QCOMPARE(fileHash(fixture.databasePath()), before);
        QCOMPARE(verdict(fixture, kTestKey), Verdict::Opens);
        QCOMPARE(verdict(fixture, kNewKey), Verdict::WrongKey);
        QCOMPARE(spotsIn(fixture, kTestKey), 5);
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"fidb.db"});
        QVERIFY(commandsEnabled(w));
        QCOMPARE(gridRows(w), rows);
    }

    // A find in the grid searches rows in memory: the change goes ahead
    // while it runs.
    void aFindInTheGridDoesNotHoldUpAChange()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        GridFindBar *findBar = w.spots()->findBar();
        findBar->edit()->setText(QStringLiteral("湖"));
        findBar->find(true);
        QVERIFY(w->progressStrip()->isBusy()); // still on its way
        QVERIFY(withDialog<PassphraseChangeDialog>([&] { w.commands()->changeKeyAction()->trigger(); },
                                                   [&](PassphraseChangeDialog *dialog) {
                                                       typeText(dialog->newEdit, kNewKey);
                                                       typeText(dialog->repeatEdit, kNewKey);
                                                       QTest::mouseClick(dialog->okButton, Qt::LeftButton);
                                                   }));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("密钥已修改")), qPrintable(shown[0].text));
        QCOMPARE(verdict(fixture, kNewKey), Verdict::Opens);
    }

    // A list being read when the change starts is read to its end afterwards.
    void aListBeingReadIsReadAfterTheChange()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        w.spots()->searchSpots(QStringLiteral("洪"));
        QVERIFY(w.spots()->shownSpots()->isLoading());
        QVERIFY(changeKey(w, {}, kNewKey));
        QVERIFY(w.settle());
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(verdict(fixture, kNewKey), Verdict::Opens);
        QCOMPARE(gridRows(w), QStringList{"洪湖"});
    }

    // Said once, when the first list is complete, and only for a directory
    // on the built-in key.
    void theBuiltInKeyIsPointedOutOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::newRow("the built-in key") << kTestKey << SpotsPage::kBuiltInKeyNote;
        QTest::newRow("a key of the user's own") << kOwnKey << "准备就绪。";
    }
    void theBuiltInKeyIsPointedOutOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, status);
        Fixture fixture(Fixture::smallDirectory(), true, key);
        MainWindowHarness w(key);
        QCOMPARE(w->statusText(), status);
        QVERIFY(SpotsPage::kBuiltInKeyNote.contains(QStringLiteral("“修改密钥…”")));

        QSignalSpy said(w.spots(), &SpotsPage::statusChanged);
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        w.spots()->listSpotsOfRegion();
        QVERIFY(w.settle());
        w.spots()->shownSpots()->refresh({});
        QVERIFY(w.settle());
        QVERIFY(changeKey(w, key == kTestKey ? QString() : key, kNewKey));
        QVERIFY(w.settle());
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QVERIFY(!said.isEmpty());
        for (const QList<QVariant> &text : said)
            QVERIFY(text.value(0).toString() != SpotsPage::kBuiltInKeyNote);
    }
};

TENKARO_TEST_MAIN(TestKeyChange)
#include "tst_keychange.moc"
