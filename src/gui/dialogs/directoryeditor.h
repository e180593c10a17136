#pragma once

#include "core/directory/changedmeanwhile.h"

#include <QDialog>
#include <functional>

class DirectoryStore;
class QBoxLayout;
class QPushButton;

// What the spot and region editors share: the mode they were opened in, the
// store they save through, the caller's step after each save, and a column
// of their inputs above a row of buttons.
class DirectoryEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    Mode mode() const { return m_mode; }
    // Runs after every successful save (the caller re-runs its list). A
    // failure it throws is not a failed save: it ends the save command and
    // reaches the default error display.
    void setAfterSave(std::function<void()> step) { m_afterSave = std::move(step); }

protected:
    DirectoryEditor(Mode mode, DirectoryStore &store, QWidget *parent);

    bool adding() const { return m_mode == Mode::Add; }
    DirectoryStore &store() const { return m_store; }
    void runAfterSave();
    // What to do about a row another window or program changed since the
    // editor loaded it (`what`: "钓场" or "区域"): take in what is stored now,
    // save over it, or neither (the question was closed).
    enum class ChangeAnswer { Reload, KeepMine, Undecided };
    ChangeAnswer askAboutChange(const QString &what, const QList<ChangedMeanwhile::FieldChange> &changes);
    // A button of the row under the inputs; Enter never presses it.
    QPushButton *makeButton(const QString &text, const QString &name);
    // Puts the inputs at the top and the row of buttons at the bottom.
    void arrange(QWidget *inputs, QBoxLayout *buttons);

private:
    Mode m_mode;
    DirectoryStore &m_store;
    std::function<void()> m_afterSave;
};
