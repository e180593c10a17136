#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

class OfflineNotice;
class QAction;
class QWebEngineView;

// An embedded browser of one of the web pages. The browser engine is
// started when the pane is first shown or asked to load, on "about:blank";
// starting it with the main window would cost every start-up the engine's
// launch even when no web page is ever opened.
//
// A page that fails to load is covered by the program's own notice (no
// connection, the address, 重试, 在浏览器中打开). Back, forward and reload
// (Alt+Left, Alt+Right, F5) work while the pane is on screen.
class WebPane : public QWidget {
    Q_OBJECT
public:
    explicit WebPane(const QString &name, QWidget *parent = nullptr);

    void load(const QUrl &address);
    // The address last asked for, and how many loads were asked for.
    QUrl lastRequested() const { return m_lastRequested; }
    int loadCount() const { return m_loadCount; }
    QWebEngineView *view() const { return m_view; }

    // The engine reports here that the load of `address` has ended: a failure
    // shows the notice over the browser, a success takes it away.
    void pageLoadEnded(const QUrl &address, bool succeeded);
    bool isShowingOfflineNotice() const;
    OfflineNotice *offlineNotice() const { return m_offlineNotice; }

    QAction *backAction() const { return m_backAction; }
    QAction *forwardAction() const { return m_forwardAction; }
    QAction *reloadAction() const { return m_reloadAction; }

    // Tests without a browser engine (as under the offscreen platform in CI)
    // switch this off: loads are then only recorded.
    static void setEngineEnabled(bool on) { s_engineEnabled = on; }
    static bool isEngineEnabled() { return s_engineEnabled; }

public slots:
    // Loads the address that failed again; the notice stays until it loads.
    void retry();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureView();
    void request(const QUrl &address);
    // A key of the pane, whose step runs as a command.
    QAction *addNavigation(const QString &name, const QString &text, const QKeySequence &key,
                           const std::function<void()> &step);

    QWebEngineView *m_view = nullptr;
    OfflineNotice *m_offlineNotice = nullptr;
    QAction *m_backAction = nullptr;
    QAction *m_forwardAction = nullptr;
    QAction *m_reloadAction = nullptr;
    QUrl m_lastRequested;
    int m_loadCount = 0;
    static inline bool s_engineEnabled = true;
};
