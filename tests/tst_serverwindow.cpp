// The window on a directory on a server (a private one, started here):
// 打开服务器上的钓场库… and `tenkaro --server URI` show it with the same
// lists and commands, the title names it, what only a file has is disabled
// with a word why; the password is asked (and may be kept in the desktop's
// keyring), a wrong one says so, and an address or database that is no
// directory leaves the window as it was.

#include "app/startup.h"
#include "core/database/databaseerror.h"
#include "core/database/statement.h"
#include "core/directory/directorystore.h"
#include "core/keyring/passphrasekeyring.h"
#include "gui/dialogs/serveraddressdialog.h"
#include "gui/dialogs/serverpassworddialog.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/recyclebincommands.h"
#include "gui/main/servercommands.h"
#include "gui/main/undohistory.h"
#include "support/dialogs.h"
#include "support/harness.h"
#include "support/secretservice.h"
#include "support/serverfixture.h"
#include "support/startupdriver.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

namespace {

const QString kPassword = QStringLiteral("会员的密码 m3mb3r");
const QString kServerSpot = QStringLiteral(
    "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time) VALUES"
    " (6, 3, '服务器上的湖', '小', '', '某处', '', '', '', '', 'FWQSDH', '2020-1-1');\n");

// Answers the server's password question each time it shows, as a user
// would: the next password typed and 确定, or 取消 once they run out.
class PasswordReplies {
public:
    struct Reply {
        QString password;
        std::optional<bool> remember;
    };
    explicit PasswordReplies(QList<Reply> replies) : m_replies(std::move(replies))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start();
    }
    // What each question said under the password (empty: nothing).
    QStringList asked;
    QStringList shownAddresses;

private:
    void answer()
    {
        auto *dialog = qobject_cast<ServerPasswordDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        asked.append(dialog->messageLabel->isVisibleTo(dialog) ? dialog->messageLabel->text() : QString());
        shownAddresses.append(dialog->addressLabel->text());
        if (m_replies.isEmpty()) {
            QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
            return;
        }
        const Reply reply = m_replies.takeFirst();
        if (reply.remember && dialog->rememberBox)
            dialog->rememberBox->setChecked(*reply.remember);
        dialog->passwordEdit->setText(reply.password);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    }

    QList<Reply> m_replies;
    QTimer m_poll;
};

ServerAddress addressOf(const QString &uri)
{
    const std::optional<ServerAddress> address = ServerAddress::parse(uri);
    if (!address)
        qFatal("not an address: %s", qPrintable(uri));
    return *address;
}

QString titleOn(const ServerAddress &address)
{
    return address.shown() + QStringLiteral(" - Tenkaro——相濡以沫，相记于江湖");
}

} // namespace

class TestServerWindow : public TenkaroTest {
    Q_OBJECT

    PrivateSecretService m_service;
    QTemporaryDir m_home;
    PrivateServer m_server{[] {
        PrivateServer::Options options;
        options.accessLines = {QStringLiteral("local all member scram-sha-256")};
        return options;
    }()};

    ServerCommands *commandsOf(const MainWindowHarness &w) const { return w.spots()->serverCommands(); }

    // A directory on the server that the member may read and change.
    std::unique_ptr<ServerFixture> memberDirectory()
    {
        auto directory = std::make_unique<ServerFixture>(m_server, Fixture::smallDirectory() + kServerSpot);
        directory->exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON qy, fish TO member;"
                                       "GRANT USAGE ON SEQUENCE qy_id_seq, fish_id_seq TO member"));
        return directory;
    }

private slots:
    void initTestCase()
    {
        // Before anything connects to a session bus.
        if (!m_service.startBus()) {
            qputenv("HOME", m_home.path().toUtf8());
            qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        }
        QVERIFY2(m_server.start(), qPrintable(m_server.failure()));
        QVERIFY(m_server.admin("CREATE ROLE member LOGIN PASSWORD '" + kPassword + "'").ok);
        QVERIFY(m_server.admin("CREATE ROLE reader LOGIN").ok);
        QVERIFY(m_server.admin("CREATE ROLE tenkaro_editors NOLOGIN").ok);
    }

    void theWindowShowsTheServersDirectoryWithTheSameCommands()
    {
        Fixture file(Fixture::smallDirectory());
        ServerFixture server(m_server, Fixture::smallDirectory() + kServerSpot);
        MainWindowHarness w;
        const QString fileTitle = w->windowTitle();
        QCOMPARE(gridRows(w).size(), 5);
        SpotCommands *spots = w.commands();
        QVERIFY(spots->changeKeyAction()->isEnabled() && spots->backUpAction()->isEnabled());
        QVERIFY(commandsOf(w)->uploadAction()->isEnabled());

        const ServerAddress address = addressOf(server.uri());
        commandsOf(w)->openServerAt(address);
        QVERIFY(w.settle());
        QVERIFY2(MessageBox::takeShown().isEmpty(), "the server asks no password of the superuser on its socket");
        QCOMPARE(w->windowTitle(), titleOn(address));
        QVERIFY(w->windowTitle() != fileTitle);
        QCOMPARE(w->statusText(), QStringLiteral("已打开服务器上的钓场库 %1，共 6 处钓场。").arg(address.shown()));
        QCOMPARE(gridRows(w).size(), 6);
        QVERIFY(gridRows(w).contains(QStringLiteral("服务器上的湖")));
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));

        // What only a file has is off, each saying why; the rest is on.
        for (QAction *fileOnly : {spots->changeKeyAction(), commandsOf(w)->uploadAction()}) {
            QVERIFY2(!fileOnly->isEnabled(), qPrintable(fileOnly->text()));
            QVERIFY2(fileOnly->toolTip().contains(QStringLiteral("服务器")), qPrintable(fileOnly->toolTip()));
        }
        for (QAction *same : {spots->addSpotAction(), spots->modifySpotAction(), spots->exportAction(), spots->importAction(), spots->backUpAction(),
                              commandsOf(w)->openServerAction(), spots->deleteSpotAction(),
                              w.regionCommands()->deleteRegionAction(), w.spots()->recycleBin()->openBinAction()})
            QVERIFY2(same->isEnabled(), qPrintable(same->text()));

        // The editor saves into the server, and the list shows it.
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        QVERIFY(withDialog<SpotEditor>([&] { spots->modifySpot(); }, [&](SpotEditor *d) {
            QCOMPARE(d->nameEdit->text(), QStringLiteral("汤逊湖"));
            d->addressEdit->setText(QStringLiteral("服务器上改的地址"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QVERIFY(w.settle());
        QCOMPARE(server.column("select address from fish where id = 1"), QStringLiteral("服务器上改的地址"));
        QCOMPARE(w.current(QStringLiteral("address")), QStringLiteral("服务器上改的地址"));
        // The change is undone on the server too.
        QAction *undo = w.spots()->undoHistory()->undoAction();
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QVERIFY(w.settle());
        QVERIFY2(MessageBox::takeShown().isEmpty(), "undone without a word");
        QCOMPARE(server.column("select address from fish where id = 1"), QStringLiteral("湖北省武汉市江夏区汤逊湖"));
        QCOMPARE(file.column("select count(*) from fish"), QStringLiteral("5"));
        QCOMPARE(file.column("select address from fish where id = 1"), QStringLiteral("湖北省武汉市江夏区汤逊湖"));
    }

    void thePasswordIsAskedAndAWrongOneSaysSo_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("不对");
        QTest::newRow("right at once") << QStringList{kPassword} << QStringList{QString()} << true << QString();
        QTest::newRow("wrong, then right")
            << QStringList{wrong, kPassword} << QStringList{QString(), QStringLiteral("密码不正确，还可以再试 2 次。")}
            << true << QString();
        QTest::newRow("cancelled: nothing said, nothing opened")
            << QStringList{} << QStringList{QString()} << false << QString();
        QTest::newRow("wrong three times")
            << QStringList{wrong, wrong, wrong}
            << QStringList{QString(), QStringLiteral("密码不正确，还可以再试 2 次。"),
                           QStringLiteral("密码不正确，还可以再试 1 次。")}
            << false << QStringLiteral("用户名或密码不对");
    }
    void thePasswordIsAskedAndAWrongOneSaysSo()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, notes);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        Fixture file(Fixture::smallDirectory());
        const std::unique_ptr<ServerFixture> server = memberDirectory();
        MainWindowHarness w;
        const QString fileTitle = w->windowTitle();
        const ServerAddress address = addressOf(server->uri(QStringLiteral("member")));
        QList<PasswordReplies::Reply> replies;
        for (const QString &password : typed)
            replies.append({password, false});
        PasswordReplies answers(replies);
        commandsOf(w)->openServerAt(address);
        QVERIFY(w.settle());
        QCOMPARE(answers.asked, notes);
        QVERIFY(answers.shownAddresses.value(0).contains(address.shown()));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.contains(message), qPrintable(shown[0].text));
            QVERIFY(!shown[0].text.contains(kPassword));
        }
        QCOMPARE(w->windowTitle(), opens ? titleOn(address) : fileTitle);
        QCOMPARE(gridRows(w).size(), opens ? 6 : 5);
    }

    void aKeptPasswordOpensTheNextTimeWithoutAsking()
    {
        if (!m_service.keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + m_service.why()));
        Fixture file(Fixture::smallDirectory());
        const std::unique_ptr<ServerFixture> server = memberDirectory();
        const ServerAddress address = addressOf(server->uri(QStringLiteral("member")));
        const QString entry = PassphraseKeyring::serverEntry(address.shown());
        PassphraseKeyring keyring;
        {
            MainWindowHarness w;
            PasswordReplies answers({{kPassword, true}});
            commandsOf(w)->openServerAt(address);
            QVERIFY(w.settle());
            QCOMPARE(answers.asked.size(), 1);
            QCOMPARE(keyring.readAndWait(entry).passphrase, kPassword);
        }
        {
            MainWindowHarness w;
            PasswordReplies answers({});
            commandsOf(w)->openServerAt(address);
            QVERIFY(w.settle());
            QVERIFY(answers.asked.isEmpty());
            QCOMPARE(w->windowTitle(), titleOn(address));
        }
        // Its password changed on the server: the kept one is refused, the
        // user asked, and what they type (not kept this time) replaces nothing.
        QVERIFY(m_server.admin("ALTER ROLE member PASSWORD 'anders'").ok);
        {
            MainWindowHarness w;
            PasswordReplies answers({{QStringLiteral("anders"), false}});
            commandsOf(w)->openServerAt(address);
            QVERIFY(w.settle());
            QCOMPARE(answers.asked.size(), 1);
            QCOMPARE(w->windowTitle(), titleOn(address));
            QVERIFY(keyring.readAndWait(entry).passphrase.isEmpty());
        }
        QVERIFY(m_server.admin("ALTER ROLE member PASSWORD '" + kPassword + "'").ok);
    }

    void aDatabaseWithoutTheDirectoryLeavesTheWindowAsItWas()
    {
        Fixture file(Fixture::smallDirectory());
        QVERIFY(m_server.createDatabase(QStringLiteral("empty_one")));
        MainWindowHarness w;
        const QString fileTitle = w->windowTitle();
        commandsOf(w)->openServerAt(addressOf(m_server.uri(PrivateServer::kAdmin, QStringLiteral("empty_one"))));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("没有本程序需要的表")), qPrintable(shown[0].text));
        QCOMPARE(w->windowTitle(), fileTitle);
        QCOMPARE(gridRows(w).size(), 5);
        QVERIFY(w.commands()->changeKeyAction()->isEnabled());
    }

    void anUploadCopiesTheFileIntoAnEmptyDatabaseOnlyAndOffersToOpenIt()
    {
        Fixture file(Fixture::smallDirectory());
        QVERIFY(m_server.createDatabase(QStringLiteral("uploaded")));
        const ServerAddress address = addressOf(m_server.uri(PrivateServer::kAdmin, QStringLiteral("uploaded")));
        MainWindowHarness w;
        MessageBox::queueAnswer(MessageBox::Ok);
        commandsOf(w)->uploadTo(address);
        QVERIFY(w.settle());
        QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("已把 9 个区域、5 处钓场上传到服务器上的钓场库 %1。")
                                              .arg(address.shown())),
                 qPrintable(shown[0].text));
        const auto onServer = [&](const QString &sql) { return m_server.admin(sql, QStringLiteral("uploaded")).rows; };
        QCOMPARE(onServer("select count(*) from fish"), QStringList{"5"});
        QCOMPARE(onServer("select string_agg(reservoir, ',' order by id) from fish"),
                 QStringList{file.column("select reservoir from fish order by id").replace(u'|', u',')});
        QCOMPARE(w->windowTitle(), titleOn(address));
        QCOMPARE(gridRows(w).size(), 5);

        // Not again into a directory that has rows, and not from a server.
        Fixture other(Fixture::smallDirectory());
        MainWindowHarness second;
        commandsOf(second)->uploadTo(address);
        QVERIFY(second.settle());
        shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("只能上传到空的钓场库。没有上传任何内容。")), qPrintable(shown[0].text));
        QCOMPARE(onServer("select count(*) from fish"), QStringList{"5"});
        QVERIFY(!commandsOf(w)->uploadAction()->isEnabled());
    }

    void aMemberWhoMayOnlyLookFindsTheChangingCommandsOff()
    {
        Fixture file(Fixture::smallDirectory());
        ServerFixture server(m_server, Fixture::smallDirectory());
        server.exec(QStringLiteral("GRANT SELECT ON qy, fish TO reader"));
        MainWindowHarness w;
        SpotCommands *spots = w.commands();
        RegionCommands *regions = w.regionCommands();
        const QList<QAction *> changing{spots->addSpotAction(),
                                        spots->modifySpotAction(),
                                        spots->deleteSpotAction(),
                                        spots->findChild<QAction *>(QStringLiteral("deleteAtOnceAction")),
                                        spots->importAction(),
                                        regions->addRegionAction(),
                                        regions->modifyRegionAction(),
                                        regions->deleteRegionAction(),
                                        w.spots()->recycleBin()->openBinAction()};
        const QString addTip = spots->addSpotAction()->toolTip();
        const ServerAddress address = addressOf(server.uri(QStringLiteral("reader")));
        commandsOf(w)->openServerAt(address);
        QVERIFY(w.settle());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(gridRows(w).size(), 5);
        QVERIFY2(w->statusText().endsWith(ServerCommands::kReadOnlyNote), qPrintable(w->statusText()));
        for (QAction *action : changing) {
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
            QCOMPARE(action->toolTip(), ServerCommands::kReadOnlyNote);
        }
        for (QAction *looking : {spots->exportAction(), spots->copyAddressAction(), commandsOf(w)->openServerAction()})
            QVERIFY2(looking->isEnabled(), qPrintable(looking->objectName()));
        QVERIFY(!w.button("addSpotButton")->isEnabled() && !w.button("deleteSpotButton")->isEnabled());
        QVERIFY(w.button("firstSpotButton")->isEnabled());
        // Keys of disabled commands do nothing.
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(w.settle());
        QCOMPARE(server.column("select count(*) from fish"), QStringLiteral("5"));
        // A write that gets there all the same is refused by the server, and said so.
        Connection reading(server.settings(QStringLiteral("reader")));
        try {
            Statement(reading, QStringLiteral("delete from fish where id = 1")).execute();
            QFAIL("the server let a reader delete");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("没有这项操作的权限")), qPrintable(error.message()));
        }
        QCOMPARE(server.column("select count(*) from fish"), QStringLiteral("5"));

        // Given the rights, the next window may change it.
        server.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON qy, fish TO tenkaro_editors;"
                                   "GRANT USAGE ON SEQUENCE qy_id_seq, fish_id_seq TO tenkaro_editors;"
                                   "GRANT tenkaro_editors TO reader"));
        MainWindowHarness editing;
        commandsOf(editing)->openServerAt(address);
        QVERIFY(editing.settle());
        QVERIFY(editing.commands()->addSpotAction()->isEnabled());
        QCOMPARE(editing.commands()->addSpotAction()->toolTip(), addTip);
        QVERIFY(editing.button("addSpotButton")->isEnabled());
        server.exec(QStringLiteral("REVOKE tenkaro_editors FROM reader"));
    }

    void aBackUpOfTheServersDirectoryIsAKeyedFileThatOpensAsTheDirectory()
    {
        Fixture file(Fixture::smallDirectory());
        ServerFixture server(m_server, Fixture::smallDirectory() + kServerSpot);
        server.exec(QStringLiteral("UPDATE fish SET bz = '服务器上的备注 😀' WHERE id = 2"));
        MainWindowHarness w;
        commandsOf(w)->openServerAt(addressOf(server.uri()));
        QVERIFY(w.settle());
        const QString target = QDir(file.folder()).filePath(QStringLiteral("服务器的备份.db"));
        w.commands()->writeTo(SpotCommands::Transfer::BackUp, target);
        QVERIFY(w.settle());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(w->statusText(), QStringLiteral("已备份 6 处钓场到 %1").arg(target));
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        // Keyed as the program's own file, with every row and key of the server.
        Connection copy(directoryConnectionSettings(target, kTestKey));
        const auto rows = [](Connection &connection, const QString &sql) {
            Statement statement(connection, sql);
            QStringList all;
            while (statement.next())
                all.append(statement.text(0));
            return all.join(u'|');
        };
        QCOMPARE(rows(copy, QStringLiteral("select id || ':' || qyid || ':' || reservoir || ':' || coalesce(bz, '') "
                                           "from fish order by id")),
                 server.column("select id || ':' || qyid || ':' || reservoir || ':' || coalesce(bz, '') from fish "
                               "order by id"));
        QCOMPARE(rows(copy, QStringLiteral("select id || ':' || qy from qy order by id")),
                 server.column("select id || ':' || qy from qy order by id"));
        Connection plain(directoryConnectionSettings(target, QString()));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rows(plain, QStringLiteral("select count(*) from fish")));
    }

    void theAddressIsCheckedAndRememberedWithoutItsPassword()
    {
        const struct {
            QString typed;
            bool accepted;
            QString remembered;
        } cases[] = {
            {QStringLiteral("http://example.org/db"), false, QString()},
            {QStringLiteral("postgresql://alice@db.example.org:5432/club"), true,
             QStringLiteral("postgresql://alice@db.example.org:5432/club")},
            {QStringLiteral("postgresql://alice:secret@db.example.org/club"), true, QString()},
        };
        for (const auto &c : cases) {
            QSettings().setValue(QLatin1String(ServerAddressDialog::kRememberedKey), QStringLiteral("before"));
            ServerAddressDialog dialog(ServerAddressDialog::Purpose::Open);
            dialog.addressEdit->setText(c.typed);
            dialog.okButton->click();
            QCOMPARE(dialog.result() == QDialog::Accepted, c.accepted);
            QCOMPARE(!dialog.messageLabel->isHidden(), !c.accepted);
            QCOMPARE(QSettings().value(QLatin1String(ServerAddressDialog::kRememberedKey)).toString(),
                     c.accepted ? c.remembered : QStringLiteral("before"));
        }
        // After an address with a password in it, none comes back.
        ServerAddressDialog again(ServerAddressDialog::Purpose::Open);
        QCOMPARE(again.addressEdit->text(), QString());
        again.addressEdit->setText(QStringLiteral("postgresql://a@h/db?sslmode=verify-full"));
        QVERIFY2(again.tlsNote->text().contains(QStringLiteral("核对服务器的身份")), qPrintable(again.tlsNote->text()));
        again.addressEdit->setText(QStringLiteral("postgresql://a@h/db?sslmode=disable"));
        QVERIFY2(again.tlsNote->text().contains(QStringLiteral("明文")), qPrintable(again.tlsNote->text()));
    }

    void startingWithAServerShowsItsDirectory()
    {
        Fixture file(Fixture::smallDirectory());
        const std::unique_ptr<ServerFixture> server = memberDirectory();
        const ServerAddress address = addressOf(server->uri(QStringLiteral("member")));
        PasswordReplies answers({{kPassword, false}});
        Startup startup(address);
        QVERIFY(startup.run());
        QVERIFY(settled(startup));
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(startup.mainWindow()->windowTitle(), titleOn(address));
        QCOMPARE(startup.mainWindow()->spotsPage()->grid()->model()->rowCount(), 6);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void startingWithAServerThatIsNotThereEndsWithAMessage_data()
    {
        QTest::addColumn<bool>("serverThere");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no server") << false << 1 << QStringLiteral("服务器没有响应");
        QTest::newRow("question cancelled") << true << 0 << QString();
    }
    void startingWithAServerThatIsNotThereEndsWithAMessage()
    {
        QFETCH(bool, serverThere);
        QFETCH(int, status);
        QFETCH(QString, message);
        Fixture file(Fixture::smallDirectory());
        const std::unique_ptr<ServerFixture> server = memberDirectory();
        const QString uri = serverThere ? server->uri(QStringLiteral("member"))
                                        : QStringLiteral("postgresql://nobody@127.0.0.1:1/none");
        PasswordReplies answers({});
        Startup startup(addressOf(uri));
        QVERIFY(!startup.run());
        QCOMPARE(startup.exitStatus(), status);
        QVERIFY(!startup.mainWindow());
        QCOMPARE(answers.asked.size(), serverThere ? 1 : 0);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(shown[0].text.contains(message), qPrintable(shown[0].text));
    }
};

TENKARO_TEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
