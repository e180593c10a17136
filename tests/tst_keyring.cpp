#include "core/keyring/passphrasekeyring.h"
#include "support/secrets.h"
#include "support/secretservice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

using Status = PassphraseKeyring::Status;

const QString kPassphrase = QStringLiteral("记住的密钥 remembered-7f3a");

// The result a callback brings, once it came.
struct Awaited {
    std::optional<PassphraseKeyring::Result> result;
    PassphraseKeyring::Callback callback()
    {
        return [this](const PassphraseKeyring::Result &r) { result = r; };
    }
};

[[nodiscard]] bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

    PrivateSecretService m_service;
    // Why no private bus could start; empty when it runs.
    QString m_noBus;
    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        if (!m_service.startBus())
            m_noBus = m_service.why();
        QVERIFY(m_files.isValid());
        QVERIFY(touch(m_files.filePath("fidb.db")));
        QVERIFY(QFile::link(m_files.filePath("fidb.db"), m_files.filePath("link.db")));
    }

    // First, while the private bus has no keyring on it.
    void withoutAKeyringNothingIsKept()
    {
        if (!m_noBus.isEmpty())
            QSKIP(qPrintable("no private session bus: " + m_noBus));
        if (m_service.keyringRunning())
            QSKIP("runs only before the keyring has started");
        QVERIFY(!PassphraseKeyring::available());
        PassphraseKeyring keyring;
        Awaited written;
        keyring.write(m_files.filePath("fidb.db"), kPassphrase, written.callback());
        // Answered later, from the event loop, never from within the call.
        QVERIFY(!written.result);
        QTRY_VERIFY(written.result);
        QCOMPARE(written.result->status, Status::Unavailable);
        QCOMPARE(keyring.readAndWait(m_files.filePath("fidb.db")).status, Status::Unavailable);
        QCOMPARE(keyring.forgetAndWait(m_files.filePath("fidb.db")).status, Status::Unavailable);
        QVERIFY(filesHolding(m_service.home(), kPassphrase).isEmpty());
    }

    void keptByTheFilesCanonicalPath()
    {
        if (!m_service.keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + m_service.why()));
        QVERIFY(PassphraseKeyring::available());
        PassphraseKeyring keyring;
        const QString file = m_files.filePath("fidb.db");
        QCOMPARE(PassphraseKeyring::entryName(m_files.filePath("link.db")), PassphraseKeyring::entryName(file));

        Awaited written;
        keyring.write(file, kPassphrase, written.callback());
        QVERIFY(!written.result);
        QTRY_VERIFY_WITH_TIMEOUT(written.result, 20000);
        QCOMPARE(written.result->status, Status::Done);

        // Found through another name of the same file, and only for it.
        const PassphraseKeyring::Result found = keyring.readAndWait(m_files.filePath("link.db"));
        QCOMPARE(found.status, Status::Done);
        QCOMPARE(found.passphrase, kPassphrase);
        QVERIFY(touch(m_files.filePath("other.db")));
        QCOMPARE(keyring.readAndWait(m_files.filePath("other.db")).status, Status::NotFound);

        // A changed passphrase replaces the kept one.
        QCOMPARE(keyring.writeAndWait(file, "换了的密钥").status, Status::Done);
        QCOMPARE(keyring.readAndWait(file).passphrase, QStringLiteral("换了的密钥"));

        QCOMPARE(keyring.forgetAndWait(file).status, Status::Done);
        QCOMPARE(keyring.readAndWait(file).status, Status::NotFound);
    }

    void thePassphraseIsInNoFileInTheClear()
    {
        if (!m_service.keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + m_service.why()));
        PassphraseKeyring keyring;
        QCOMPARE(keyring.writeAndWait(m_files.filePath("fidb.db"), kPassphrase).status, Status::Done);
        // The keyring wrote its files (so the search looks in the right
        // place), and none of them, nor anything else under the home or the
        // configuration folder, holds the passphrase as it reads.
        QVERIFY(QFile::exists(m_service.home() + "/data/keyrings/login.keyring"));
        QCOMPARE(filesHolding(m_service.home(), kPassphrase), QStringList());
        QCOMPARE(filesHolding(m_files.path(), kPassphrase), QStringList());
        QCOMPARE(keyring.forgetAndWait(m_files.filePath("fidb.db")).status, Status::Done);
    }

    void noAnswerAfterTheKeyringObjectIsGone()
    {
        if (!m_service.keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + m_service.why()));
        bool answered = false;
        {
            PassphraseKeyring keyring;
            keyring.read(m_files.filePath("fidb.db"), [&](const PassphraseKeyring::Result &) { answered = true; });
        }
        // A later question's answer comes after the first's would have.
        PassphraseKeyring later;
        QCOMPARE(later.readAndWait(m_files.filePath("fidb.db")).status, Status::NotFound);
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
