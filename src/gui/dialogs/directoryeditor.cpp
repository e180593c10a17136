#include "gui/dialogs/directoryeditor.h"

#include "gui/messagebox.h"

#include <QPushButton>
#include <QVBoxLayout>

DirectoryEditor::DirectoryEditor(Mode mode, DirectoryStore &store, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_store(store)
{
}

void DirectoryEditor::runAfterSave()
{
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

QPushButton *DirectoryEditor::makeButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void DirectoryEditor::arrange(QWidget *inputs, QBoxLayout *buttons)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(inputs);
    column->addStretch(1);
    column->addLayout(buttons);
}
