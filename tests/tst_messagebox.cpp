/*
 * Exercises the program's message boxes in both of their modes: real QMessageBox windows worked by
 * mouse or keyboard, and test mode, where a question takes its answer from a queue. The two
 * table-driven box tests leave test mode through a scope object and hand over two callbacks, one
 * that opens the box and one that examines and closes it. The mode, the queue, the record of shown
 * boxes and the handler for unanswered questions are reached through static calls and outlive a
 * test, so each test has to leave them as the next one expects.
 */
#include "gui/applicationtitle.h"
#include "gui/messagebox.h"
#include "support/dialogs.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

// Shows the real message boxes for one scope.
struct RealMessageBoxes {
    // The destructor switches test mode on outright instead of restoring an earlier value, so with
    // two nested objects the inner one would already end the real boxes for the outer scope.
    RealMessageBoxes() { MessageBox::setTestMode(false); }
    ~RealMessageBoxes() { MessageBox::setTestMode(true); }
};

enum class Press { OkButton, CancelButton, EscapeKey };

} // namespace

// Lets the enum travel through a test data table. The macro specializes a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(MessageBox::Answer)

class TestMessageBox : public TenkaroTest {
    Q_OBJECT
private slots:
    void questionBoxAnswersWhatWasPressed_data()
    {
        QTest::addColumn<Press>("press");
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::newRow("OK") << Press::OkButton << MessageBox::Ok;
        QTest::newRow("取消") << Press::CancelButton << MessageBox::Cancel;
        QTest::newRow("Escape") << Press::EscapeKey << MessageBox::Cancel;
    }
    void questionBoxAnswersWhatWasPressed()
    {
        QFETCH(Press, press);
        QFETCH(MessageBox::Answer, answer);
        const RealMessageBoxes real;
        // Starts as the opposite of the expected answer: Cancel for the OK row, Ok for the other
        // two. A confirm that never returned a value would then fail the last comparison.
        MessageBox::Answer given = press == Press::OkButton ? MessageBox::Cancel : MessageBox::Ok;
        QVERIFY(withDialog<QMessageBox>(
            [&] { given = MessageBox::confirm(nullptr, QStringLiteral("确定删除“洪湖”吗？")); },
            [&](QMessageBox *box) {
                // A failing check in here returns from this lambda only, not from the test.
                QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
                QCOMPARE(box->text(), QStringLiteral("确定删除“洪湖”吗？"));
                QCOMPARE(box->icon(), QMessageBox::Warning);
                QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
                switch (press) {
                case Press::OkButton:
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                    break;
                case Press::CancelButton:
                    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
                    break;
                case Press::EscapeKey:
                    // QMessageBox treats Escape as its Cancel button when it has one, hence the
                    // same answer as a click on it.
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                }
                QVERIFY(!box->isVisible());
            }));
        QCOMPARE(given, answer);
    }

    void noticesHaveTheirCaptionAndIcon_data()
    {
        QTest::addColumn<MessageBox::Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("notice") << MessageBox::Information << "提示" << int(QMessageBox::Information);
        // Only the information box has a fixed caption; the other two kinds carry the
        // application's title.
        QTest::newRow("plain") << MessageBox::Plain << applicationTitle() << int(QMessageBox::NoIcon);
        QTest::newRow("error") << MessageBox::Critical << applicationTitle() << int(QMessageBox::Critical);
    }
    void noticesHaveTheirCaptionAndIcon()
    {
        QFETCH(MessageBox::Kind, kind);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        const RealMessageBoxes real;
        QVERIFY(withDialog<QMessageBox>(
            [&] {
                // Text that looks like markup: under Qt's automatic format it would turn bold and
                // lose its tags, so the plain format is checked along with the text.
                const QString text = QStringLiteral("<b>不是标记</b>");
                if (kind == MessageBox::Information)
                    MessageBox::information(nullptr, text);
                else if (kind == MessageBox::Plain)
                    MessageBox::plain(nullptr, text);
                else
                    MessageBox::critical(nullptr, text);
            },
            [&](QMessageBox *box) {
                QCOMPARE(box->windowTitle(), caption);
                QCOMPARE(int(box->icon()), icon);
                QCOMPARE(box->textFormat(), Qt::PlainText);
                QCOMPARE(box->text(), QStringLiteral("<b>不是标记</b>"));
                QCOMPARE(box->standardButtons(), QMessageBox::Ok);
                // With OK as the sole button, Escape closes the box too.
                QTest::keyClick(box, Qt::Key_Escape);
            }));
    }

    void anUnansweredQuestionIsReportedAndCancelled()
    {
        QStringList reported;
        // The handler holds a reference to a local list, so it must be replaced before this
        // function returns.
        MessageBox::setUnansweredQuestionHandler([&](const QString &question) { reported.append(question); });
        const MessageBox::Answer answer = MessageBox::confirm(nullptr, QStringLiteral("确定删除吗？"));
        const auto shown = MessageBox::takeShown();
        // Comes before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the handler pointing at a dead list.
        setUpTestMessageBoxes(); // the usual handler again
        QCOMPARE(answer, MessageBox::Cancel);
        QCOMPARE(reported, QStringList{QStringLiteral("确定删除吗？")});
        QCOMPARE(shown.size(), 1);
    }

    void queuedAnswersAreTakenInOrder()
    {
        // Two different answers, so that taking them in reverse order would show.
        MessageBox::queueAnswer(MessageBox::Cancel);
        MessageBox::queueAnswer(MessageBox::Ok);
        QCOMPARE(MessageBox::confirm(nullptr, QStringLiteral("一")), MessageBox::Cancel);
        QCOMPARE(MessageBox::confirm(nullptr, QStringLiteral("二")), MessageBox::Ok);
        MessageBox::queueAnswer(MessageBox::Ok);
        // One answer is left over here. Taking the count also clears the queue, so the second call
        // gives 0.
        QCOMPARE(MessageBox::takeUnusedAnswers(), 1);
        QCOMPARE(MessageBox::takeUnusedAnswers(), 0);
    }

    void titleFromExecutableName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("as built") << "tenkaro" << "tenkaro";
        // The first letter keeps its case, whichever it is, and the letters after it are lowered.
        QTest::newRow("capital first letter kept") << "Tenkaro.exe" << "Tenkaro";
        QTest::newRow("the rest in lower case") << "TENKARO.EXE" << "Tenkaro";
        QTest::newRow("cut at the first dot") << "a.b.c" << "a";
    }
    void titleFromExecutableName()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFromFileName(file), title);
    }
};

TENKARO_TEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
