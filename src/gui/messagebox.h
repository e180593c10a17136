#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can
// answer them in advance and read back what was shown.
class MessageBox {
public:
    enum Answer { Ok, Cancel };
    enum Kind { Information, Confirmation, Plain, Critical, Choice };

    // Notice: caption "提示", information icon, OK.
    static void information(QWidget *parent, const QString &text) { show(parent, Information, text); }
    // Question: caption "提示", warning icon, OK and Cancel.
    static Answer confirm(QWidget *parent, const QString &text) { return show(parent, Confirmation, text); }
    // Plain message: the application's title as caption, no icon, OK.
    static void plain(QWidget *parent, const QString &text) { show(parent, Plain, text); }
    // The default error display: the application's title, critical icon, OK.
    static void critical(QWidget *parent, const QString &text) { show(parent, Critical, text); }
    // A question with answers of its own: caption "提示", warning icon, a
    // button for each answer, in order. Returns the index of the answer
    // given; -1 when the box was closed without one (Esc).
    static int choose(QWidget *parent, const QString &text, const QStringList &answers);

    // ---- test support
    // While on, boxes are recorded instead of shown and questions take the
    // queued answers. A question with no answer queued is reported to the
    // handler set below and answered Cancel, so that a forgotten answer never
    // confirms anything.
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
    };
    static void setTestMode(bool on);
    static void queueAnswer(Answer answer);
    // The index the next choose() returns.
    static void queueChoice(int index);
    static QList<Shown> takeShown();
    // Empties the answer queues and says how many answers were never used.
    static int takeUnusedAnswers();
    static void setUnansweredQuestionHandler(std::function<void(const QString &question)> handler);

private:
    static Answer show(QWidget *parent, Kind kind, const QString &text);
};
