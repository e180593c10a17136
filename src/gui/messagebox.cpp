/*
 * Shows the program's modal message boxes or, in test mode, records them and answers from queues.
 * The notices and confirm() differ in kind and caption and share show(); choose() builds its own
 * box because its buttons come from the caller. Both look at the one TestState first, which holds
 * confirmations and choices in separate queues.
 */
#include "gui/messagebox.h"

#include "gui/applicationtitle.h"

#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace {
struct TestState {
    bool on = false;
    QQueue<MessageBox::Answer> answers;
    QQueue<int> choices;
    QList<MessageBox::Shown> shown;
    std::function<void(const QString &)> onUnanswered;
};

// Made on first use, so it is ready whichever file's static objects ask for it first.
TestState &testState()
{
    static TestState state;
    return state;
}

const QString kNoticeCaption = QStringLiteral("提示");
} // namespace

void MessageBox::information(QWidget *parent, const QString &text)
{
    show(parent, Information, kNoticeCaption, text);
}

MessageBox::Answer MessageBox::confirm(QWidget *parent, const QString &text)
{
    return show(parent, Confirmation, kNoticeCaption, text);
}

void MessageBox::plain(QWidget *parent, const QString &text)
{
    show(parent, Plain, applicationTitle(), text);
}

void MessageBox::critical(QWidget *parent, const QString &text)
{
    show(parent, Critical, applicationTitle(), text);
}

int MessageBox::choose(QWidget *parent, const QString &text, const QStringList &answers)
{
    TestState &state = testState();
    if (state.on) {
        // Recorded before an answer is looked for, so a question left unanswered is among the
        // boxes shown too.
        state.shown.append({Choice, kNoticeCaption, text});
        // The queued index is returned as it is, without being compared with the number of
        // `answers`.
        if (!state.choices.isEmpty())
            return state.choices.dequeue();
        if (state.onUnanswered)
            state.onUnanswered(text);
        return -1;
    }

    QMessageBox box(parent);
    box.setWindowTitle(kNoticeCaption);
    // Markup characters in a message, as in a name with "<b>" in it, appear as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    // Esc closes the box without an answer.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    // `buttons` holds the answers in the caller's order, wherever the platform places them in the
    // box. With two answers a click on the second gives 1; Cancel is not in the list, so it and
    // Esc give -1.
    return int(buttons.indexOf(box.clickedButton()));
}

MessageBox::Answer MessageBox::show(QWidget *parent, Kind kind, const QString &caption,
                                    const QString &text)
{
    TestState &state = testState();
    if (state.on) {
        state.shown.append({kind, caption, text});
        // Notices return before the queue is touched: one shown ahead of a question does not use
        // up the answer meant for it.
        if (kind != Confirmation)
            return Ok;
        if (!state.answers.isEmpty())
            return state.answers.dequeue();
        if (state.onUnanswered)
            state.onUnanswered(text);
        return Cancel;
    }

    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // Choice has no case here, as choose() does not come this way.
    switch (kind) {
    case Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Confirmation:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Critical:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Any result but OK counts as Cancel, so closing a question with Esc confirms nothing.
    return box.exec() == QMessageBox::Ok ? Ok : Cancel;
}

// Empties both queues and the record whether turned on or off, so answers must be queued after
// this call. The handler for unanswered questions stays set.
void MessageBox::setTestMode(bool on)
{
    TestState &state = testState();
    state.on = on;
    state.answers.clear();
    state.choices.clear();
    state.shown.clear();
}

void MessageBox::queueAnswer(Answer answer)
{
    testState().answers.enqueue(answer);
}

void MessageBox::queueChoice(int index)
{
    testState().choices.enqueue(index);
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    // The record is emptied as it is handed over, so a box is reported once.
    return std::exchange(testState().shown, {});
}

int MessageBox::takeUnusedAnswers()
{
    TestState &state = testState();
    // Both queues count together: two answers and one choice left over give 3.
    const int unused = int(state.answers.size() + state.choices.size());
    state.answers.clear();
    state.choices.clear();
    return unused;
}

// An empty handler is allowed: unanswered questions are then cancelled without a report.
void MessageBox::setUnansweredQuestionHandler(std::function<void(const QString &)> handler)
{
    testState().onUnanswered = std::move(handler);
}
