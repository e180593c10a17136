#pragma once

#include <QDialog>
#include <QLabel>

#include <functional>

// A label that reports a click of the left button released over it.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The borderless picture window: the splash while the program starts, and
// the about window, which lays the name, the account notice, two contact
// links and the way to the guide over the picture and closes when the
// picture is clicked.
class LogoWindow : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Splash, About };

    explicit LogoWindow(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    ClickableLabel *picture = nullptr;

    // The about labels, present once shown in about mode.
    QLabel *titleLabel = nullptr;
    QLabel *noticeLabel = nullptr;
    QLabel *blogLabel = nullptr;
    QLabel *supportLabel = nullptr;
    QLabel *helpLabel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addAboutLabels();
    // Shows `label` over the picture in red, named `name`, at its own size.
    QLabel *overlay(QLabel *label, const QString &name);
    // A link in the column at the right, `fromBottom` above the bottom edge;
    // a click runs `open`.
    QLabel *addLink(const QString &text, const QString &name, int fromBottom, const std::function<void()> &open);

    Mode m_mode;
};
