#pragma once

#include "core/directory/changedmeanwhile.h"
#include "core/directory/directorysession.h"
#include "gui/dialogs/regionpicker.h"
#include "gui/messagebox.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the spot and region editors share: the mode they were opened in, the
// session whose store they save through, the caller's step after each save,
// their region box (a spot's region; a region's parent) and their frame: a
// group box of inputs above a row of buttons. Enter presses the save button,
// Esc cancels; closing an editor whose inputs were changed since it opened
// (or last saved) asks before the changes are thrown away.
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
    // The region the region box opens with: adding, the focused one.
    void startWithRegion(const QString &regionId, const QString &name) { m_region.start(regionId, name); }

    // Holds the inputs, which are made after it and in their tab order.
    QGroupBox *fieldsGroup = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    // Cancel, Esc or the window's close button: asks first when there are changes.
    void reject() override;

protected:
    // A modal editor of a fixed size, named `name`, with `fieldsHeight` of
    // it for the inputs.
    DirectoryEditor(Mode mode, DirectorySession &session, QWidget *parent, const QString &name,
                    const QString &caption, QSize size, int fieldsHeight);

    bool adding() const { return m_mode == Mode::Add; }
    DirectoryStore &store() const { return m_session.store(); }
    DirectorySession &session() const { return m_session; }
    // Says so, over the editor, when someone else deletes the row it edits
    // (the spot's or the region's key, from `keyOf`; the set of keys picked
    // from the session's news by `deleted`).
    template <typename Deleted>
    void reportDeletion(std::function<QString()> keyOf, Deleted deleted, const QString &notice)
    {
        connect(&m_session, &DirectorySession::deletedElsewhere, this,
                [this, keyOf = std::move(keyOf), deleted, notice](const QSet<QString> &spots,
                                                                  const QSet<QString> &regions) {
                    if (!keyOf().isEmpty() && deleted(spots, regions).contains(keyOf()))
                        MessageBox::information(this, notice);
                });
    }

    // Once the editor is shown and its region box filled with `regions` as
    // they are stored now: puts the focus; what the inputs hold then counts
    // as unchanged.
    virtual void prepare(const QList<RegionRow> &regions) = 0;
    void showEvent(QShowEvent *event) override;
    // Whether the inputs hold all that a save needs; false (said, and the
    // input focused) when one is missing.
    virtual bool inputsComplete() { return true; }
    // Saves with the region the region box names (`regionId`, empty for
    // none). Called when the inputs are complete, the file is still there and
    // the box names no more than one region.
    virtual void save(const QString &regionId) = 0;
    // Puts the row of buttons under the inputs: `leading` (if any) at the
    // left, the save button (`text`, named `name`; Enter presses it) and 取消
    // at the right. Returns the save button.
    QPushButton *addButtons(const QString &text, const QString &name, const QMargins &margins,
                            QWidget *leading = nullptr);

    // An edit box in the group box that takes a stored value of any length
    // (a line edit holds 32,767 characters unless told otherwise, and would
    // cut a longer one when it is saved back).
    QLineEdit *lineEdit(const QString &name);
    // An editable combo box in the group box with the given items, none of
    // them chosen, showing `shown`.
    QComboBox *comboBox(const QString &name, const QStringList &items = {}, const QString &shown = {});
    // The region box, whose entries carry their region's key.
    QComboBox *makeRegionBox(const QString &name);
    // The label of `input`: its buddy, read out by screen readers without the
    // blanks that pad its text to the width of the others ("备注：" for
    // "备        注："); the input is read out by the same name, without the colon.
    QLabel *labelFor(QWidget *input, const QString &name, const QString &text);

    void runAfterSave();
    // What the inputs hold now counts as unchanged.
    void markUnchanged();

    RegionPicker m_region{nullptr};

    // The outcome of one try to save, and the row as it is stored now when
    // it changed meanwhile.
    template <typename Row>
    using Attempted = std::optional<std::pair<DirectoryStore::SaveOutcome, Row>>;
    // A save that writes over nothing the user has not seen. `attempt(over)`
    // saves if the row still holds `over` (nothing: whatever it holds), or
    // returns nothing when it failed and has said so. A row changed since
    // `loaded` (kept up to date here) is asked about (`what`, "钓场" or "区域";
    // the changes by `changesOf`): saved over, taken into the inputs
    // (`takeIn`) for the user to look over, or left. The inputs stay, so that
    // nothing typed is lost.
    template <typename Row, typename Attempt, typename ChangesOf, typename TakeIn>
    bool saveOverLoaded(Row &loaded, const QString &what, const QString &goneNotice, Attempt attempt,
                        ChangesOf changesOf, TakeIn takeIn);

private:
    // The save button's command.
    void saveCommand();
    QStringList inputTexts() const;

    Mode m_mode;
    QComboBox *m_regionBox = nullptr;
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
        switch (MessageBox::choose(this, ChangedMeanwhile::question(what, changes),
                                   {QStringLiteral("重新载入"), QStringLiteral("保留我的修改")})) {
        case 0:
            takeIn(was, now);
            return false; // the user looks it over and saves again
        case 1:
            over = now; // saved over what the user has now seen
            break;
        default: // the question was closed
            loaded = was; // the next save asks again
            return false;
        }
    }
}
