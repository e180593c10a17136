#pragma once

#include <QDialog>
#include <QLabel>

// A picture that reports clicks.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The borderless picture window (`logo`): the splash while the program starts
// (Tag 0), and the about window (Tag 1), which lays the name, the account
// notice and two contact links over the picture.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    int Tag = 0;
    PictureLabel *img1 = nullptr;

    // The about labels, present once shown in about mode.
    QLabel *titleLabel = nullptr;
    QLabel *noticeLabel = nullptr;
    QLabel *blogLabel = nullptr;
    QLabel *supportLabel = nullptr;

public slots:
    void FormShow();
    void img1Click();
    void Lab2OnClick();
    void Lab3OnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addLabel(const QString &text, const QPoint &position);
};
