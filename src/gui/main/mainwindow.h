#pragma once

#include <QMainWindow>

class Connection;
class DirectoryOpening;
class ListedWebPage;
class ProgressStrip;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class ScanCaption;
class DirectorySession;
class SpotMapPage;
class SpotsPage;
class WebPane;

// The main window: the toolbar with its search box, the five pages and the
// status line. The spots page does the directory's work; the window hands the
// toolbar's commands to it and runs the web pages. The search runs as the
// user types, a moment after the last key (Enter or 查询 at once); Ctrl+K
// puts the cursor in the search box. On a narrow screen the caption beside
// the account's code gives its room up first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Page { SpotsTab, SpotMapTab, BaitGuideTab, VideoTab, MapTab, MerchantsTab };

    explicit MainWindow(QWidget *parent = nullptr);

    // The directory's session goes over the connection; lists are read over
    // connections of their own made like it.
    void setConnection(Connection *connection);

    QString statusText() const;
    void setStatusText(const QString &text);

    SpotsPage *spotsPage() const { return m_spotsPage; }
    SpotMapPage *spotMapPage() const { return m_spotMapPage; }
    // 打开钓场库… and the files opened last.
    DirectoryOpening *directoryOpening() const { return m_opening; }
    ListedWebPage *baitGuidePage() const { return m_baitGuidePage; }
    ListedWebPage *videoPage() const { return m_videoPage; }
    WebPane *mapBrowser() const { return m_mapBrowser; }
    WebPane *merchantsBrowser() const { return m_merchantsBrowser; }
    QLabel *merchantsNotice() const { return m_merchantsNotice; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *toolbar() const { return m_toolbar; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QPushButton *searchButton() const { return m_searchButton; }
    QAction *aboutAction() const { return m_about; }
    QAction *exitAction() const { return m_exit; }
    QAction *helpAction() const { return m_help; }
    // Work going on in the background, in the status bar.
    ProgressStrip *progressStrip() const { return m_progress; }
    ScanCaption *scanCaption() const { return m_scanCaption; }
    // How long the search waits after the last key typed.
    static constexpr int kTypingPauseMs = 400;
    bool isSearchPending() const;

    // Shows the window as it was left the last time (its size and place,
    // the tree's width, the grid's columns, the region listed last),
    // maximized when nothing was kept, and keeps them again when it closes.
    void showAsRemembered();

public slots:
    // The first load, run from the event loop once the window is first shown.
    void firstShow();
    // Searches for the search box's text now.
    void searchSpots();
    void showAbout();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void buildSearch(QWidget *toolbar);
    void buildPages();
    // The designed title for the directory in the current folder; another
    // file's path in front of it.
    void showFileInTitle();

    QWidget *m_toolbar = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QTabWidget *m_pages = nullptr;
    DirectorySession *m_session = nullptr;
    DirectoryOpening *m_opening = nullptr;
    SpotsPage *m_spotsPage = nullptr;
    SpotMapPage *m_spotMapPage = nullptr;
    ListedWebPage *m_baitGuidePage = nullptr;
    ListedWebPage *m_videoPage = nullptr;
    WebPane *m_mapBrowser = nullptr;
    bool m_mapOpened = false;
    WebPane *m_merchantsBrowser = nullptr;
    QLabel *m_merchantsNotice = nullptr;
    QLabel *m_statusText = nullptr;
    ProgressStrip *m_progress = nullptr;
    QAction *m_about = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_help = nullptr;
    QAction *m_focusSearch = nullptr;
    QTimer *m_typingPause = nullptr;
    ScanCaption *m_scanCaption = nullptr;
    bool m_remembers = false;
};
