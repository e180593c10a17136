#pragma once

#include "core/server/serveraddress.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the address of a directory on a PostgreSQL server, for opening it
// (打开服务器上的钓场库…) or for copying the open file there (上传到服务器…):
// the address as postgresql://user@host:port/database, what the connection's
// encryption does and does not promise, and why an address is refused. The
// last address given comes back next time, unless it held a password, which
// is never kept.
class ServerAddressDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Open, Upload };
    explicit ServerAddressDialog(Purpose purpose, QWidget *parent = nullptr);

    // Shows the dialog modally; nothing when the user cancels.
    std::optional<ServerAddress> ask();

    QLineEdit *addressEdit = nullptr;
    QLabel *tlsNote = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *okButton = nullptr;

    // Where the last address is kept (the desktop's settings of the program).
    static constexpr const char *kRememberedKey = "server/address";

private:
    void check();

    std::optional<ServerAddress> m_address;
};
