#pragma once

#include "core/changes/directorychange.h"

#include <QObject>
#include <QPointer>
#include <QUndoStack>

#include <memory>

class BackgroundWrite;
class DirectorySession;
class QAction;
class QWidget;

// The changes made in this window, on a QUndoStack, with 撤销 (Ctrl+Z) and
// 重做 (Ctrl+Y, Ctrl+Shift+Z). A step is pushed once its change is made;
// undo and redo run the change's own undo and redo (DirectoryChange): a
// large one in the background (BackgroundWrite), any other on the window's
// connection, after the file check. Only then does the stack move, so that
// a step the directory refuses (every row changed or gone since) is dropped
// from the stack with a word why instead of being passed over as if done:
// left there, it would stand in the way of every step before it. A step
// done in part says how much was left as it was. Nothing of the stack is
// written to the file; it is emptied when another file comes under the
// directory's name or another directory is opened.
class UndoHistory : public QObject {
    Q_OBJECT
public:
    UndoHistory(DirectorySession *session, BackgroundWrite *background, QWidget *window, QObject *parent = nullptr);

    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    const QUndoStack &stack() const { return m_stack; }
    // Whether there is a step to undo (redo) and the file is free for it.
    // The window's CommandAvailability enables the actions by these (and
    // by the page on show), told by availabilityChanged().
    bool mayUndo() const;
    bool mayRedo() const;

    // A change made just now, as the next step; `text` names it ("删除钓场“汤逊湖”").
    void push(const QString &text, std::shared_ptr<DirectoryChange> change);
    // What kept rows as they were, to follow "原因：" or "其中 3 项".
    static QString reasonText(LeftBecause why);
    void clear();

public slots:
    void undo();
    void redo();

signals:
    // A step was undone or redone: the lists are read again, the spot
    // `spotId` (if any) current; `regions`: the region tree too. `said` is
    // for the status line once the list is there ("已撤销：…").
    void stepped(const QString &spotId, bool regions, const QString &said);
    // mayUndo() or mayRedo() may have changed.
    void availabilityChanged();

private:
    class Step;
    Step *stepAt(int index) const;
    void run(bool undoing);
    // Moves the stack past `step` now that its change has run, or drops it
    // when the directory refused it all; tells the user either way.
    void conclude(Step *step, bool undoing, const ChangeOutcome &outcome);
    void updateActions();
    // Whether the session holds the file (not while it is let go for a change of key).
    void setHeld(bool held);

    DirectorySession *m_session;
    BackgroundWrite *m_background;
    QPointer<QWidget> m_window;
    QUndoStack m_stack;
    QAction *m_undo;
    QAction *m_redo;
    bool m_held = true;
    // How often the stack was emptied: a step run in the background is found
    // again by its place only while this stays the same.
    int m_clears = 0;
};
