/*
 * Builds the panel that stands in for an unloaded page and keeps its message, buttons and stored
 * address in step. setFailedAddress is the entry point: it stores the address, shows it, decides
 * whether the browser button applies and ends any retry state through setRetrying. The retry
 * button only emits retryRequested; nothing here loads a page. openInBrowser works from the stored
 * address, not from the text in the field.
 */
#include "gui/main/offlinenotice.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kNoConnection = QStringLiteral("没有网络连接，或者该网站暂时无法访问。请检查网络后点击“重试”。");
const QString kRetrying = QStringLiteral("正在重新连接……");
const QString kNoBrowser =
    QStringLiteral("找不到可以打开网页的浏览器（桌面没有设置默认浏览器）。请复制下面的网址，粘贴到浏览器的地址栏中打开。");

// Web addresses (http, https) are all the desktop's browser is given.
bool opensInBrowser(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    // The host is required as well as the scheme, so an http address with a path but no host is
    // refused, and so are file and mailto addresses.
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

OfflineNotice::OfflineNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("offlineNotice"));
    // A child widget paints no background of its own by default; without this, whatever lies
    // beneath would show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto *heading = new QLabel(QStringLiteral("无法打开网页"), this);
    heading->setObjectName(QStringLiteral("offlineHeading"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    m_message = new QLabel(kNoConnection, this);
    m_message->setObjectName(QStringLiteral("offlineMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    // A read-only line: plain text whatever the address holds, selectable,
    // and however long it is the notice keeps its size.
    m_addressField = new QLineEdit(this);
    m_addressField->setObjectName(QStringLiteral("offlineAddress"));
    m_addressField->setReadOnly(true);
    m_addressField->setFrame(false);
    m_addressField->setAlignment(Qt::AlignCenter);
    m_addressField->setAccessibleName(QStringLiteral("网址"));
    QPalette quiet = m_addressField->palette();
    // A transparent base lets the notice's own background through, so the field looks like a line
    // of text rather than an input box.
    quiet.setColor(QPalette::Base, Qt::transparent);
    quiet.setColor(QPalette::Text, quiet.color(QPalette::PlaceholderText));
    m_addressField->setPalette(quiet);

    m_retryButton = new QPushButton(QStringLiteral("重试"), this);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_browserButton = new QPushButton(QStringLiteral("在浏览器中打开"), this);
    m_browserButton->setObjectName(QStringLiteral("openInBrowserButton"));
    connect(m_retryButton, &QPushButton::clicked, this, &OfflineNotice::retryRequested);
    connect(m_browserButton, &QPushButton::clicked, this, &OfflineNotice::openInBrowser);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_retryButton);
    buttons->addWidget(m_browserButton);
    buttons->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    // The stretches of 1 here and 2 at the end share the spare height: of 300 spare pixels, 100 go
    // above the heading and 200 below the buttons.
    column->addStretch(1);
    column->addWidget(heading);
    column->addSpacing(8);
    column->addWidget(m_message);
    column->addWidget(m_addressField);
    column->addSpacing(12);
    column->addLayout(buttons);
    column->addStretch(2);
}

void OfflineNotice::setFailedAddress(const QUrl &address)
{
    m_address = address;
    m_addressField->setText(address.toDisplayString());
    // setText leaves the cursor at the end, which would scroll a long address to its tail;
    // position 0 shows the scheme and host first.
    m_addressField->setCursorPosition(0);
    m_browserButton->setEnabled(opensInBrowser(address));
    // Also puts the no-connection text back, replacing a no-browser message left from an earlier
    // address.
    setRetrying(false);
}

void OfflineNotice::setRetrying(bool retrying)
{
    m_message->setText(retrying ? kRetrying : kNoConnection);
    m_retryButton->setEnabled(!retrying);
}

void OfflineNotice::openInBrowser()
{
    // Two cases end here with the notice unchanged: an address that is refused, which never
    // reaches the desktop, and one the desktop accepted. Only a failed openUrl goes on.
    if (!opensInBrowser(m_address) || QDesktopServices::openUrl(m_address))
        return;
    // The desktop has no browser to hand it to: the address is made ready
    // to copy instead.
    m_message->setText(kNoBrowser);
    // Focus goes to the field so that the copy shortcut acts on the selection made next.
    m_addressField->setFocus();
    m_addressField->selectAll();
}
