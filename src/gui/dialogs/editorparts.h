#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// Small pieces shared by the two editors.
namespace EditorParts {

// A modal editor's frame: object name, caption, font and the fixed size.
void setUpEditor(QDialog *dialog, const QString &name, const QString &caption, QSize size);
// The group box that holds an editor's inputs.
QGroupBox *groupBox(QWidget *parent, int height);

// A label; blanks that pad its text to the width of the others are left out
// of its accessible name ("备注：" for "备        注：").
QLabel *label(QWidget *parent, const QString &name, const QString &text);
// Makes `label` name `input`: its buddy, and the input's accessible name
// (the label's, without the colon).
void nameInput(QLabel *label, QWidget *input);
QLineEdit *lineEdit(QWidget *parent, const QString &name);
// An editable combo box with the given items and no item chosen.
QComboBox *comboBox(QWidget *parent, const QString &name, const QStringList &items);
void chainTabOrder(const QList<QWidget *> &widgets);

// Empties the edit boxes that sit directly in `container`.
void clearLineEdits(QWidget *container);

} // namespace EditorParts
