#pragma once

#include "core/directory/changedmeanwhile.h"
#include "gui/messagebox.h"
#include "core/directory/directorysession.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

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
    // The outcome of one try to save, and the row as it is stored now when
    // it changed meanwhile.
    template <typename Row>
    using Attempted = std::optional<std::pair<DirectoryStore::SaveOutcome, Row>>;
    // A save that writes over nothing the user has not seen. `attempt(over)`
    // saves if the row still holds `over` (nothing: whatever it holds), or
    // returns nothing when it failed and has said so. A row changed since
    // `loaded` (kept up to date here) is asked about (`what`, the changes by
    // `changesOf`): saved over, taken into the inputs (`takeIn`) for the user
    // to look over, or left. The inputs stay, so that nothing typed is lost.
    template <typename Row, typename Attempt, typename ChangesOf, typename TakeIn>
    bool saveOverLoaded(Row &loaded, const QString &what, const QString &goneNotice, Attempt attempt,
                        ChangesOf changesOf, TakeIn takeIn);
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

template <typename Row, typename Attempt, typename ChangesOf, typename TakeIn>
bool DirectoryEditor::saveOverLoaded(Row &loaded, const QString &what, const QString &goneNotice, Attempt attempt,
                                     ChangesOf changesOf, TakeIn takeIn)
{
    std::optional<Row> over = loaded;
    for (;;) {
        const Attempted<Row> saved = attempt(over);
        if (!saved)
            return false;
        const auto &[outcome, now] = *saved;
        switch (outcome) {
        case DirectoryStore::SaveOutcome::Saved:
            return true;
        case DirectoryStore::SaveOutcome::Gone:
            MessageBox::information(this, goneNotice);
            return false;
        case DirectoryStore::SaveOutcome::ChangedMeanwhile:
            break;
        }
        const Row was = std::exchange(loaded, now);
        const QList<ChangedMeanwhile::FieldChange> changes = changesOf(was, now);
        if (changes.isEmpty()) {
            // Nothing the user could see differs (stored text that does not
            // read back as stored): saved over whatever it holds.
            over.reset();
            continue;
        }
        switch (askAboutChange(what, changes)) {
        case ChangeAnswer::Undecided:
            loaded = was; // the next save asks again
            return false;
        case ChangeAnswer::Reload:
            takeIn(was, now);
            return false; // the user looks it over and saves again
        case ChangeAnswer::KeepMine:
            over = now; // saved over what the user has now seen
            break;
        }
    }
}
