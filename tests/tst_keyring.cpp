#include "core/keyring/passphrasekeyring.h"
#include "support/secretservice.h"

#include <QDirIterator>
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

// The files under `folder` that hold `secret` as the program would write it.
QStringList filesHolding(const QString &folder, const QString &secret)
{
    const QByteArray utf8 = secret.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray content = file.readAll();
            if (content.contains(utf8) || content.contains(utf16))
                holding.append(file.fileName());
        }
    }
    return holding;
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

    PrivateSecretService m_service;
    QString m_noBus;
    QTemporaryDir m_files;

    // Skips the test, saying why, where no Secret Service can run here.
    bool keyringUp()
    {
        if (!m_noBus.isEmpty())
            return false;
        return m_service.keyringRunning() || m_service.startKeyring();
    }
    QString whyNot() const { return m_noBus.isEmpty() ? m_service.why() : m_noBus; }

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
        if (!keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + whyNot()));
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
        if (!keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + whyNot()));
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
        if (!keyringUp())
            QSKIP(qPrintable("no Secret Service can run here: " + whyNot()));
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
