/*
 * Builds the main window, with its toolbar, tabs, status line and menus, and wires the pages to
 * each other. The constructor only builds; the lists are loaded from firstShow(), queued by the
 * show event, so that errors appear over a visible window. Typed text reaches the spots page by
 * two ways, a pause in typing or an explicit search, and the second cancels the first. The title
 * follows the session's connection. Handlers that load pages or lists run inside
 * CommandGuard::run().
 */
#include "gui/main/mainwindow.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorysession.h"
#include "core/settings/deployment.h"
#include "core/settings/settings.h"
#include "core/text/webaddresses.h"
#include "gui/artwork.h"
#include "gui/commandguard.h"
#include "gui/showntext.h"
#include "gui/designfont.h"
#include "gui/dialogs/helpwindow.h"
#include "gui/dialogs/logowindow.h"
#include "gui/main/servercommands.h"
#include "gui/main/commandavailability.h"
#include "gui/main/directoryopening.h"
#include "gui/main/mainmenus.h"
#include "gui/main/spotcommands.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotspage.h"
#include "gui/map/spotmappage.h"
#include "gui/main/undohistory.h"
#include "gui/progressstrip.h"
#include "gui/main/listedwebpage.h"
#include "gui/main/webpane.h"
#include "gui/main/scancaption.h"
#include "gui/main/windowmemory.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A tooltip that names the keys that do the same: "添加新的钓场 (Ctrl+N)".
QString withKeys(const QString &hint, const QString &label, const QKeySequence &keys)
{
    // Without keys the hint is returned as it is, even when empty, so such a button has no
    // tooltip. With keys and no hint the label steps in: "退出" with Ctrl+Q becomes "退出 (Ctrl+Q)".
    if (keys.isEmpty())
        return hint;
    return (hint.isEmpty() ? label : hint) + QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText));
}

// A toolbar button that runs an action: its picture with the action's label
// drawn into it, and the action's hint, if it has one, and its keys as its
// tooltip.
QToolButton *pictureButton(QWidget *parent, QAction *action, const QString &name, const QString &glyph,
                           const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(72, 71);
    button->setAutoRaise(true);
    button->setIconSize(QSize(66, 64));
    // The label is painted into the picture, so the accessible name below is what gives a screen
    // reader the text. Picture, name and tooltip are set once; the enabled state is what follows
    // the action later.
    button->setIcon(Artwork::toolbarIcon(glyph, action->text()));
    button->setAccessibleName(action->text());
    button->setToolTip(withKeys(hint, action->text(), action->shortcut()));
    // Pressed, it runs the action; it can be pressed while the action applies.
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // enabledChanged reports later changes only, so the state the action has now is copied by
    // hand.
    button->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    return button;
}

} // namespace

// The order of the steps matters: the toolbar uses the about, exit and search actions and the
// typing timer, which are therefore made first, and it takes the spot commands from the spots
// page, so buildPages() comes before buildToolbar().
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    m_about = addAction(QStringLiteral("关于"), this, &MainWindow::showAbout);
    m_about->setObjectName(QStringLiteral("aboutAction"));
    m_exit = addAction(QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);
    m_exit->setObjectName(QStringLiteral("exitAction"));
    m_focusSearch = addAction(QStringLiteral("查询"), QKeySequence(Qt::CTRL | Qt::Key_K));
    m_focusSearch->setObjectName(QStringLiteral("focusSearchAction"));
    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(kTypingPauseMs);
    // Runs when no key has changed the text for kTypingPauseMs. The search box does not exist yet
    // at this point; it is read when the timer fires, long after buildToolbar() has made it.
    connect(m_typingPause, &QTimer::timeout, this, [this] {
        // Blanks typed at either end change nothing that is searched for.
        if (!m_spotsPage->showsSearchFor(m_searchEdit->text()))
            m_spotsPage->searchSpots(m_searchEdit->text());
    });

    setObjectName(QStringLiteral("mainWindow"));
    // The session is not made until buildPages(), so this call finds no connection and sets the
    // plain title.
    showFileInTitle();
    resize(1026, 623);
    setFont(windowFont());

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildPages();
    buildToolbar();
    column->addWidget(m_toolbar);
    column->addWidget(m_pages, 1);
    setCentralWidget(central);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_statusText->setTextFormat(Qt::PlainText);
    // A long line is cut at the window's edge (its whole text in the
    // tooltip) rather than widening the window past the screen.
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusText->setMinimumWidth(0);
    bar->addWidget(m_statusText, 1);
    m_progress = new ProgressStrip(this, bar);
    bar->addPermanentWidget(m_progress);
    // Connected after the label exists, because setStatusText() writes straight into it.
    connect(m_spotsPage, &SpotsPage::statusChanged, this, &MainWindow::setStatusText);
    // A directory that cannot be opened leaves nothing to show: once the
    // user has read why, the window closes and the program ends.
    connect(m_spotsPage, &SpotsPage::firstListFailed, this, &QWidget::close);
    SpotCommands *spots = m_spotsPage->spotCommands();
    // A shortcut works through a widget that holds its action. Adding these to the window lets
    // their keys work from whichever page has the focus.
    addActions({spots->addSpotAction(), spots->exportAction(), spots->importAction(), spots->backUpAction(),
                m_spotsPage->undoHistory()->undoAction(), m_spotsPage->undoHistory()->redoAction(),
                m_spotMapPage->showMapAction(), m_spotMapPage->showOnMapAction(), m_spotMapPage->nearbySpotsAction()});
    // The map's commands join the spot context menu just before the entry that copies the address.
    spots->menu()->insertActions(spots->copyAddressAction(),
                                 {m_spotMapPage->showOnMapAction(), m_spotMapPage->nearbySpotsAction()});
    // The map page's actions are not known to the spots page, so the window registers them itself;
    // otherwise nothing here would tie their enabled state to the current spot or the open
    // directory.
    m_spotsPage->availability()->add(m_spotMapPage->showOnMapAction(), CommandAvailability::Need::Spot);
    m_spotsPage->availability()->add(m_spotMapPage->nearbySpotsAction(), CommandAvailability::Need::File);
    m_help = HelpWindow::addHelpAction(this);
    // Made before MainMenus::build(), which takes the open action and the recent menu from it.
    m_opening = new DirectoryOpening(this, m_session, m_spotsPage->keyChange(), this);
    addAction(m_opening->openAction());
    m_spotsPage->availability()->add(m_opening->openAction(), CommandAvailability::Need::File);
    m_spotsPage->availability()->add(m_opening->recentMenu()->menuAction(), CommandAvailability::Need::File);
    // The title names the directory, so it is set again after a switch made through the session
    // and not through setConnection().
    connect(m_session, &DirectorySession::switched, this, &MainWindow::showFileInTitle);
    MainMenus::build(*this);
}

void MainWindow::showAsRemembered()
{
    // A window shown by plain show() leaves this unset, and closing it then does not write over
    // the remembered layout.
    m_remembers = true;
    WindowMemory::restoreLayout(*this);
    // Without a remembered geometry the window starts maximized. The resize before that sets the
    // size it falls back to, never below what its contents need.
    if (WindowMemory::restoreGeometry(*this)) {
        show();
    } else {
        // The size it takes when taken out of the maximized state.
        resize(WindowMemory::firstSize(screen()).expandedTo(minimumSizeHint()));
        showMaximized();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_remembers)
        WindowMemory::save(*this);
    QMainWindow::closeEvent(event);
}

void MainWindow::buildToolbar()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFixedHeight(73);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(0);

    SpotCommands *spots = m_spotsPage->spotCommands();
    // One row for a button, in the order they stand. With hinted set, the action's tooltip is
    // passed on; without it an empty hint is passed, so withKeys() shows the label with its keys,
    // or nothing where there are no keys.
    const struct {
        QAction *action;
        const char *name;
        const char *glyph;
        bool hinted;
    } buttons[] = {
        {spots->addSpotAction(), "addSpotButton", "add", true},
        {spots->modifySpotAction(), "modifySpotButton", "modify", true},
        {spots->deleteSpotAction(), "deleteSpotButton", "delete", true},
        {spots->firstSpotAction(), "firstSpotButton", "first", false},
        {spots->lastSpotAction(), "lastSpotButton", "last", false},
        {m_about, "aboutButton", "about", false},
        {m_exit, "exitButton", "exit", false},
    };
    for (const auto &b : buttons)
        row->addWidget(pictureButton(m_toolbar, b.action, QLatin1String(b.name), QLatin1String(b.glyph),
                                     b.hinted ? b.action->toolTip() : QString()));

    // buildSearch() adds itself to the toolbar's layout, so the place of this call sets where the
    // search box stands: after the buttons, before the stretch that pushes the caption and the
    // code to the right edge.
    buildSearch(m_toolbar);

    row->addStretch(1);
    m_scanCaption = new ScanCaption(m_toolbar);
    auto *accountCode = new QLabel(m_toolbar);
    accountCode->setObjectName(QStringLiteral("accountCode"));
    accountCode->setFixedSize(73, 71);
    accountCode->setPixmap(
        Artwork::accountCode(Deployment::kPublicAccountAddress, accountCode->size(), qApp->devicePixelRatio()));
    accountCode->setAccessibleName(QStringLiteral("Brevisk公众号二维码"));
    row->addWidget(m_scanCaption);
    row->addWidget(accountCode);
}

void MainWindow::buildSearch(QWidget *toolbar)
{
    auto *search = new QWidget(toolbar);
    auto *grid = new QGridLayout(search);
    grid->setContentsMargins(14, 10, 6, 8);
    grid->setHorizontalSpacing(4);
    auto *searchLabel = new QLabel(QStringLiteral("查询："), search);
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    m_searchEdit = new QLineEdit(search);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setFixedWidth(121);
    m_searchEdit->setAccessibleName(QStringLiteral("查询"));
    m_searchEdit->setToolTip(withKeys(QStringLiteral("输入水域名称或拼音首母，边输边查"), QString(),
                                      m_focusSearch->shortcut()));
    searchLabel->setBuddy(m_searchEdit);
    m_searchButton = new QPushButton(QStringLiteral("查询"), search);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setToolTip(QStringLiteral("立即查询 (在查询框中按 Enter)"));
    auto *searchHint = new QLabel(QStringLiteral("支持水域名称和拼音首母查询"), search);
    searchHint->setObjectName(QStringLiteral("searchHint"));
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_searchEdit, 0, 1);
    grid->addWidget(m_searchButton, 0, 2);
    grid->addWidget(searchHint, 1, 1, 1, 2);
    // The toolbar must have its layout by now; buildToolbar() sets it before calling here.
    toolbar->layout()->addWidget(search);
    connect(m_searchButton, &QPushButton::clicked, this, &MainWindow::searchSpots);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &MainWindow::searchSpots);
    // textEdited is sent for the user's typing and not for setText(), so text set by the program
    // starts no search. start() without an argument restarts a running timer at its set interval,
    // so typing on puts the search off.
    connect(m_searchEdit, &QLineEdit::textEdited, m_typingPause, qOverload<>(&QTimer::start));
    connect(m_focusSearch, &QAction::triggered, this, [this] {
        m_searchEdit->setFocus(Qt::ShortcutFocusReason);
        m_searchEdit->selectAll();
    });
}

// The tabs are numbered in the order they are added, and that order has to agree with SpotsTab,
// BaitGuideTab, MapTab and MerchantsTab, which the handlers compare with or look up. A new tab put
// in between shifts those after it.
void MainWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The session comes first because both spot pages take it, and the spots page comes before the
    // map page, which shares its list and its grid. The pages are made without a parent; addTab()
    // gives them one.
    m_session = new DirectorySession(this);
    m_spotsPage = new SpotsPage(m_session);
    m_pages->addTab(m_spotsPage, QStringLiteral("钓场资源"));
    m_spotMapPage = new SpotMapPage(m_spotsPage->shownSpots(), m_spotsPage->grid(), m_session);
    m_pages->addTab(m_spotMapPage, QStringLiteral("钓场地图"));
    connect(m_spotMapPage, &SpotMapPage::showRequested, this,
            [this] { m_pages->setCurrentWidget(m_spotMapPage); });
    // On either page: the map follows the grid's current row.
    connect(m_spotMapPage, &SpotMapPage::spotWanted, m_spotsPage, &SpotsPage::showSpot);
    const QString baitGuide = QStringLiteral("用饵之道");
    m_baitGuidePage = new ListedWebPage(QStringLiteral("baitGuide"), baitGuide, WebAddresses::baitItems());
    m_pages->addTab(m_baitGuidePage, baitGuide);
    const QString video = QStringLiteral("垂钓视频");
    m_videoPage = new ListedWebPage(QStringLiteral("video"), video, WebAddresses::videoItems());
    m_pages->addTab(m_videoPage, video);
    m_mapBrowser = new WebPane(QStringLiteral("mapBrowser"));
    m_pages->addTab(m_mapBrowser, QStringLiteral("地图查询"));
    // The merchants' notice lies behind the browser and shows only while the
    // browser has nothing to show.
    auto *merchants = new QWidget;
    merchants->setObjectName(QStringLiteral("merchantsPage"));
    auto *stack = new QStackedLayout(merchants);
    // StackAll keeps both widgets visible at once, with the current one on top. In the usual mode
    // the notice would be hidden whenever the browser is current.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_merchantsNotice = new QLabel(QStringLiteral("商家入驻征寻中......"), merchants);
    m_merchantsNotice->setObjectName(QStringLiteral("merchantsNotice"));
    m_merchantsNotice->setAlignment(Qt::AlignCenter);
    m_merchantsBrowser = new WebPane(QStringLiteral("merchantsBrowser"), merchants);
    stack->addWidget(m_merchantsNotice);
    stack->addWidget(m_merchantsBrowser);
    stack->setCurrentWidget(m_merchantsBrowser);
    m_pages->addTab(merchants, QStringLiteral("优质商家"));

    connect(m_baitGuidePage, &ListedWebPage::titleClicked, this, [this](const QString &title) {
        CommandGuard::run([&] {
            const QString address = WebAddresses::baitArticle(title);
            // A title without an address leaves the browser on the page it has; the status line
            // names the title all the same.
            if (!address.isEmpty())
                m_baitGuidePage->browser()->load(QUrl(address));
            setStatusText(QStringLiteral("当前查询：") + m_pages->tabText(BaitGuideTab) + QStringLiteral("——")
                          + title);
        });
    });
    connect(m_videoPage, &ListedWebPage::titleClicked, this, [this](const QString &title) {
        CommandGuard::run([&] {
            const QString address = WebAddresses::videoPlayer(title);
            if (!address.isEmpty())
                m_videoPage->browser()->load(QUrl(address));
        });
    });
    // Connected after the tabs are in place: adding the first tab to an empty QTabWidget already
    // changes the current index, and that change is not meant to reach this handler.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // The spot and region commands act on this page's grid and tree only.
        if (CommandAvailability *availability = m_spotsPage->availability())
            availability->setPageShown(index == SpotsTab);
        CommandGuard::run([&] {
            // The map opens at config.ini's place, on its map service, the
            // first time it is shown in a run; the merchants' article loads
            // on every visit.
            if (index == MapTab && !m_mapOpened) {
                m_mapBrowser->load(
                    QUrl(WebAddresses::mapAddress(Settings::mapPlace(), Settings::mapAddressTemplate())));
                // Set after the load call, so if reading the settings throws, the flag stays false
                // and the next visit to the tab tries again.
                m_mapOpened = true;
            }
            if (index == MerchantsTab)
                m_merchantsBrowser->load(QUrl(QString::fromLatin1(Deployment::kMerchantsArticle)));
        });
    });
}

void MainWindow::setConnection(Connection *connection)
{
    m_session->setConnection(connection);
    showFileInTitle();
}

void MainWindow::showFileInTitle()
{
    const QString designed = QStringLiteral("Tenkaro——相濡以沫，相记于江湖");
    // m_session is tested because the constructor calls this before the session exists.
    const Connection *connection = m_session ? m_session->connection() : nullptr;
    // A directory on a server is named by its address: which one is open
    // matters when a club keeps several.
    if (connection && connection->isServer()) {
        setWindowTitle(ShownText::bounded(connection->settings().shownName()) + QStringLiteral(" - ") + designed);
        return;
    }
    const QString path = connection ? connection->settings().databasePath : QString();
    // No connection gives an empty path, and that and the current directory file both get the
    // plain title. A path is shown only when some other file is open.
    if (path.isEmpty() || DirectoryDatabase::isCurrentPath(path)) {
        setWindowTitle(designed);
        return;
    }
    QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A file name may hold control characters on some systems; a line feed in the path is shown as
    // U+FFFD instead of breaking the title. This is done on the text for show, not on the path
    // that is opened.
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    setWindowTitle(ShownText::bounded(shown) + QStringLiteral(" - ") + designed);
}

QString MainWindow::statusText() const
{
    return m_statusText->text();
}

void MainWindow::setStatusText(const QString &text)
{
    m_statusText->setText(ShownText::bounded(text));
    // Read back from the label, so the tooltip has the same bounded text and not the longer one
    // passed in.
    m_statusText->setToolTip(m_statusText->text());
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored, and must not load the lists again. A show() from the program queues firstShow().
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs once the window is up, from the event loop, so that a database
    // error is shown over a window that is already there.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &MainWindow::firstShow);
}

void MainWindow::firstShow()
{
    CommandGuard::run([this] {
        // (The spots page opens no web page: nothing runs on its change.)
        m_pages->setCurrentIndex(SpotsTab);
        // Loaded here and not in the constructor: when the first list fails, firstListFailed
        // closes the window, which needs a window that is already up.
        m_spotsPage->loadLists();
    });
}

void MainWindow::searchSpots()
{
    // Enter or the button searches at once. A timer left running would fire afterwards for text
    // that has just been dealt with. Unlike the timer's handler, this does not ask whether the
    // same search is already on show, so Enter can repeat it.
    m_typingPause->stop();
    m_spotsPage->searchSpots(m_searchEdit->text());
}

bool MainWindow::isSearchPending() const
{
    // True from a keystroke in the search box until the pause is over or searchSpots() cuts it
    // short; it says nothing about a search already handed to the page.
    return m_typingPause->isActive();
}

void MainWindow::showAbout()
{
    CommandGuard::run([this] {
        // exec() returns when the window is closed, so it can live on the stack for just that
        // long.
        LogoWindow about(LogoWindow::Mode::About, this);
        about.exec();
    });
}
