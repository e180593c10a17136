#include "gui/dialogs/directoryeditor.h"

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
