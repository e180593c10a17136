/*
 * Keeps the steps that can be undone and redone, and runs their changes against the directory's
 * store. Small changes run at once on the session's store, large ones through BackgroundWrite;
 * either way conclude() takes the outcome, and only then does the stack move, so a refused step
 * can be dropped. Whether a step may run depends on three things: the session having its file, no
 * background write running, and a step lying in that direction. When the session goes over to
 * another file or connection, the stack is emptied.
 */
#include "gui/main/undohistory.h"

#include "core/directory/directorysession.h"
#include "gui/commandguard.h"
#include "gui/main/backgroundwrite.h"
#include "gui/messagebox.h"

#include <QAction>

// The texts are fragments without a closing full stop, because conclude() sets them into its own
// sentences. A value without a case gives an empty string.
QString UndoHistory::reasonText(LeftBecause why)
{
    switch (why) {
    case LeftBecause::ChangedSince:
        return QStringLiteral("在此之后已被其他窗口或程序修改过");
    case LeftBecause::Gone:
        return QStringLiteral("已被其他窗口或程序删除");
    case LeftBecause::NotInBin:
        return QStringLiteral("已不在回收站中（已被恢复或彻底删除）");
    case LeftBecause::RegionGone:
        return QStringLiteral("原来所在的区域已不存在，仍在回收站中，可在“回收站…”中恢复到其他区域");
    case LeftBecause::ParentGone:
        return QStringLiteral("原来的上级区域已不存在，仍在回收站中，可在“回收站…”中恢复到其他区域");
    case LeftBecause::NotEmpty:
        return QStringLiteral("其中已有钓场或下级区域");
    case LeftBecause::NameTaken:
        return QStringLiteral("同一上级区域下已有同名的区域");
    case LeftBecause::ParentInside:
        return QStringLiteral("会被放到它自己的下级区域之下");
    }
    return {};
}

// The history runs a step's change itself before it moves the stack (see
// UndoHistory): the stack's own calls only keep the place.
class UndoHistory::Step : public QUndoCommand {
public:
    Step(const QString &text, std::shared_ptr<DirectoryChange> change) : m_change(std::move(change)) { setText(text); }

    void undo() override {}
    // QUndoStack::push() calls redo() at once; as it does nothing here, a change must already have
    // been made when it is pushed.
    void redo() override {}
    // Shared with the work that runs it in the background.
    const std::shared_ptr<DirectoryChange> &change() const { return m_change; }

private:
    std::shared_ptr<DirectoryChange> m_change;
};

UndoHistory::UndoHistory(DirectorySession *session, BackgroundWrite *background, QWidget *window, QObject *parent)
    : QObject(parent), m_session(session), m_background(background), m_window(window)
{
    m_undo = new QAction(QStringLiteral("撤销"), this);
    m_undo->setObjectName(QStringLiteral("undoAction"));
    m_undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_redo = new QAction(QStringLiteral("重做"), this);
    m_redo->setObjectName(QStringLiteral("redoAction"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction *action : {m_undo, m_redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    connect(m_undo, &QAction::triggered, this, &UndoHistory::undo);
    connect(m_redo, &QAction::triggered, this, &UndoHistory::redo);
    connect(&m_stack, &QUndoStack::indexChanged, this, &UndoHistory::updateActions);
    connect(m_background, &BackgroundWrite::started, this, &UndoHistory::updateActions);
    connect(m_background, &BackgroundWrite::ended, this, &UndoHistory::updateActions);
    // m_held is true while the session has its file, so true lets steps run and false stops them.
    connect(session, &DirectorySession::suspended, this, [this] { setHeld(false); });
    connect(session, &DirectorySession::resumed, this, [this] { setHeld(true); });
    // The steps are about rows of the file shown until now.
    connect(session, &DirectorySession::replaced, this, &UndoHistory::clear);
    connect(session, &DirectorySession::connectionChanged, this, &UndoHistory::clear);
    updateActions();
}

void UndoHistory::push(const QString &text, std::shared_ptr<DirectoryChange> change)
{
    // The stack takes ownership of the step, and deletes any undone steps that could still have
    // been redone.
    m_stack.push(new Step(text, std::move(change)));
    updateActions();
}

void UndoHistory::clear()
{
    // Tells a background step that ends later that its index is out of date: run() noted 2, say,
    // finds 3 here and leaves the stack alone.
    ++m_clears;
    m_stack.clear();
    updateActions();
}

void UndoHistory::setHeld(bool held)
{
    m_held = held;
    updateActions();
}

UndoHistory::Step *UndoHistory::stepAt(int index) const
{
    if (index < 0 || index >= m_stack.count())
        return nullptr;
    // The cast down holds because push() puts only Step objects on the stack; the const has to go
    // for setObsolete().
    return static_cast<Step *>(const_cast<QUndoCommand *>(m_stack.command(index)));
}

void UndoHistory::undo()
{
    run(true);
}

void UndoHistory::redo()
{
    run(false);
}

void UndoHistory::run(bool undoing)
{
    CommandGuard::run([&] {
        // The stack's index counts the steps now done. With three steps and index 2, undo takes
        // step 1 and redo step 2; at either end stepAt() gives null and nothing happens.
        const int index = undoing ? m_stack.index() - 1 : m_stack.index();
        Step *step = stepAt(index);
        if (!step || !m_held || m_background->isRunning())
            return;
        // An own share of the change, which keeps it alive if clear() deletes the step while the
        // background work still uses it.
        std::shared_ptr<DirectoryChange> change = step->change();
        if (change->isLarge()) {
            // The work uses the store it is handed, not the session's. The step is looked up again
            // by index at the end, since a pointer kept from here could dangle.
            m_background->run<ChangeOutcome>(
                undoing ? QStringLiteral("正在撤销……") : QStringLiteral("正在重做……"),
                [change, undoing](DirectoryStore &store) { return undoing ? change->undo(store) : change->redo(store); },
                [this, index, undoing, clears = m_clears](const ChangeOutcome &outcome) {
                    // (Emptied meanwhile, the stack no longer holds the step.)
                    if (clears == m_clears)
                        conclude(stepAt(index), undoing, outcome);
                });
            return;
        }
        // Stops before anything is written, with the stack unmoved, so the same step can be tried
        // again.
        if (!m_session->checkFile())
            return;
        DirectoryStore &store = m_session->store();
        conclude(step, undoing, undoing ? change->undo(store) : change->redo(store));
    });
}

void UndoHistory::conclude(Step *step, bool undoing, const ChangeOutcome &outcome)
{
    if (!step)
        return;
    // Text and change are copied out first: moving the stack deletes a refused step, and `step`
    // must not be used after that.
    const QString text = step->text();
    const std::shared_ptr<DirectoryChange> change = step->change();
    const QString done = undoing ? QStringLiteral("撤销") : QStringLiteral("重做");
    // A step refused in full goes: the stack deletes an obsolete step as it moves.
    step->setObsolete(outcome.refused());
    undoing ? m_stack.undo() : m_stack.redo();
    // Needed besides indexChanged: a refused redo removes the step without moving the index, so
    // that signal does not come.
    updateActions();
    if (outcome.refused()) {
        MessageBox::information(m_window, QStringLiteral("无法%1：%2。\n原因：%3。\n这一步已从%1列表中去掉。")
                                              .arg(done, text, reasonText(outcome.why)));
        return;
    }
    // A step carried out only in part counts as done: it has moved on the stack and is announced
    // here, and the message below says how many items were left as they were and why.
    emit stepped(change->spotToShow(), change->touchesRegions(), QStringLiteral("已%1：%2").arg(done, text));
    if (outcome.left > 0)
        MessageBox::information(m_window, QStringLiteral("已%1：%2。\n其中 %3 项%4，保持原样。")
                                              .arg(done, text, QString::number(outcome.left), reasonText(outcome.why)));
}

bool UndoHistory::mayUndo() const
{
    // The same conditions run() checks before it starts a step; the two must be kept in agreement.
    return m_held && !m_background->isRunning() && m_stack.canUndo();
}

bool UndoHistory::mayRedo() const
{
    return m_held && !m_background->isRunning() && m_stack.canRedo();
}

// Enables nothing itself: listeners to the signal can ask mayUndo() and mayRedo(). It has to run
// whenever the stack, m_held or the background write changes. With no step to name, the tooltip
// falls back to the action's plain text.
void UndoHistory::updateActions()
{
    emit availabilityChanged();
    m_undo->setToolTip(m_stack.canUndo() ? QStringLiteral("撤销：%1").arg(m_stack.undoText()) : m_undo->text());
    m_redo->setToolTip(m_stack.canRedo() ? QStringLiteral("重做：%1").arg(m_stack.redoText()) : m_redo->text());
}
