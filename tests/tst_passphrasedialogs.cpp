/*
 * Opens the passphrase prompt and the change dialog, types into them with synthetic key events and
 * checks what they show, return and clear. Modal dialogs go through withDialog, which takes one
 * callable that opens the dialog and blocks, and one that acts on the dialog while it is open.
 * Answers are captured by reference in the first callable and checked after it returns. The
 * start-up test joins the prompt, the attempt counting and the key check on a real file, so one
 * row follows a passphrase from keystroke to outcome.
 */
#include "core/passphrase/keyprobe.h"
#include "core/passphrase/unlockattempts.h"
#include "gui/dialogs/passphrasechangedialog.h"
#include "gui/dialogs/passphraseprompt.h"
#include "gui/showntext.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Types into the prompt's input and presses Enter, as a user would.
void answer(PassphrasePrompt *prompt, const QString &passphrase)
{
    typeText(prompt->passphraseEdit, passphrase);
    QTest::keyClick(prompt->passphraseEdit, Qt::Key_Return);
}

// What the prompt shows for each question, collected while it is open.
struct Seen {
    QStringList messages;
    QList<bool> emptyInputs;
};

} // namespace

// Qt Test runs a slot once for each row of its _data twin, and a fresh dialog is built each time,
// so no row sees another's input. A QVERIFY or QCOMPARE that fails inside a lambda records the
// failure but returns from that lambda only.
class TestPassphraseDialogs : public TenkaroTest {
    Q_OBJECT
private slots:
    void promptShowsThePathAsPlainText_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("elided");
        // Text that a label guessing its format would take for rich text, and show as bold with an
        // unescaped ampersand.
        QTest::newRow("markup") << "<b>粗体</b>&amp;" << false;
        QTest::newRow("a line break") << "第一行\n第二行" << false;
        // Long enough to force a cut. The file name must still end the label, so the cut has to
        // fall before it.
        QTest::newRow("very long") << QString(3000, u'长') << true;
    }
    void promptShowsThePathAsPlainText()
    {
        QFETCH(QString, folder);
        QFETCH(bool, elided);
        const QString path = "/home/用户/" + folder + "/fidb.db";
        PassphrasePrompt prompt(path, false);
        prompt.show();
        QCOMPARE(prompt.windowTitle(), QStringLiteral("输入密钥"));
        QCOMPARE(prompt.pathLabel->textFormat(), Qt::PlainText);
        const QString shown = prompt.pathLabel->text();
        QVERIFY(!shown.contains('\n'));
        QVERIFY(shown.endsWith("fidb.db"));
        // U+2026 is the ellipsis. It has to appear in the long row and be absent from the others,
        // so short paths are shown uncut.
        QCOMPARE(shown.contains(QChar(0x2026)), elided);
        QVERIFY(prompt.pathLabel->width() <= prompt.width());
        // A label that widened the window to fit its text would pass the check above, since both
        // would grow. The fixed limit catches that.
        QVERIFY(prompt.width() < 1000);
        QCOMPARE(prompt.pathLabel->toolTip(), ShownText::plainToolTip(path));
    }

    void promptOffersToRememberOnlyWithAKeyring_data()
    {
        QTest::addColumn<bool>("keyring");
        QTest::newRow("keyring") << true;
        QTest::newRow("none") << false;
    }
    void promptOffersToRememberOnlyWithAKeyring()
    {
        QFETCH(bool, keyring);
        PassphrasePrompt prompt("/tmp/fidb.db", keyring);
        // Without a keyring the prompt has no check box at all, so rememberBox may be used only in
        // the keyring rows.
        QCOMPARE(prompt.findChild<QCheckBox *>() != nullptr, keyring);
        std::optional<UnlockAttempts::Answer> given;
        // ask blocks until the prompt closes. The second callable must therefore end by answering,
        // or the test would wait on an open dialog.
        QVERIFY(withDialog<PassphrasePrompt>([&] { given = prompt.ask({}); }, [&](PassphrasePrompt *p) {
            QCOMPARE(p->passphraseEdit->echoMode(), QLineEdit::Password);
            QCOMPARE(p->focusWidget(), p->passphraseEdit);
            QVERIFY(!p->messageLabel->isVisible());
            if (keyring) {
                QVERIFY(!p->rememberBox->isChecked());
                QCOMPARE(p->rememberBox->text(), QStringLiteral("在此电脑上记住"));
                // Space ticks the box, which starts unticked. That is why the answer's remember
                // flag equals the keyring column: true after the key press, false where there is
                // no box.
                QTest::keyClick(p->rememberBox, Qt::Key_Space);
            }
            answer(p, "秘密 phrase");
        }));
        QVERIFY(given);
        QCOMPARE(given->passphrase, QStringLiteral("秘密 phrase"));
        QCOMPARE(given->remember, keyring);
        // The prompt object outlives the question, so the passphrase must be gone from its input
        // once the answer has been handed over.
        QVERIFY(prompt.passphraseEdit->text().isEmpty());
    }

    void promptTakesNoEmptyPassphraseAndEscapeCancels()
    {
        PassphrasePrompt prompt("/tmp/fidb.db", true);
        std::optional<UnlockAttempts::Answer> given;
        QVERIFY(withDialog<PassphrasePrompt>([&] { given = prompt.ask({}); }, [&](PassphrasePrompt *p) {
            QVERIFY(!p->okButton->isEnabled());
            // With nothing typed, Enter must neither close the prompt nor count as an answer.
            QTest::keyClick(p->passphraseEdit, Qt::Key_Return);
            QVERIFY(p->isVisible());
            // One character enables the button, so the Escape that follows cancels an input that
            // could have been accepted, and the missing answer is due to the key alone.
            typeText(p->passphraseEdit, "x");
            QVERIFY(p->okButton->isEnabled());
            QTest::keyClick(p->passphraseEdit, Qt::Key_Escape);
            QVERIFY(!p->isVisible());
        }));
        QVERIFY(!given);
        QVERIFY(prompt.passphraseEdit->text().isEmpty());
    }

    // The start-up question on a real file: what the user types is tried
    // on it, a wrong passphrase is said so, 取消 ends it.
    void startupPrompt_data()
    {
        // One entry per question. The entry 取消 is never typed: it tells the test to click the
        // cancel button.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");
        const QString none;
        // One message is expected per question shown. The first question has none, and after one
        // wrong try of three, two are left.
        QTest::newRow("wrong, then right") << QStringList{"plov74", kTestKey} << int(UnlockAttempts::Outcome::Unlocked)
                                           << QStringList{none, "密钥不正确，还可以再试 2 次。"};
        QTest::newRow("取消") << QStringList{"取消"} << int(UnlockAttempts::Outcome::Cancelled) << QStringList{none};
        QTest::newRow("wrong, then 取消") << QStringList{"a", "取消"} << int(UnlockAttempts::Outcome::Cancelled)
                                           << QStringList{none, "密钥不正确，还可以再试 2 次。"};
        // The third wrong passphrase ends the run without a fourth question, so three entries
        // typed give three messages, the last one announcing one more try.
        QTest::newRow("three wrong") << QStringList{"a", "b", "c"} << int(UnlockAttempts::Outcome::TooManyTries)
                                     << QStringList{none, "密钥不正确，还可以再试 2 次。",
                                                    "密钥不正确，还可以再试 1 次。"};
    }
    void startupPrompt()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, outcome);
        QFETCH(QStringList, messages);
        const Fixture fixture(Fixture::smallDirectory());
        // One prompt serves all questions of a run, which is what makes the check for an empty
        // input below meaningful from the second question on.
        PassphrasePrompt prompt(fixture.databasePath(), false);
        QStringList seen;
        const auto ask = [&](const UnlockAttempts::Question &question) {
            std::optional<UnlockAttempts::Answer> given;
            const bool opened = withDialog<PassphrasePrompt>([&] { given = prompt.ask(question); },
                                                              [&](PassphrasePrompt *p) {
                // The number of messages seen so far is the index of the current question, so this
                // has to be read before the append below. On the second question seen holds one
                // entry and typed.at(1) is taken.
                const QString next = typed.at(seen.size());
                // A hidden label is recorded as an empty string, whatever text it may still hold,
                // to match the rows' empty first message.
                seen.append(p->messageLabel->isVisible() ? p->messageLabel->text() : QString());
                QVERIFY(p->passphraseEdit->text().isEmpty());
                if (next == "取消")
                    QTest::mouseClick(p->cancelButton, Qt::LeftButton);
                else
                    answer(p, next);
            });
            // QVERIFY cannot stand here, because its plain return does not compile in a lambda
            // that returns a value.
            if (!opened)
                qFatal("the prompt did not open");
            return given;
        };
        // The loop knows neither dialog nor file: it gets the asking and the checking as
        // callables, and here the check tries the passphrase on the fixture's database.
        const UnlockAttempts::Result result = UnlockAttempts::run(ask, [&](const QString &passphrase) {
            return KeyProbe::check(fixture.databasePath(), passphrase);
        });
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(seen, messages);
        if (result.outcome == UnlockAttempts::Outcome::Unlocked)
            QCOMPARE(result.passphrase, kTestKey);
    }

    void changeDialogReviewsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<bool>("shortNote");
        QTest::addColumn<QString>("problem");
        const QString none;
        QTest::newRow("nothing typed") << "" << "" << "" << false << false << none;
        // Exactly eight characters, the shortest key without a warning. In UTF-8 they take 24
        // bytes, so together with the seven-character row this pins down a limit counted in
        // characters, not bytes.
        QTest::newRow("long and matching") << "old" << "一二三四五六七八" << "一二三四五六七八" << true << false << none;
        QTest::newRow("short: a warning, still allowed") << "old" << "1234567" << "1234567" << true << true << none;
        // An empty repeat keeps the button disabled but is not reported as a mismatch, unlike the
        // row below, where the last letter differs.
        QTest::newRow("repeat missing") << "old" << "long enough key" << "" << false << false << none;
        QTest::newRow("repeat differs") << "old" << "long enough key" << "long enough kez" << false << false
                                        << "两次输入的新密钥不一致。";
        // A missing current passphrase also blocks the button without a message. Only a mismatch
        // or an unchanged key gets a text.
        QTest::newRow("current missing") << "" << "long enough key" << "long enough key" << false << false << none;
        QTest::newRow("same as the current one") << "long enough key" << "long enough key" << "long enough key" << false
                                                 << false << "新密钥与当前密钥相同。";
    }
    void changeDialogReviewsWhatIsTyped()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, repeated);
        QFETCH(bool, okEnabled);
        QFETCH(bool, shortNote);
        QFETCH(QString, problem);
        // The first argument decides whether the current passphrase is asked for, the second
        // whether there is a box to remember the new one.
        PassphraseChangeDialog dialog(true, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改密钥"));
        QCOMPARE(dialog.focusWidget(), dialog.currentEdit);
        for (QLineEdit *edit : {dialog.currentEdit, dialog.newEdit, dialog.repeatEdit})
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
        typeText(dialog.currentEdit, current);
        QTest::keyClick(dialog.currentEdit, Qt::Key_Tab);
        typeText(dialog.newEdit, fresh);
        QTest::keyClick(dialog.newEdit, Qt::Key_Tab);
        typeText(dialog.repeatEdit, repeated);
        // Makes sure that the keystrokes arrived, so that a wrong button state below cannot come
        // from lost input.
        QCOMPARE(dialog.repeatEdit->text(), repeated);
        QCOMPARE(dialog.okButton->isEnabled(), okEnabled);
        QCOMPARE(dialog.shortNote->isVisible(), shortNote);
        if (shortNote)
            QCOMPARE(dialog.shortNote->text(), QStringLiteral("新密钥少于 8 个字符，容易被猜中；更长的密钥更安全。"));
        // A hidden note counts as no problem, even if it keeps an old text.
        QCOMPARE(dialog.problemNote->isVisible() ? dialog.problemNote->text() : QString(), problem);

        // Enter presses 确定 when it is enabled, and does nothing otherwise.
        QTest::keyClick(dialog.repeatEdit, Qt::Key_Return);
        QCOMPARE(dialog.isVisible(), !okEnabled);
        // QDialog's result starts as Rejected, so for a dialog that is still open this says only
        // that it was not accepted. The visibility check above tells the two cases apart.
        QCOMPARE(dialog.result(), okEnabled ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (okEnabled) {
            QCOMPARE(dialog.currentPassphrase(), current);
            QCOMPARE(dialog.newPassphrase(), fresh);
        }
    }

    void changeDialogOnTheBuiltInKeyAsksOnlyForTheNewOne()
    {
        PassphraseChangeDialog dialog(false, true);
        // Set before the dialog is shown. The box must take the value over, and remember() must
        // still report it after the dialog has closed.
        dialog.setRemember(true);
        QVERIFY(withDialog<PassphraseChangeDialog>([&] { dialog.exec(); }, [&](PassphraseChangeDialog *d) {
            // With the built-in key there is no field for the current passphrase: the pointer is
            // null, and currentPassphrase() gives an empty string afterwards.
            QVERIFY(!d->currentEdit);
            QVERIFY(d->introLabel->text().contains("内置的密钥"));
            QCOMPARE(d->focusWidget(), d->newEdit);
            QVERIFY(d->rememberBox->isChecked());
            typeText(d->newEdit, "new passphrase");
            QTest::keyClick(d->newEdit, Qt::Key_Tab);
            typeText(d->repeatEdit, "new passphrase");
            QTest::keyClick(d->repeatEdit, Qt::Key_Return);
        }));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.currentPassphrase(), QString());
        QCOMPARE(dialog.newPassphrase(), QStringLiteral("new passphrase"));
        QVERIFY(dialog.remember());
    }

    void changeDialogEscapeCancels()
    {
        PassphraseChangeDialog dialog(true, false);
        QVERIFY(!dialog.findChild<QCheckBox *>());
        QVERIFY(withDialog<PassphraseChangeDialog>([&] { dialog.exec(); }, [&](PassphraseChangeDialog *d) {
            typeText(d->currentEdit, "old");
            QTest::keyClick(d->currentEdit, Qt::Key_Escape);
            // Checked inside the callable, so it is Escape that closed the dialog and not
            // something done after the callable returned.
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// The generated moc file is included below the class because Q_OBJECT stands in a .cpp file and
// the moc code needs the full class definition.
TENKARO_TEST_MAIN(TestPassphraseDialogs)
#include "tst_passphrasedialogs.moc"
