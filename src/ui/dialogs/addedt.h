#pragma once

#include "app/query.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// The spot editor (`addedt`): adds a spot under a region, or changes the
// current spot of the main window's list. The save button's caption ("添加"
// or "修改") says which.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(TForm1 *mainWindow, QWidget *parent = nullptr);

    QGroupBox *grp1 = nullptr;
    QLabel *lbl1 = nullptr;
    QComboBox *cbb1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLineEdit *edt1 = nullptr;
    QLabel *lbl3 = nullptr;
    QComboBox *cbb2 = nullptr;
    QLabel *lbl6 = nullptr;
    QLineEdit *edt4 = nullptr;
    QLabel *lbl7 = nullptr;
    QLineEdit *edt5 = nullptr;
    QLabel *lbl8 = nullptr;
    QComboBox *cbb3 = nullptr;
    QLabel *lbl5 = nullptr;
    QLineEdit *edt3 = nullptr;
    QLabel *lbl4 = nullptr;
    QLineEdit *edt2 = nullptr;
    QLabel *lbl9 = nullptr;
    QLineEdit *edt6 = nullptr;
    QCheckBox *chk1 = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btn2 = nullptr;

    Query uniqry1;

public slots:
    void FormShow();
    void btn1Click();
    void btn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool validate();
    bool insertSpot(const QString &regionKey, const QString &parentName);
    bool updateSpot(const QString &regionKey);
    QString lookup(const QString &sql, const QString &param, const QString &value,
                   const QString &field, QString *second = nullptr, const QString &secondField = {});

    TForm1 *m_main;
};
