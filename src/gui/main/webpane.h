#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

// An embedded browser of one of the web pages. The browser engine is
// started when the pane is first shown or asked to load, on "about:blank";
// starting it with the main window would cost every start-up the engine's
// launch even when no web page is ever opened.
class WebPane : public QWidget {
    Q_OBJECT
public:
    explicit WebPane(const QString &name, QWidget *parent = nullptr);

    void load(const QUrl &address);
    // The address last asked for, and how many loads were asked for.
    QUrl lastRequested() const { return m_lastRequested; }
    int loadCount() const { return m_loadCount; }
    QWebEngineView *view() const { return m_view; }

    // Tests without a browser engine (as under the offscreen platform in CI)
    // switch this off: loads are then only recorded.
    static void setEngineEnabled(bool on);

signals:
    void loadRequested(const QUrl &address);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ensureView();

    QWebEngineView *m_view = nullptr;
    QUrl m_lastRequested;
    int m_loadCount = 0;
};
