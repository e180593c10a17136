/*
 * Lets the user enter a server address and hands it back parsed. Each edit parses the text afresh
 * to describe its encryption, while a refusal is explained only when the user confirms. Confirming
 * goes through check(), which stores the parsed address and updates the remembered one before it
 * accepts, so ask() can return the stored address once exec() reports acceptance.
 */
#include "gui/dialogs/serveraddressdialog.h"

#include "gui/designfont.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QLabel *plainLine(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Refusal reasons from the parser also end up in such a label; plain text keeps markup in them
    // from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// What a connection with this mode promises, in a sentence.
QString tlsPromise(const ServerAddress &address)
{
    const QString mode = address.sslMode();
    if (mode == QLatin1String("verify-full") || mode == QLatin1String("verify-ca"))
        return QStringLiteral("连接一定加密，并按 sslrootcert 给出的证书核对服务器的身份。");
    if (mode == QLatin1String("require"))
        return QStringLiteral("连接一定加密，但不核对服务器的身份。");
    if (mode == QLatin1String("disable") || mode == QLatin1String("allow"))
        return QStringLiteral("连接可能不加密：密码和内容可能以明文在网络上传送。");
    // Every mode not named above ends here, whatever its value.
    return QStringLiteral("服务器支持时连接会加密，但不核对服务器的身份。");
}

} // namespace

ServerAddressDialog::ServerAddressDialog(Purpose purpose, QWidget *parent) : QDialog(parent)
{
    const bool open = purpose == Purpose::Open;
    setObjectName(QStringLiteral("serverAddressDialog"));
    setWindowTitle(open ? QStringLiteral("打开服务器上的钓场库") : QStringLiteral("上传到服务器"));
    setFont(windowFont());
    setModal(true);
    setMinimumWidth(460);
    auto *column = new QVBoxLayout(this);
    QLabel *intro = plainLine(open ? QStringLiteral("服务器上钓场库的地址：")
                                   : QStringLiteral("把这个钓场库的全部区域和钓场复制到服务器上一个空的数据库。服务器的地址："),
                              "introLabel", this);
    addressEdit = new QLineEdit(this);
    addressEdit->setObjectName(QStringLiteral("addressEdit"));
    addressEdit->setPlaceholderText(QStringLiteral("postgresql://用户名@主机:5432/数据库"));
    intro->setBuddy(addressEdit);
    const QString remembered = QSettings().value(QLatin1String(kRememberedKey)).toString();
    // Set before the signal is connected, so describe() has to be called by hand at the end for
    // the remembered text.
    addressEdit->setText(remembered);
    tlsNote = plainLine(QString(), "tlsNote", this);
    QLabel *advice = plainLine(QStringLiteral("经互联网连接时，请在地址后加上 ?sslmode=verify-full&sslrootcert=服务器证书的文件，"
                                              "以免连到冒充的服务器。密码在连接时询问，不必写在地址中。"),
                               "tlsAdvice", this);
    messageLabel = plainLine(QString(), "messageLabel", this);
    messageLabel->setVisible(false);
    for (QWidget *part : std::initializer_list<QWidget *>{intro, addressEdit, tlsNote, advice, messageLabel})
        column->addWidget(part);
    auto *buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(open ? QStringLiteral("打开") : QStringLiteral("上传"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The accept button leads to check() and not to accept(), so an address that doesn't parse
    // can't close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &ServerAddressDialog::check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    const auto describe = [this](const QString &text) {
        const std::optional<ServerAddress> address = ServerAddress::parse(text);
        // Half-typed text that doesn't parse just empties the note. The button stays enabled for
        // anything but blanks, so the user can press it and learn why the address is refused.
        tlsNote->setText(address ? tlsPromise(*address) : QString());
        okButton->setEnabled(!text.trimmed().isEmpty());
        messageLabel->setVisible(false);
    };
    connect(addressEdit, &QLineEdit::textChanged, this, describe);
    describe(remembered);
}

void ServerAddressDialog::check()
{
    QString why;
    // Replaces the result of an earlier try; a failed parse leaves it empty and fills `why`.
    m_address = ServerAddress::parse(addressEdit->text(), &why);
    if (!m_address) {
        messageLabel->setText(why);
        messageLabel->setVisible(true);
        return;
    }
    // A password written into the address is used, never kept.
    QSettings settings;
    // With a password option the key is removed, not merely left alone, so an address remembered
    // earlier goes too.
    if (m_address->option("password").isEmpty())
        settings.setValue(QLatin1String(kRememberedKey), addressEdit->text().trimmed());
    else
        settings.remove(QLatin1String(kRememberedKey));
    accept();
}

std::optional<ServerAddress> ServerAddressDialog::ask()
{
    addressEdit->setFocus();
    // Selected so that typing replaces the remembered address at once.
    addressEdit->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_address;
}
