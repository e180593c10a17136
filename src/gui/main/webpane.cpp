/*
 * Wraps a web engine view that is made late, and lays a notice over it when a load fails.
 * Addresses from load() and retry() both pass through request(), which makes the view if needed
 * and records the address; the engine's result comes back to pageLoadEnded(), which shows or hides
 * the notice. The view stays null until ensureView() has run with the engine enabled, so code that
 * uses it checks first.
 */
#include "gui/main/webpane.h"

#include "gui/commandguard.h"
#include "gui/main/offlinenotice.h"

#include <QAction>
#include <QApplication>
#include <QVBoxLayout>
#include <QPushButton>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

WebPane::WebPane(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Over the browser rather than in the layout: it covers whatever the
    // engine shows beneath and leaves the page's history alone.
    m_offlineNotice = new OfflineNotice(this);
    m_offlineNotice->hide();
    connect(m_offlineNotice, &OfflineNotice::retryRequested, this, &WebPane::retry);

    m_backAction = addNavigation(QStringLiteral("backAction"), QStringLiteral("后退"),
                                 QKeySequence(Qt::ALT | Qt::Key_Left), [this] {
                                     // The notice is hidden only when there is a page to go back
                                     // to; otherwise it would vanish and uncover the failed page.
                                     if (m_view && m_view->history()->canGoBack()) {
                                         m_offlineNotice->hide();
                                         m_view->back();
                                     }
                                 });
    m_forwardAction = addNavigation(QStringLiteral("forwardAction"), QStringLiteral("前进"),
                                    QKeySequence(Qt::ALT | Qt::Key_Right), [this] {
                                        if (m_view && m_view->history()->canGoForward()) {
                                            m_offlineNotice->hide();
                                            m_view->forward();
                                        }
                                    });
    m_reloadAction = addNavigation(QStringLiteral("reloadAction"), QStringLiteral("重新加载"),
                                   QKeySequence(Qt::Key_F5), [this] {
                                       // With the notice up, F5 asks for the failed address again
                                       // and counts as a load; a plain reload leaves
                                       // lastRequested() and loadCount() alone.
                                       if (isShowingOfflineNotice())
                                           retry();
                                       else if (m_view)
                                           m_view->reload();
                                   });
}

QAction *WebPane::addNavigation(const QString &name, const QString &text, const QKeySequence &key,
                                const std::function<void()> &step)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    // A window-wide key that only a pane on screen answers: the page shown
    // in the window is the one that goes back, whatever has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    // The step is captured by value: the reference parameter is gone by the time the key is
    // pressed.
    connect(action, &QAction::triggered, this, [step] { CommandGuard::run(step); });
    addAction(action);
    return action;
}

void WebPane::ensureView()
{
    // Called on every show and every request, so it must do nothing once the view exists.
    if (m_view || !s_engineEnabled)
        return;
    m_view = new QWebEngineView(this);
    m_view->setObjectName(objectName() + QStringLiteral("View"));
    // The notice stands in for the engine's own error page.
    m_view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A server that answered with an error status sent a page of its
        // own, which is shown; a stopped load is no failure either.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
            || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain))
            pageLoadEnded(info.url(), true);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            pageLoadEnded(info.url(), false);
    });
    layout()->addWidget(m_view);
    // The view is a newer sibling and would otherwise be stacked above the notice.
    m_offlineNotice->raise();
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));
}

void WebPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureView();
}

void WebPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the notice, so its size has to follow the pane by hand.
    m_offlineNotice->setGeometry(rect());
}

void WebPane::load(const QUrl &address)
{
    m_offlineNotice->hide();
    request(address);
}

void WebPane::request(const QUrl &address)
{
    ensureView();
    // Recorded before the view is looked at, so that a load counts even with the engine switched
    // off.
    m_lastRequested = address;
    ++m_loadCount;
    if (m_view)
        m_view->load(address);
}

void WebPane::retry()
{
    if (!isShowingOfflineNotice())
        return;
    m_offlineNotice->setRetrying(true);
    // This goes to request() because load() would hide the notice before the outcome is known. The
    // address is the notice's, not m_lastRequested: a link followed inside the page can fail
    // without ever having passed through request().
    request(m_offlineNotice->failedAddress());
}

void WebPane::pageLoadEnded(const QUrl &address, bool succeeded)
{
    if (succeeded) {
        m_offlineNotice->hide();
        return;
    }
    // Focus moves to the retry button only if it was inside this pane, so a load failing in the
    // background does not take it from another widget. With no focus widget at all, isAncestorOf()
    // gives false.
    const bool focusWasHere = isAncestorOf(QApplication::focusWidget());
    m_offlineNotice->setFailedAddress(address);
    m_offlineNotice->setGeometry(rect());
    m_offlineNotice->raise();
    m_offlineNotice->show();
    if (focusWasHere)
        m_offlineNotice->retryButton()->setFocus();
}

bool WebPane::isShowingOfflineNotice() const
{
    // isHidden() reads the notice's own state; isVisible() would be false whenever the pane itself
    // is off screen.
    return !m_offlineNotice->isHidden();
}
