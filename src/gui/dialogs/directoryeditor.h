#pragma once

#include "core/directory/changedmeanwhile.h"
#include "core/directory/directorysession.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QPushButton;

// What the spot and region editors share: the mode they were opened in, the
// session whose store they save through, the caller's step after each save, and a column
// of their inputs above a row of buttons. Enter presses the save button, Esc
// cancels; closing an editor whose inputs were changed since it opened (or
// last saved) asks before the changes are thrown away.
class DirectoryEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    Mode mode() const { return m_mode; }
    // Runs after every successful save (the caller re-runs its list). A
    // failure it throws is not a failed save: it ends the save command and
    // reaches the default error display.
    void setAfterSave(std::function<void()> step) { m_afterSave = std::move(step); }
    // Whether an input differs from what it held when the editor opened or
    // last saved.
    bool hasChanges() const;
    static const QString kDiscardQuestion;

public slots:
    // Cancel, Esc or the window's close button: asks first when there are changes.
    void reject() override;

protected:
    DirectoryEditor(Mode mode, DirectorySession &session, QWidget *parent);

    bool adding() const { return m_mode == Mode::Add; }
    DirectorySession &session() const { return m_session; }
    DirectoryStore &store() const { return m_session.store(); }
    void runAfterSave();
    // What to do about a row another window or program changed since the
    // editor loaded it (`what`: "钓场" or "区域"): take in what is stored now,
    // save over it, or neither (the question was closed).
    enum class ChangeAnswer { Reload, KeepMine, Undecided };
    ChangeAnswer askAboutChange(const QString &what, const QList<ChangedMeanwhile::FieldChange> &changes);
    // A button of the row under the inputs; Enter presses the default one
    // (or the one that has the focus).
    QPushButton *makeButton(const QString &text, const QString &name, bool isDefault = false);
    // What the inputs hold now counts as unchanged.
    void markUnchanged();
    // Puts the inputs at the top and the row of buttons at the bottom.
    void arrange(QWidget *inputs, QBoxLayout *buttons);

private:
    QStringList inputTexts() const;

    Mode m_mode;
    QStringList m_unchanged;
    DirectorySession &m_session;
    std::function<void()> m_afterSave;
};
