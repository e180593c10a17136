#include "gui/dialogs/directoryeditor.h"

#include "gui/messagebox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DirectoryEditor::DirectoryEditor(Mode mode, DirectoryStore &store, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_store(store)
{
}

void DirectoryEditor::runAfterSave()
{
    markUnchanged();
    if (m_afterSave)
        m_afterSave();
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
    return inputTexts() != m_unchanged;
}

void DirectoryEditor::reject()
{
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
