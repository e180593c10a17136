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
    PictureLabel *picture = nullptr;

    // The about labels, present once shown in about mode.
    QLabel *titleLabel = nullptr;
    QLabel *noticeLabel = nullptr;
    QLabel *blogLabel = nullptr;
    QLabel *supportLabel = nullptr;
    QLabel *helpLabel = nullptr;

public slots:
    void openBlog();
    void writeToSupport();
    // Closes the about window and opens the guide beside the main window.
    void openHelp();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addAboutLabels();
    QLabel *addLabel(const QString &text, const QPoint &position);

    Mode m_mode;
};
