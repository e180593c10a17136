/*
 * Builds three pages, each around its own WebPane: a title list beside a browser, the map, and the
 * merchants' article. The list page loads nothing itself; its event filter turns clicks and Enter
 * into titleClicked(). No constructor asks for an address: the map waits for openOnce(), which
 * acts a single time, and the article for open(), which loads on each call.
 */
#include "gui/main/webpages.h"

#include "core/settings/deployment.h"
#include "core/settings/settings.h"
#include "core/text/webaddresses.h"
#include "gui/main/webpane.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

ListedWebPage::ListedWebPage(const QString &name, const QString &caption, const QStringList &titles, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(name);
    m_list = new QTreeWidget;
    m_list->setObjectName(name + QStringLiteral("List"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(1);
    m_list->setAccessibleName(caption);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const QString &text : titles) {
        auto *item = new QTreeWidgetItem(m_list, QStringList{text});
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    m_browser = new WebPane(name + QStringLiteral("Browser"));

    addWidget(m_list);
    addWidget(m_browser);
    // Extra width goes to the browser alone; the list keeps its own width when the window grows.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setChildrenCollapsible(false);
    setSizes({185, 1000});
    m_list->setMinimumWidth(60);
    // Mouse events of an item view arrive at its viewport and key events at the view itself, so
    // both are watched, and eventFilter() tells them apart by `watched`.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool ListedWebPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The press has already selected the item under the pointer.
        QTreeWidgetItem *item = m_list->currentItem();
        // An item can be current without being selected; such a one is not reported.
        if (item && item->isSelected())
            emit titleClicked(item->text(0));
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QTreeWidgetItem *item = m_list->currentItem())
                emit titleClicked(item->text(0));
            // Enter is consumed even when no item is current, so the tree never handles it as
            // well.
            return true;
        }
    }
    return QSplitter::eventFilter(watched, event);
}

MapPage::MapPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new WebPane(QStringLiteral("mapBrowser"), this);
    layout->addWidget(m_browser);
}

void MapPage::openOnce()
{
    if (m_opened)
        return;
    m_browser->load(QUrl(WebAddresses::mapAddress(Settings::mapPlace(), Settings::mapAddressTemplate())));
    // Set once the load is asked for, not once it succeeds: after a failure, a later openOnce()
    // does not load again.
    m_opened = true;
}

MerchantsPage::MerchantsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("merchantsPage"));
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    m_notice = new QLabel(QStringLiteral("商家入驻征寻中......"), this);
    m_notice->setObjectName(QStringLiteral("merchantsNotice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_browser = new WebPane(QStringLiteral("merchantsBrowser"), this);
    stack->addWidget(m_notice);
    stack->addWidget(m_browser);
    // The first widget added is the current one, so without this the notice would lie on top.
    stack->setCurrentWidget(m_browser);
}

void MerchantsPage::open()
{
    m_browser->load(QUrl(QString::fromLatin1(Deployment::kMerchantsArticle)));
}
