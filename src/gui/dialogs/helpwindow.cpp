#include "gui/dialogs/helpwindow.h"

#include "gui/commandguard.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent, Qt::Window)
{
    // The guide is compiled into a static library, whose resources are only
    // linked in when something asks for them by name (once: Qt registers
    // them only the first time).
    Q_INIT_RESOURCE(help);
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Tenkaro 使用说明"));
    resize(560, 640);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("guide"));
    m_browser->setOpenLinks(false);
    m_browser->setSource(QUrl(QStringLiteral("qrc:/help/guide.html")), QTextDocument::HtmlResource);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_browser, 1);
    column->addWidget(buttons);
}

HelpWindow *HelpWindow::open(QWidget *owner)
{
    QWidget *window = owner ? owner->window() : nullptr;
    HelpWindow *help = window ? window->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        // Kept, hidden, when closed: the next request shows it again. One
        // without an owner window has nothing to keep it.
        help = new HelpWindow(window);
        help->setAttribute(Qt::WA_DeleteOnClose, !window);
    }
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

QAction *HelpWindow::addHelpAction(QWidget *window)
{
    auto *action = new QAction(QStringLiteral("使用说明"), window);
    action->setObjectName(QStringLiteral("helpAction"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, [window] { CommandGuard::run([window] { open(window); }); });
    window->addAction(action);
    return action;
}
