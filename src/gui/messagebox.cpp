/*
 * Shows the program's message boxes, or in test mode records them and answers from queues without
 * opening any. Both show() and choose() check the shared test state first and only then build a
 * real box. Confirmations and choices draw on separate queues, each served first in, first out.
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

// The state is created on first use and shared by all the functions here.
TestState &testState()
{
    static TestState state;
    return state;
}

// Plain messages and errors are captioned with the application's title,
// the others "提示".
QString captionOf(MessageBox::Kind kind)
{
    return kind == MessageBox::Plain || kind == MessageBox::Critical ? applicationTitle() : QStringLiteral("提示");
}

// In test mode, the answer queued, or `none` once the handler has heard of
// the question.
template <typename T>
T queued(QQueue<T> &answers, const QString &question, T none)
{
    if (!answers.isEmpty())
        return answers.dequeue();
    // The handler is optional; with or without it the caller gets `none`, which is Cancel for a
    // confirmation and -1 for a choice.
    if (testState().onUnanswered)
        testState().onUnanswered(question);
    return none;
}

// A box of the program: the caption and the icon of its kind, and the text
// as plain text, never as markup.
void prepare(QMessageBox &box, MessageBox::Kind kind, const QString &text)
{
    // Indexed by Kind, so the entries must keep the order of that enum: Choice is 4 and takes the
    // last one, Warning.
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                   QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Warning};
    box.setWindowTitle(captionOf(kind));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(kIcons[kind]);
}
} // namespace

int MessageBox::choose(QWidget *parent, const QString &text, const QStringList &answers)
{
    TestState &state = testState();
    if (state.on) {
        // Recorded before the answer is looked up, so a question that finds no answer queued is
        // still in the list.
        state.shown.append({Choice, captionOf(Choice), text});
        return queued(state.choices, text, -1);
    }
    QMessageBox box(parent);
    prepare(box, Choice, text);
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    // Esc closes the box without an answer.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    // Cancel was never added to `buttons`, so it is not found and gives -1. With answers A and B,
    // clicking B gives 1. The search compares buttons, not captions, so two answers with equal
    // text stay distinct.
    return int(buttons.indexOf(box.clickedButton()));
}

MessageBox::Answer MessageBox::show(QWidget *parent, Kind kind, const QString &text)
{
    TestState &state = testState();
    if (state.on) {
        state.shown.append({kind, captionOf(kind), text});
        // Only a confirmation uses up a queued answer; notices return Ok and leave the queue
        // alone.
        return kind == Confirmation ? queued(state.answers, text, Cancel) : Ok;
    }
    QMessageBox box(parent);
    prepare(box, kind, text);
    if (kind == Confirmation) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Ok ? Ok : Cancel;
}

void MessageBox::setTestMode(bool on)
{
    TestState &state = testState();
    state.on = on;
    // Switching either way starts from empty queues and an empty record, so answers have to be
    // queued after the mode is turned on. The unanswered-question handler is kept.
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
    // Hands over the record and leaves an empty one, so a second call returns only boxes shown
    // since.
    return std::exchange(testState().shown, {});
}

int MessageBox::takeUnusedAnswers()
{
    TestState &state = testState();
    // Counted before clearing: one answer and two choices left over give 3.
    const int unused = int(state.answers.size() + state.choices.size());
    state.answers.clear();
    state.choices.clear();
    return unused;
}

void MessageBox::setUnansweredQuestionHandler(std::function<void(const QString &)> handler)
{
    testState().onUnanswered = std::move(handler);
}
