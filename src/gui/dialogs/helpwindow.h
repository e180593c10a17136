#pragma once

#include <QDialog>

class QAction;
class QTextBrowser;

// The short guide to the program, in a window of its own beside the main
// window: it stays open while the user works, and asking again brings the
// same window forward.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

    // Shows the guide for `owner`'s window: the one already open, or a new one.
    static HelpWindow *open(QWidget *owner);
    // Adds the F1 action that opens the guide to `window`, and returns it.
    static QAction *addHelpAction(QWidget *window);

private:
    QTextBrowser *m_browser;
};
