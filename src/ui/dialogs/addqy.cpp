/*
 * Edits one row of the qy table. btn1Click looks up the chosen parent's id by name, then inserts
 * or updates depending on the window title, and refreshes the main window's region query. The
 * title must be exactly one of the two it compares with and is set by the main window before exec;
 * the one given in the constructor matches neither, so with it nothing would be saved.
 */
#include "ui/dialogs/addqy.h"

#include "ui/dialogs/formfields.h"
#include "ui/main/main.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TForm4::TForm4(TForm1 *mainWindow, QWidget *parent) : QDialog(parent), m_main(mainWindow)
{
    FormFields::setUpEditor(this, QStringLiteral("Form4"), QStringLiteral("添加修改区域"), QSize(344, 161));
    uniqry1.setConnection(mainWindow->connection());

    grp1 = FormFields::groupBox(this, 105);
    auto *grid = new QGridLayout(grp1);
    grid->setContentsMargins(20, 14, 20, 10);
    lbl2 = FormFields::label(grp1, QStringLiteral("lbl2"), QStringLiteral("所属区域："));
    cbb1 = FormFields::comboBox(grp1, QStringLiteral("cbb1"), {});
    lbl1 = FormFields::label(grp1, QStringLiteral("lbl1"), QStringLiteral("添加区域："));
    edt1 = FormFields::lineEdit(grp1, QStringLiteral("edt1"));
    lbl2->setBuddy(cbb1);
    lbl1->setBuddy(edt1);
    grid->addWidget(lbl2, 0, 0);
    grid->addWidget(cbb1, 0, 1);
    grid->addWidget(lbl1, 1, 0);
    grid->addWidget(edt1, 1, 1);
    grid->setColumnStretch(1, 1);

    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    for (QPushButton *b : {btn1, btn2})
        b->setAutoDefault(false);
    connect(btn1, &QPushButton::clicked, this, &TForm4::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm4::btn2Click);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 10);
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grp1);
    column->addStretch(1);
    column->addLayout(buttons);
    FormFields::chainTabOrder({cbb1, edt1, btn1, btn2});
}

void TForm4::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event sent by the window system would otherwise select the text again and take the
    // focus away from the field in use.
    if (!event->spontaneous())
        FormShow();
}

void TForm4::FormShow()
{
    FormFields::refillRegionNames(cbb1, uniqry1);
    // The name is selected so that typing replaces it, which suits both a new name and a
    // correction.
    edt1->setFocus();
    edt1->selectAll();
}

void TForm4::btn1Click()
{
    uniqry1.close();
    uniqry1.setSql(QStringLiteral("select id from qy where qy = :qy"));
    uniqry1.setParam(QStringLiteral("qy"), cbb1->currentText());
    uniqry1.open();
    // The parent's id must be read before uniqry1 is closed and reused for the insert or update
    // below.
    const QString parentKey = uniqry1.fieldByName(QStringLiteral("id"));
    uniqry1.close();

    if (windowTitle() == QStringLiteral("添加区域")) {
        uniqry1.setSql(QStringLiteral("insert into qy (qy,pid) values (:qy,:pid)"));
        uniqry1.setParam(QStringLiteral("qy"), edt1->text());
        uniqry1.setParam(QStringLiteral("pid"), parentKey);
        uniqry1.execute();
    }
    if (windowTitle() == QStringLiteral("修改区域")) {
        uniqry1.setSql(QStringLiteral("update qy set qy = :qy, pid = :pid where ID = :ID"));
        uniqry1.setParam(QStringLiteral("qy"), edt1->text());
        uniqry1.setParam(QStringLiteral("pid"), parentKey);
        // The region changed is the current row of the main window's uniqry2, which the tree keeps
        // in step with its focused node; it is read before the refresh below reloads that query.
        uniqry1.setParam(QStringLiteral("ID"), m_main->uniqry2.fieldByName(QStringLiteral("id")));
        uniqry1.execute();
    }
    m_main->uniqry2.refresh();
}

void TForm4::btn2Click()
{
    close();
}
