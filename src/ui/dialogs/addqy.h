#pragma once

#include "app/query.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// The region editor (`addqy`): adds a region under a parent chosen by name,
// or renames and re-parents the current region. The caption ("添加区域" or
// "修改区域") says which. It stays open after saving.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(TForm1 *mainWindow, QWidget *parent = nullptr);

    QGroupBox *grp1 = nullptr;
    QLabel *lbl2 = nullptr;
    QComboBox *cbb1 = nullptr;
    QLabel *lbl1 = nullptr;
    QLineEdit *edt1 = nullptr;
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
    TForm1 *m_main;
};
