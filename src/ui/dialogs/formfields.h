#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class Connection;
class Query;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// Small pieces shared by the two editors.
namespace FormFields {

// A modal editor's frame: designer name, design-time caption, font and the
// fixed client size.
void setUpEditor(QDialog *dialog, const QString &name, const QString &caption, QSize size);
// The group box (`grp1`) across the top of an editor.
QGroupBox *groupBox(QWidget *parent, int height);

QLabel *label(QWidget *parent, const QString &name, const QString &text);
QLineEdit *lineEdit(QWidget *parent, const QString &name);
// An editable combo box with the given items and no item chosen.
QComboBox *comboBox(QWidget *parent, const QString &name, const QStringList &items);
void chainTabOrder(const QList<QWidget *> &widgets);

// Refills a region box with every region's name in row order; the text the
// box holds stays as it is.
void refillRegionNames(QComboBox *box, Query &query);

// Empties the edit boxes that sit directly in `container`.
void clearLineEdits(QWidget *container);

// Rolls back an open transaction after a failed save; a failing rollback adds
// nothing to the error already being reported.
void rollbackQuietly(Connection *connection);

} // namespace FormFields
