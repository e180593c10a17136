/*
 * Decides whether closing an editor needs a question by comparing the texts of its edit boxes with
 * a snapshot. A derived editor has to call markUnchanged() once its inputs are filled, because the
 * empty snapshot it starts with differs from the texts of any boxes. runAfterSave() renews the
 * snapshot, and reject() asks when the texts no longer match it.
 */
#include "gui/dialogs/directoryeditor.h"

#include "gui/messagebox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DirectoryEditor::DirectoryEditor(Mode mode, DirectorySession &session, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_session(session)
{
}

void DirectoryEditor::runAfterSave()
{
    // Comes before the caller's step: if that throws, the saved inputs already count as unchanged.
    markUnchanged();
    if (m_afterSave)
        m_afterSave();
}

DirectoryEditor::ChangeAnswer DirectoryEditor::askAboutChange(const QString &what,
                                                              const QList<ChangedMeanwhile::FieldChange> &changes)
{
    switch (MessageBox::choose(this, ChangedMeanwhile::question(what, changes),
                               {QStringLiteral("重新载入"), QStringLiteral("保留我的修改")})) {
    case 0:
        return ChangeAnswer::Reload;
    case 1:
        return ChangeAnswer::KeepMine;
    default:
        return ChangeAnswer::Undecided;
    }
}

QPushButton *DirectoryEditor::makeButton(const QString &text, const QString &name, bool isDefault)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(true);
    button->setDefault(isDefault);
    return button;
}

const QString DirectoryEditor::kDiscardQuestion = QStringLiteral("所做的修改尚未保存，确定放弃吗？");

QStringList DirectoryEditor::inputTexts() const
{
    // Every edit box, those of the combo boxes included.
    QStringList texts;
    for (const QLineEdit *edit : findChildren<QLineEdit *>())
        texts.append(edit->text());
    return texts;
}

void DirectoryEditor::markUnchanged()
{
    m_unchanged = inputTexts();
}

bool DirectoryEditor::hasChanges() const
{
    // Compared box by box in child order, so a text typed and then put back is no change.
    return inputTexts() != m_unchanged;
}

void DirectoryEditor::reject()
{
    // A hidden editor closes without a question; the question comes last, after both cheaper
    // tests.
    if (isVisible() && hasChanges() && MessageBox::confirm(this, kDiscardQuestion) != MessageBox::Ok)
        return;
    QDialog::reject();
}

void DirectoryEditor::arrange(QWidget *inputs, QBoxLayout *buttons)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(inputs);
    column->addStretch(1);
    column->addLayout(buttons);
}
