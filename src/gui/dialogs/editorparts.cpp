/*
 * Makes the editors' labels and inputs with the settings they share: object names, accessible
 * names and no practical limit on text length. label() stores a cleaned accessible name, and
 * nameInput() later carries it over to the input, so the label has to be made first. A combo box
 * must be editable by then for its inner edit box to be named too.
 */
#include "gui/dialogs/editorparts.h"

#include "gui/designfont.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace EditorParts {

void setUpEditor(QDialog *dialog, const QString &name, const QString &caption, QSize size)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFont(windowFont());
    dialog->setFixedSize(size);
}

QGroupBox *groupBox(QWidget *parent, int height)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("fieldsGroup"));
    box->setFixedHeight(height);
    return box;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // The copy is needed because remove() changes the string in place.
    l->setAccessibleName(QString(text).remove(u' '));
    return l;
}

void nameInput(QLabel *label, QWidget *input)
{
    label->setBuddy(input);
    QString name = label->accessibleName();
    // One full-width colon is dropped: "备注：" names the input "备注". A text without it is used
    // whole.
    if (name.endsWith(u'：'))
        name.chop(1);
    input->setAccessibleName(name);
    // An editable box is read out through its edit box, which has the focus.
    if (auto *box = qobject_cast<QComboBox *>(input); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(name);
}

namespace {
// A line edit holds 32,767 characters unless told otherwise, and would cut a
// longer stored value when it is saved back.
void takeAnyLength(QLineEdit *edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
}
} // namespace

QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    takeAnyLength(e);
    return e;
}

QComboBox *comboBox(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // Must come before lineEdit() is used, which is null for a box that is not editable.
    c->setEditable(true);
    takeAnyLength(c->lineEdit());
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Adding items to an empty box selects the first one; this and the empty text undo that.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

void chainTabOrder(const QList<QWidget *> &widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void clearLineEdits(QWidget *container)
{
    // The edit box inside a combo box is a child of that combo box, so its text is left alone.
    for (QLineEdit *edit : container->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        edit->clear();
}

} // namespace EditorParts
