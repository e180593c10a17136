/*
 * Edits one row of the fish table in a modal form. The main window fills the fields and sets
 * btn1's caption before showing it, and that caption decides whether btn1Click inserts or updates.
 * A save goes through validate, two region lookups, and then insertSpot or updateSpot, each with a
 * transaction of its own. The dialog's uniqry1 is reused for these statements, so it is closed
 * before new SQL is set; m_main->uniqry1 is a different query, the list that is refreshed after a
 * save.
 */
#include "ui/dialogs/addedt.h"

#include "app/clock.h"
#include "app/connection.h"
#include "app/databaseerror.h"
#include "text/pinyininitials.h"
#include "ui/dialogs/formfields.h"
#include "ui/main/main.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TForm3::TForm3(TForm1 *mainWindow, QWidget *parent) : QDialog(parent), m_main(mainWindow)
{
    FormFields::setUpEditor(this, QStringLiteral("Form3"), QStringLiteral("添加修改"), QSize(646, 307));
    uniqry1.setConnection(mainWindow->connection());

    grp1 = FormFields::groupBox(this, 257);
    auto *grid = new QGridLayout(grp1);
    grid->setContentsMargins(16, 18, 16, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(14);

    lbl1 = FormFields::label(grp1, QStringLiteral("lbl1"), QStringLiteral("所属区域："));
    cbb1 = FormFields::comboBox(grp1, QStringLiteral("cbb1"), {});
    lbl2 = FormFields::label(grp1, QStringLiteral("lbl2"), QStringLiteral("水域名称："));
    edt1 = FormFields::lineEdit(grp1, QStringLiteral("edt1"));
    lbl3 = FormFields::label(grp1, QStringLiteral("lbl3"), QStringLiteral("钓场规模："));
    cbb2 = FormFields::comboBox(grp1, QStringLiteral("cbb2"),
                                {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
    lbl6 = FormFields::label(grp1, QStringLiteral("lbl6"), QStringLiteral("联  系  人："));
    edt4 = FormFields::lineEdit(grp1, QStringLiteral("edt4"));
    lbl7 = FormFields::label(grp1, QStringLiteral("lbl7"), QStringLiteral("联系电话："));
    edt5 = FormFields::lineEdit(grp1, QStringLiteral("edt5"));
    lbl8 = FormFields::label(grp1, QStringLiteral("lbl8"), QStringLiteral("鱼情资源："));
    cbb3 = FormFields::comboBox(grp1, QStringLiteral("cbb3"),
                                {QStringLiteral("优"), QStringLiteral("一般"), QStringLiteral("差")});
    lbl5 = FormFields::label(grp1, QStringLiteral("lbl5"), QStringLiteral("具体地址："));
    edt3 = FormFields::lineEdit(grp1, QStringLiteral("edt3"));
    lbl4 = FormFields::label(grp1, QStringLiteral("lbl4"), QStringLiteral("管理单位："));
    edt2 = FormFields::lineEdit(grp1, QStringLiteral("edt2"));
    lbl9 = FormFields::label(grp1, QStringLiteral("lbl9"), QStringLiteral("备        注："));
    edt6 = FormFields::lineEdit(grp1, QStringLiteral("edt6"));

    // Three short fields a row, then three full-width rows.
    const QList<QPair<QLabel *, QWidget *>> shortRows[2] = {
        {{lbl1, cbb1}, {lbl2, edt1}, {lbl3, cbb2}},
        {{lbl6, edt4}, {lbl7, edt5}, {lbl8, cbb3}},
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Field c has its label in column 2c and its input in 2c + 1: the third field (c = 2)
            // takes columns 4 and 5. The grid is thus six columns wide, and the full-width inputs
            // below start at column 1 and span the other five.
            auto [label, input] = shortRows[r][c];
            label->setBuddy(input);
            grid->addWidget(label, r, c * 2);
            grid->addWidget(input, r, c * 2 + 1);
        }
    }
    const QPair<QLabel *, QLineEdit *> wideRows[3] = {{lbl5, edt3}, {lbl4, edt2}, {lbl9, edt6}};
    for (int r = 0; r < 3; ++r) {
        wideRows[r].first->setBuddy(wideRows[r].second);
        grid->addWidget(wideRows[r].first, r + 2, 0);
        grid->addWidget(wideRows[r].second, r + 2, 1, 1, 5);
    }
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    // Starting values for a new spot; for an existing one the main window overwrites both before
    // the dialog is shown.
    cbb2->setEditText(QStringLiteral("小"));
    cbb3->setEditText(QStringLiteral("优"));

    chk1 = new QCheckBox(QStringLiteral("继续添加"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    chk1->setChecked(false);
    btn1 = new QPushButton(this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    // Push buttons in a dialog are auto-default, so Enter in a field would otherwise press one of
    // them and save or close too early.
    for (QPushButton *b : {btn1, btn2})
        b->setAutoDefault(false);
    connect(btn1, &QPushButton::clicked, this, &TForm3::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm3::btn2Click);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 8);
    buttons->addWidget(chk1);
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grp1);
    column->addStretch(1);
    column->addLayout(buttons);

    FormFields::chainTabOrder({cbb1, edt1, cbb2, edt4, edt5, cbb3, edt3, edt2, edt6, chk1, btn1, btn2});
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; only a show made by the program prepares the form.
    if (!event->spontaneous())
        FormShow();
}

void TForm3::FormShow()
{
    // Adding several spots in a row makes sense only when adding, and the caption is already known
    // here because the main window sets it before exec.
    chk1->setVisible(btn1->text() == QStringLiteral("添加"));
    FormFields::refillRegionNames(cbb1, uniqry1);
}

// Goes through the required fields in order and stops at the first empty one, telling the user and
// putting the focus there. The region is not among them: btn1Click finds out through its lookup
// whether the name exists.
bool TForm3::validate()
{
    struct Check {
        QString text;
        QWidget *input;
        QString message;
    };
    const Check checks[] = {
        {edt1->text(), edt1, QStringLiteral("垂钓水域名称不能为空，请重新填写。")},
        {cbb2->currentText(), cbb2, QStringLiteral("请选择钓场规模。")},
        {cbb3->currentText(), cbb3, QStringLiteral("请选择鱼情资源做为下次出行参考。")},
        {edt3->text(), edt3, QStringLiteral("未输入具体地址。")},
    };
    for (const Check &check : checks) {
        if (check.text.isEmpty()) {
            MessageBox::information(this, check.message);
            check.input->setFocus();
            return false;
        }
    }
    return true;
}

// Runs a query with one parameter and returns one field of its result, and another through
// `second` if that is given. Both are read before the query is closed. btn1Click takes an empty
// region key to mean that no such region exists.
QString TForm3::lookup(const QString &sql, const QString &param, const QString &value,
                       const QString &field, QString *second, const QString &secondField)
{
    uniqry1.close();
    uniqry1.setSql(sql);
    uniqry1.setParam(param, value);
    uniqry1.open();
    const QString result = uniqry1.fieldByName(field);
    if (second)
        *second = uniqry1.fieldByName(secondField);
    uniqry1.close();
    return result;
}

void TForm3::btn1Click()
{
    if (!validate())
        return;

    // The region name gives its id and its parent's id, and the parent's id gives the parent's
    // name. If the chosen region has id 7 and pid 3, regionKey is "7" and parentName is the qy of
    // row 3.
    QString parentKey;
    const QString regionKey = lookup(QStringLiteral("select id,pid from qy where qy = :qy"),
                                     QStringLiteral("qy"), cbb1->currentText(),
                                     QStringLiteral("id"), &parentKey, QStringLiteral("pid"));
    const QString parentName = lookup(QStringLiteral("select qy from qy where id = :pid"),
                                      QStringLiteral("pid"), parentKey, QStringLiteral("qy"));

    if (regionKey.isEmpty()) {
        MessageBox::information(this, QStringLiteral("所选区域不正确或未被收录，请重新选择。"));
    } else if (btn1->text() == QStringLiteral("添加")) {
        if (insertSpot(regionKey, parentName)) {
            // Saved: a failure from here on is not a failed save.
            m_main->uniqry1.refresh();
            // With chk1 ticked the dialog stays open for the next spot. Only the line edits
            // directly in grp1 are emptied; the combo boxes keep their choices, so the next spot
            // starts with the same region, scale and yq.
            if (chk1->isChecked())
                FormFields::clearLineEdits(grp1);
            else
                close();
        }
    } else if (btn1->text() == QStringLiteral("修改")) {
        if (updateSpot(regionKey)) {
            m_main->uniqry1.refresh();
            close();
        }
    }
    cbb1->setFocus();
}

bool TForm3::insertSpot(const QString &regionKey, const QString &parentName)
{
    Connection *connection = m_main->connection();
    const QDate today = Clock::today();
    try {
        connection->startTransaction();
        uniqry1.close();
        uniqry1.setSql(QStringLiteral(
            "insert into fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, "
            "add_time) values (:qyid, :reservoir, :scale, :manage, :address, :connect, :phone, :yq, "
            ":bz, :jm, :add_time)"));
        uniqry1.setParam(QStringLiteral("qyid"), regionKey);
        uniqry1.setParam(QStringLiteral("reservoir"), edt1->text());
        uniqry1.setParam(QStringLiteral("scale"), cbb2->currentText());
        // The parent region's name is put in front, so parent "A" and entry "B" are stored as
        // "AB". The main window relies on this when a click on a middle node of the tree searches
        // manage for that node's name.
        uniqry1.setParam(QStringLiteral("manage"), parentName + edt2->text());
        uniqry1.setParam(QStringLiteral("address"), edt3->text());
        uniqry1.setParam(QStringLiteral("connect"), edt4->text());
        uniqry1.setParam(QStringLiteral("phone"), edt5->text());
        uniqry1.setParam(QStringLiteral("yq"), cbb3->currentText());
        uniqry1.setParam(QStringLiteral("bz"), edt6->text());
        uniqry1.setParam(QStringLiteral("jm"), PinyinInitials(edt1->text()));
        // No zero padding: 4 March 2024 is stored as 2024-3-4. As text, 2024-10-1 sorts before it.
        uniqry1.setParam(QStringLiteral("add_time"), QStringLiteral("%1-%2-%3")
                                                         .arg(today.year())
                                                         .arg(today.month())
                                                         .arg(today.day()));
        uniqry1.execute();
        connection->commit();
        return true;
    } catch (const DatabaseError &) {
        FormFields::rollbackQuietly(connection);
        MessageBox::plain(this, QStringLiteral("错误代码: 0x030001"));
        return false;
    }
}

bool TForm3::updateSpot(const QString &regionKey)
{
    Connection *connection = m_main->connection();
    try {
        // The row to change is the one current in the main window's list, so that list must not
        // move between filling the form and saving.
        const QString id = m_main->uniqry1.isActive()
            ? m_main->uniqry1.fieldByName(QStringLiteral("id"))
            : QString();
        connection->startTransaction();
        uniqry1.close();
        uniqry1.setSql(QStringLiteral(
            "update fish set qyid = :qyid, reservoir = :rs, scale = :scale, manage = :manage, "
            "address = :address, connect = :connect, phone = :phone, yq = :yq, bz = :bz, jm = :jm "
            "where ID = :ID"));
        uniqry1.setParam(QStringLiteral("qyid"), regionKey);
        uniqry1.setParam(QStringLiteral("rs"), edt1->text());
        uniqry1.setParam(QStringLiteral("scale"), cbb2->currentText());
        // Stored as it stands, without parentName: the main window filled edt2 from the stored
        // manage text, which insertSpot has already prefixed, and adding the name again would
        // double it.
        uniqry1.setParam(QStringLiteral("manage"), edt2->text());
        uniqry1.setParam(QStringLiteral("address"), edt3->text());
        uniqry1.setParam(QStringLiteral("connect"), edt4->text());
        uniqry1.setParam(QStringLiteral("phone"), edt5->text());
        uniqry1.setParam(QStringLiteral("yq"), cbb3->currentText());
        uniqry1.setParam(QStringLiteral("bz"), edt6->text());
        // Recomputed with the name, since the main window searches jm as well and an old code
        // would find the spot under its former name.
        uniqry1.setParam(QStringLiteral("jm"), PinyinInitials(edt1->text()));
        uniqry1.setParam(QStringLiteral("id"), id);
        uniqry1.execute();
        connection->commit();
        return true;
    } catch (const DatabaseError &) {
        FormFields::rollbackQuietly(connection);
        MessageBox::plain(this, QStringLiteral("错误代码: 0x030002"));
        return false;
    }
}

void TForm3::btn2Click()
{
    close();
}
