#pragma once

#include <QWidget>

// The caption beside the public account's code, inviting the user to scan
// it; drawn in the palette's colours at the screen's pixel density. It gives
// its room up on a narrow window: narrower than its text, it draws nothing.
class ScanCaption : public QWidget {
    Q_OBJECT
public:
    explicit ScanCaption(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the whole caption is drawn at its present width.
    bool isShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
