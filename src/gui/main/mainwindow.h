#pragma once

#include <QMainWindow>

class BusyNotice;
class Connection;
class ListedWebPage;
class MapPage;
class MerchantsPage;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class SpotsPage;

// The main window: the toolbar with its search box, the five pages and the
// status line. The spots page does the directory's work; the window hands the
// toolbar's commands to it and runs the web pages.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Page { SpotsTab, BaitGuideTab, VideoTab, MapTab, MerchantsTab };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Binds the directory's lists and store to the connection, and shows
    // its long statements with a notice that can stop them.
    void setConnection(Connection *connection);

    QString statusText() const;
    void setStatusText(const QString &text);

    SpotsPage *spotsPage() const { return m_spotsPage; }
    ListedWebPage *baitGuidePage() const { return m_baitGuidePage; }
    ListedWebPage *videoPage() const { return m_videoPage; }
    MapPage *mapPage() const { return m_mapPage; }
    MerchantsPage *merchantsPage() const { return m_merchantsPage; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *toolbar() const { return m_toolbar; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QPushButton *searchButton() const { return m_searchButton; }

public slots:
    // The first load, run from the event loop once the window is first shown.
    void firstShow();
    void searchSpots();
    void showAbout();
    void openBaitArticle(const QString &title);
    void openVideoChannel(const QString &title);
    void onPageChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolbar();
    void buildPages();

    QWidget *m_toolbar = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QTabWidget *m_pages = nullptr;
    SpotsPage *m_spotsPage = nullptr;
    ListedWebPage *m_baitGuidePage = nullptr;
    ListedWebPage *m_videoPage = nullptr;
    MapPage *m_mapPage = nullptr;
    MerchantsPage *m_merchantsPage = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusText = nullptr;
    BusyNotice *m_busyNotice = nullptr;
    Connection *m_connection = nullptr;
};
