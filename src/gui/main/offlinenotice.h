#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The program's own page for a web page that could not be loaded: no
// connection, the address (as plain text, selectable), 重试 and
// 在浏览器中打开 (the desktop's browser, for web addresses only).
class OfflineNotice : public QWidget {
    Q_OBJECT
public:
    explicit OfflineNotice(QWidget *parent = nullptr);

    // Shows that `address` failed to load.
    void setFailedAddress(const QUrl &address);
    QUrl failedAddress() const { return m_address; }
    // While a retry is under way the notice says so and cannot retry again.
    void setRetrying(bool retrying);

    QLineEdit *addressField() const { return m_addressField; }
    QLabel *message() const { return m_message; }
    QPushButton *retryButton() const { return m_retryButton; }
    QPushButton *browserButton() const { return m_browserButton; }

signals:
    void retryRequested();

public slots:
    // Where the desktop has no browser, says so and selects the address to
    // copy.
    void openInBrowser();

private:
    QUrl m_address;
    QLabel *m_message;
    QLineEdit *m_addressField;
    QPushButton *m_retryButton;
    QPushButton *m_browserButton;
};
