/*
 * Ties the main window's lists, search and web pages to the database. uniqry1 feeds the spot grid,
 * uniqry2 the region tree, and uniqryedt serves for single statements beside them. A search or a
 * click in the tree puts new SQL into uniqry1; edits go through the modal editors or a delete, and
 * the list concerned is then reloaded. The tree's current node and uniqry2's current row follow
 * each other, with m_followingRegion stopping the echo. setConnection has to come before FormShow,
 * which opens both lists.
 */
#include "ui/main/main.h"

#include "app/connection.h"
#include "app/deployment.h"
#include "app/inifile.h"
#include "text/webaddresses.h"
#include "ui/artwork.h"
#include "ui/designfont.h"
#include "ui/dialogs/addedt.h"
#include "ui/dialogs/addqy.h"
#include "ui/dialogs/logo.h"
#include "ui/main/gridfindbar.h"
#include "ui/main/regiontreemodel.h"
#include "ui/main/spotgrid.h"
#include "ui/main/webpane.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The id comes last but has to stay: editing and deleting a spot read it from the current row of
// this list.
const QString kSpotListSql = QStringLiteral(
    "select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, fish.phone, "
    "fish.yq, fish.add_time, fish.bz, fish.id from fish");
const QString kRegionSql = QStringLiteral("select * from qy");

QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &glyph,
                           const QString &label, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(72, 71);
    button->setAutoRaise(true);
    button->setIconSize(QSize(66, 64));
    button->setIcon(QIcon(Artwork::toolbarPicture(glyph, label, QSize(66, 64))));
    button->setAccessibleName(label);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QTreeWidget *pageList(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setColumnCount(1);
    // Item texts can be edited in place (F2, or a slow second click).
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The text doubles as the key: tv1Click and tv2Click hand it to WebAddresses to find the page,
    // so an item whose text was edited is looked up under its new text.
    for (const QString &text : items) {
        auto *item = new QTreeWidgetItem(list, QStringList{text});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    return list;
}

// Puts a narrow list beside a page. Stretch factors 0 and 1 give the extra width to the right side
// when the window grows, so the list keeps its own; the 1000 is a rough share for the right side,
// which the splitter fits to the room there is. The splitter takes ownership of both widgets, and
// the tab widget later takes the splitter.
QWidget *leftPanelPage(QWidget *left, QWidget *rest, int leftWidth)
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(rest);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({leftWidth, 1000});
    left->setMinimumWidth(60);
    return splitter;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tenkaro——相濡以沫，相记于江湖"));
    resize(1026, 623);
    setFont(windowFont());

    uniqry1.setObjectName(QStringLiteral("uniqry1"));
    uniqry2.setObjectName(QStringLiteral("uniqry2"));
    uniqryedt.setObjectName(QStringLiteral("uniqryedt"));
    // The tree needs parents and children together, so the region query reads all its rows at
    // once.
    uniqry2.setFetchAll(true);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Creates pnl1, as buildPages creates pgc1, so each has to run before its widget goes into the
    // column.
    buildToolbar();
    column->addWidget(pnl1);
    buildPages();
    column->addWidget(pgc1, 1);
    setCentralWidget(central);

    stat1 = new QStatusBar(this);
    stat1->setObjectName(QStringLiteral("stat1"));
    stat1->setSizeGripEnabled(true);
    stat1Text = new QLabel(stat1);
    stat1Text->setObjectName(QStringLiteral("stat1Text"));
    stat1->addWidget(stat1Text, 1);
    setStatusBar(stat1);

    buildMenus();
}

TForm1::~TForm1() = default;

void TForm1::buildToolbar()
{
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(73);
    auto *row = new QHBoxLayout(pnl1);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(0);

    btn6 = pictureButton(pnl1, QStringLiteral("btn6"), QStringLiteral("add"), QStringLiteral("添加"),
                         QStringLiteral("添加新的钓场"));
    btn1 = pictureButton(pnl1, QStringLiteral("btn1"), QStringLiteral("modify"),
                         QStringLiteral("修改"), QStringLiteral("修改所选钓场"));
    btn3 = pictureButton(pnl1, QStringLiteral("btn3"), QStringLiteral("delete"),
                         QStringLiteral("删除"), QStringLiteral("删除所选钓场"));
    btn5 = pictureButton(pnl1, QStringLiteral("btn5"), QStringLiteral("first"),
                         QStringLiteral("首条"), QString());
    btn2 = pictureButton(pnl1, QStringLiteral("btn2"), QStringLiteral("last"),
                         QStringLiteral("末条"), QString());
    btn4 = pictureButton(pnl1, QStringLiteral("btn4"), QStringLiteral("about"),
                         QStringLiteral("关于"), QString());
    btn8 = pictureButton(pnl1, QStringLiteral("btn8"), QStringLiteral("exit"),
                         QStringLiteral("退出"), QString());
    for (QToolButton *b : {btn6, btn1, btn3, btn5, btn2, btn4, btn8})
        row->addWidget(b);
    connect(btn6, &QToolButton::clicked, this, &TForm1::btn6Click);
    connect(btn1, &QToolButton::clicked, this, &TForm1::btn1Click);
    connect(btn3, &QToolButton::clicked, this, &TForm1::btn3Click);
    connect(btn5, &QToolButton::clicked, this, &TForm1::btn5Click);
    connect(btn2, &QToolButton::clicked, this, &TForm1::btn2Click);
    connect(btn4, &QToolButton::clicked, this, &TForm1::btn4Click);
    connect(btn8, &QToolButton::clicked, this, &TForm1::btn8Click);

    auto *search = new QWidget(pnl1);
    auto *grid = new QGridLayout(search);
    grid->setContentsMargins(14, 10, 6, 8);
    grid->setHorizontalSpacing(4);
    lbl1 = new QLabel(QStringLiteral("查询："), search);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    edt1 = new QLineEdit(search);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setFixedWidth(121);
    lbl1->setBuddy(edt1);
    btn7 = new QPushButton(QStringLiteral("查询"), search);
    btn7->setObjectName(QStringLiteral("btn7"));
    btn7->setAutoDefault(false);
    lbl2 = new QLabel(QStringLiteral("支持水域名称和拼音首母查询"), search);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    grid->addWidget(lbl1, 0, 0);
    grid->addWidget(edt1, 0, 1);
    grid->addWidget(btn7, 0, 2);
    grid->addWidget(lbl2, 1, 1, 1, 2);
    row->addWidget(search);
    connect(btn7, &QPushButton::clicked, this, &TForm1::btn7Click);
    connect(edt1, &QLineEdit::returnPressed, this, &TForm1::btn7Click);

    row->addStretch(1);
    img2 = new QLabel(pnl1);
    img2->setObjectName(QStringLiteral("img2"));
    img2->setFixedSize(206, 71);
    img2->setPixmap(Artwork::scanCaption(img2->size()));
    img1 = new QLabel(pnl1);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setFixedSize(73, 71);
    img1->setPixmap(Artwork::accountCode(Deployment::kPublicAccountAddress, img1->size()));
    img1->setAccessibleName(QStringLiteral("Brevisk公众号二维码"));
    row->addWidget(img2);
    row->addWidget(img1);
}

void TForm1::buildPages()
{
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));

    // 钓场资源: the region tree beside the spot grid.
    cxDBTreeList1 = new QTreeView;
    cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
    cxDBTreeList1->setUniformRowHeights(true);
    cxDBTreeList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBTreeList1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxDBTreeList1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxDBTreeList1->setSortingEnabled(false);
    regionModel = new RegionTreeModel(&uniqry2, this);
    cxDBTreeList1->setModel(regionModel);
    cxDBTreeList1->header()->setDefaultAlignment(Qt::AlignCenter);
    cxDBTreeList1->header()->setStretchLastSection(true);
    // A scroll area's mouse events go to its viewport, so the filter has to sit there and not on
    // the tree itself.
    cxDBTreeList1->viewport()->installEventFilter(this);
    // A model reset forgets which nodes were open, so the tree is opened again after each one.
    connect(regionModel, &QAbstractItemModel::modelReset, cxDBTreeList1, &QTreeView::expandAll);
    connect(cxDBTreeList1, &QTreeView::clicked, this, [this] { cxDBTreeList1Click(); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(cxDBTreeList1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Moving the query row emits currentRowChanged, which leads to followRegionQuery
                // and back to this selection; the flag ends the round trip after one step.
                if (m_followingRegion || !current.isValid())
                    return;
                m_followingRegion = true;
                uniqry2.setCurrentRow(RegionTreeModel::queryRow(current));
                m_followingRegion = false;
            });
    connect(&uniqry2, &Query::currentRowChanged, this, &TForm1::followRegionQuery);

    dbgrdh1 = new SpotGrid;
    dbgrdh1->setQuery(&uniqry1);
    connect(dbgrdh1, &SpotGrid::cellClicked, this, &TForm1::dbgrdh1CellClick);
    connect(dbgrdh1, &SpotGrid::rightPressed, this, [this] { dbgrdh1MouseDown(Qt::RightButton); });
    connect(dbgrdh1, &SpotGrid::deleteRowRequested, this, &TForm1::dbgrdh1DeleteRow);

    auto *gridArea = new QWidget;
    auto *gridColumn = new QVBoxLayout(gridArea);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    findBar = new GridFindBar(dbgrdh1, gridArea);
    gridColumn->addWidget(dbgrdh1, 1);
    gridColumn->addWidget(findBar);
    ts1 = leftPanelPage(cxDBTreeList1, gridArea, 177);
    ts1->setObjectName(QStringLiteral("ts1"));
    pgc1->addTab(ts1, QStringLiteral("钓场资源"));

    // 用饵之道: the bait-guide list beside its browser.
    tv1 = pageList(nullptr, QStringLiteral("tv1"), WebAddresses::baitItems());
    Chromium2 = new WebPane(QStringLiteral("Chromium2"));
    ts2 = leftPanelPage(tv1, Chromium2, 185);
    ts2->setObjectName(QStringLiteral("ts2"));
    pgc1->addTab(ts2, QStringLiteral("用饵之道"));
    tv1->viewport()->installEventFilter(this);

    // 垂钓视频: the channel list beside its browser.
    tv2 = pageList(nullptr, QStringLiteral("tv2"), WebAddresses::videoItems());
    Chromium3 = new WebPane(QStringLiteral("Chromium3"));
    ts3 = leftPanelPage(tv2, Chromium3, 185);
    ts3->setObjectName(QStringLiteral("ts3"));
    pgc1->addTab(ts3, QStringLiteral("垂钓视频"));
    tv2->viewport()->installEventFilter(this);

    // 地图查询.
    ts4 = new QWidget;
    ts4->setObjectName(QStringLiteral("ts4"));
    auto *mapLayout = new QVBoxLayout(ts4);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    Chromium1 = new WebPane(QStringLiteral("Chromium1"), ts4);
    mapLayout->addWidget(Chromium1);
    pgc1->addTab(ts4, QStringLiteral("地图查询"));

    // 优质商家: the notice lies behind the browser.
    ts5 = new QWidget;
    ts5->setObjectName(QStringLiteral("ts5"));
    auto *stack = new QStackedLayout(ts5);
    // StackAll keeps both pages visible with the current one on top, so the browser has to be made
    // current for the notice to lie behind.
    stack->setStackingMode(QStackedLayout::StackAll);
    lbl3 = new QLabel(QStringLiteral("商家入驻征寻中......"), ts5);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl3->setAlignment(Qt::AlignCenter);
    Chromium4 = new WebPane(QStringLiteral("Chromium4"), ts5);
    stack->addWidget(lbl3);
    stack->addWidget(Chromium4);
    stack->setCurrentWidget(Chromium4);
    pgc1->addTab(ts5, QStringLiteral("优质商家"));

    // Connected last: adding the first tab makes it current and emits currentChanged, which would
    // run pgc1Change while the window is still being built.
    connect(pgc1, &QTabWidget::currentChanged, this, &TForm1::pgc1Change);
}

void TForm1::buildMenus()
{
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    mniN1 = pm1->addAction(QStringLiteral("添加区域"), this, &TForm1::mniN1Click);
    mniN1->setObjectName(QStringLiteral("mniN1"));
    mniN2 = pm1->addAction(QStringLiteral("修改区域"), this, &TForm1::mniN2Click);
    mniN2->setObjectName(QStringLiteral("mniN2"));
    mniN5 = pm1->addAction(QStringLiteral("刷新区域"), this, &TForm1::mniN5Click);
    mniN5->setObjectName(QStringLiteral("mniN5"));
    mniN3 = pm1->addSeparator();
    mniN3->setObjectName(QStringLiteral("mniN3"));
    mniN4 = pm1->addAction(QStringLiteral("删除区域"), this, &TForm1::mniN4Click);
    mniN4->setObjectName(QStringLiteral("mniN4"));

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    // The spot menu shares its slots with the toolbar, so a change to btn6Click, btn1Click or
    // btn3Click affects both.
    mniN6 = pm2->addAction(QStringLiteral("添加"), this, &TForm1::btn6Click);
    mniN6->setObjectName(QStringLiteral("mniN6"));
    mniN7 = pm2->addAction(QStringLiteral("修改"), this, &TForm1::btn1Click);
    mniN7->setObjectName(QStringLiteral("mniN7"));
    mniN8 = pm2->addAction(QStringLiteral("复制"), this, &TForm1::mniN8Click);
    mniN8->setObjectName(QStringLiteral("mniN8"));
    mniN9 = pm2->addSeparator();
    mniN9->setObjectName(QStringLiteral("mniN9"));
    mniN10 = pm2->addAction(QStringLiteral("删除"), this, &TForm1::btn3Click);
    mniN10->setObjectName(QStringLiteral("mniN10"));
}

// The three queries get the same connection here, and the editors take theirs from this window
// when they are constructed, so this has to come before FormShow and before an editor is opened.
void TForm1::setConnection(Connection *connection)
{
    m_connection = connection;
    uniqry1.setConnection(connection);
    uniqry2.setConnection(connection);
    uniqryedt.setConnection(connection);
}

QString TForm1::statusText() const
{
    return stat1Text->text();
}

void TForm1::setStatusText(const QString &text)
{
    stat1Text->setText(text);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs once the window is up, from the event loop, so that a database
    // error reaches the default error display without cutting the show short.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &TForm1::FormShow);
}

// Loads both lists from the start, which also drops a search or region filter left in uniqry1. It
// runs after each show made by the program.
void TForm1::FormShow()
{
    {
        // The signals are blocked so that going back to the first tab does not run pgc1Change.
        const QSignalBlocker block(pgc1);
        pgc1->setCurrentIndex(0);
    }
    dbgrdh1->setSortMarker(Qt::AscendingOrder);
    dbgrdh1->setFont(designFont(9));

    uniqry1.close();
    uniqry1.setSql(kSpotListSql);
    uniqry1.open();
    setStatusText(QStringLiteral("准备就绪。"));

    uniqry2.setFetchAll(true);
    uniqry2.close();
    uniqry2.setSql(kRegionSql);
    uniqry2.open();
    cxDBTreeList1->expandAll();
}

// ---- toolbar ---------------------------------------------------------------

void TForm1::btn5Click()
{
    uniqry1.first();
}

void TForm1::btn2Click()
{
    uniqry1.last();
}

void TForm1::btn8Click()
{
    close();
}

void TForm1::btn4Click()
{
    TForm2 about(this);
    about.Tag = 1;
    about.exec();
}

void TForm1::btn6Click()
{
    TForm3 editor(this, this);
    editor.setWindowTitle(QStringLiteral("添加新钓场"));
    editor.btn1->setText(QStringLiteral("添加"));
    // Set before exec: the dialog refills the region list when shown but keeps this text. With no
    // node focused it is empty, and the user has to choose a region before the spot can be saved.
    editor.cbb1->setEditText(focusedRegionText());
    editor.exec();
}

void TForm1::btn1Click()
{
    TForm3 editor(this, this);
    editor.setWindowTitle(QStringLiteral("修改钓场"));
    editor.btn1->setText(QStringLiteral("修改"));
    // Reads the spot afresh with its region's name, which the list's own queries do not join in.
    // The join is an inner one, so a spot whose qyid matches no region gives no row.
    uniqryedt.close();
    uniqryedt.setSql(QStringLiteral(
        "select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, fish.phone, "
        "fish.yq, fish.bz, fish.jm, qy.qy from qy inner join fish on qy.ID = fish.qyid "
        "where fish.ID = :ID"));
    uniqryedt.setParam(QStringLiteral("id"), uniqry1.isActive()
                                                 ? uniqry1.fieldByName(QStringLiteral("id"))
                                                 : QString());
    uniqryedt.open();
    editor.cbb1->setEditText(uniqryedt.fieldByName(QStringLiteral("qy")));
    editor.edt1->setText(uniqryedt.fieldByName(QStringLiteral("reservoir")));
    editor.cbb2->setEditText(uniqryedt.fieldByName(QStringLiteral("scale")));
    editor.edt4->setText(uniqryedt.fieldByName(QStringLiteral("connect")));
    editor.edt5->setText(uniqryedt.fieldByName(QStringLiteral("phone")));
    editor.cbb3->setEditText(uniqryedt.fieldByName(QStringLiteral("yq")));
    editor.edt3->setText(uniqryedt.fieldByName(QStringLiteral("address")));
    editor.edt2->setText(uniqryedt.fieldByName(QStringLiteral("manage")));
    editor.edt6->setText(uniqryedt.fieldByName(QStringLiteral("bz")));
    editor.exec();
}

void TForm1::btn3Click()
{
    const QString name = uniqry1.isActive() ? uniqry1.fieldByName(QStringLiteral("reservoir"))
                                            : QString();
    const QString question = QStringLiteral("数据删除后不能恢复。\r\n\r\n确定删除“%1”吗？").arg(name);
    if (MessageBox::confirm(this, question) != MessageBox::Ok)
        return;
    // uniqryedt does the delete, so uniqry1 stays on its row until the id has been read; the
    // refresh then takes the deleted spot off the list.
    uniqryedt.close();
    uniqryedt.setSql(QStringLiteral("delete from fish where ID = :ID "));
    uniqryedt.setParam(QStringLiteral("ID"), uniqry1.isActive()
                                                 ? uniqry1.fieldByName(QStringLiteral("id"))
                                                 : QString());
    uniqryedt.execute();
    uniqry1.refresh();
}

// ---- search ----------------------------------------------------------------

void TForm1::btn7Click()
{
    uniqry1.close();
    uniqry1.clearSql();
    uniqry1.setSql(QStringLiteral("select * from fish where reservoir\tlike :res or jm like :jm"));
    // Finds the text anywhere in the name or the short code: "ab" becomes "%ab%". An empty box
    // gives "%%", which matches any text and so brings the spots back. A "%" or "_" typed by the
    // user acts as a wildcard too.
    const QString pattern = QLatin1Char('%') + edt1->text() + QLatin1Char('%');
    uniqry1.setParam(QStringLiteral("res"), pattern);
    uniqry1.setParam(QStringLiteral("jm"), pattern);
    uniqry1.open();
}

// ---- region tree -----------------------------------------------------------

bool TForm1::hasFocusedRegion() const
{
    return cxDBTreeList1->currentIndex().isValid();
}

QString TForm1::focusedRegionText() const
{
    return cxDBTreeList1->currentIndex().data().toString();
}

QString TForm1::focusedRegionParentText() const
{
    // A top-level node has an invalid parent index, whose data is empty, so the result is an empty
    // string.
    return cxDBTreeList1->currentIndex().parent().data().toString();
}

// The way back from query to tree: when uniqry2 changes its row, the matching node becomes current
// and is scrolled into view. The flag keeps the selection handler from setting the query row
// again.
void TForm1::followRegionQuery(int row)
{
    if (m_followingRegion)
        return;
    m_followingRegion = true;
    const QModelIndex index = regionModel->indexForQueryRow(row);
    if (index.isValid()) {
        cxDBTreeList1->selectionModel()->setCurrentIndex(index,
                                                         QItemSelectionModel::ClearAndSelect);
        cxDBTreeList1->scrollTo(index);
    } else {
        // A row for which the model has no node leaves none current, and hasFocusedRegion then
        // returns false.
        cxDBTreeList1->selectionModel()->clearCurrentIndex();
    }
    m_followingRegion = false;
}

void TForm1::cxDBTreeList1Click()
{
    const QModelIndex node = cxDBTreeList1->currentIndex();
    if (!node.isValid())
        return;
    const bool hasChildren = regionModel->rowCount(node) > 0;
    const int level = regionModel->level(node);
    // Depth and children decide the list: a top node lists all spots, a node below it with
    // children those whose manage text holds its name, and a leaf below it those with its id. At
    // level 0 the first test fails whether or not there are children, and the second then sets
    // All.
    enum { ByRegion, ByManagingBody, All } choice = ByRegion;
    if (hasChildren && level > 0)
        choice = ByManagingBody;
    if (level == 0)
        choice = All;

    uniqry1.close();
    // The status line below gives recordCount, which grows as rows are fetched, so all of them
    // must be read for the number to be the full count. The setting stays on uniqry1 for later
    // searches too.
    uniqry1.setFetchAll(true);
    uniqry1.clearSql();
    switch (choice) {
    case ByRegion:
        uniqry1.setSql(QStringLiteral("select * from fish where qyid = :qyid"));
        // The press has already moved uniqry2 to the clicked node through the selection handler,
        // so its id belongs to that node.
        uniqry1.setParam(QStringLiteral("qyid"), uniqry2.fieldByName(QStringLiteral("id")));
        break;
    case ByManagingBody:
        // insertSpot puts the parent region's name in front of manage, which is why a node's name
        // finds the spots of its child regions. As the name may stand anywhere in the text, other
        // entries that contain it are listed as well.
        uniqry1.setSql(QStringLiteral("select * from fish where manage like :mg"));
        uniqry1.setParam(QStringLiteral("mg"), QLatin1Char('%') + node.data().toString()
                                                   + QLatin1Char('%'));
        break;
    case All:
        uniqry1.setSql(QStringLiteral("select * from fish"));
        break;
    }
    uniqry1.open();
    setStatusText(QStringLiteral("当前共收录%1 %2 处垂钓水域。 ")
                      .arg(node.data().toString())
                      .arg(uniqry1.recordCount()));
}

// Called from eventFilter before the tree handles the press, so the tests here look at the node
// that was focused until now. popup returns at once; the press then reaches the tree, and the
// menu's actions read whichever node is current when they run.
void TForm1::cxDBTreeList1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    if (!hasFocusedRegion()) {
        // An empty region table: the first region can still be added.
        for (QAction *a : {mniN2, mniN5, mniN4})
            a->setEnabled(false);
        mniN1->setEnabled(true);
        pm1->popup(QCursor::pos());
        return;
    }
    if (focusedRegionText().isEmpty())
        return;
    // The actions keep their state between popups, so those disabled for an empty table are
    // enabled again.
    for (QAction *a : {mniN1, mniN2, mniN5, mniN4})
        a->setEnabled(true);
    pm1->popup(QCursor::pos());
}

void TForm1::mniN1Click()
{
    TForm4 editor(this, this);
    editor.lbl1->setText(QStringLiteral("添加区域："));
    // The title chooses the branch in TForm4::btn1Click, so this text and the one compared there
    // must stay equal. The focused region is offered as the parent of the new one.
    editor.setWindowTitle(QStringLiteral("添加区域"));
    editor.cbb1->setEditText(focusedRegionText());
    editor.exec();
}

void TForm1::mniN2Click()
{
    TForm4 editor(this, this);
    editor.lbl1->setText(QStringLiteral("修改区域："));
    editor.setWindowTitle(QStringLiteral("修改区域"));
    // The parent goes into the region box and the region's own name into the edit; for a top-level
    // region the box stays empty.
    editor.cbb1->setEditText(focusedRegionParentText());
    editor.edt1->setText(focusedRegionText());
    editor.exec();
}

void TForm1::mniN5Click()
{
    uniqry2.refresh();
}

void TForm1::mniN4Click()
{
    if (!hasFocusedRegion())
        return;
    const QString name = focusedRegionText();
    if (MessageBox::confirm(this, QStringLiteral("删除数据后不能恢复，确定删除“%1”吗？").arg(name))
        != MessageBox::Ok)
        return;
    // Only a region without spots is deleted, since their qyid would otherwise point to a row that
    // is gone. The id is taken from uniqry2, whose current row belongs to the focused node.
    const QString id = uniqry2.fieldByName(QStringLiteral("id"));
    uniqryedt.close();
    uniqryedt.setSql(QStringLiteral("select qyid from fish where qyid = :id"));
    uniqryedt.setParam(QStringLiteral("id"), id);
    uniqryedt.open();
    if (uniqryedt.isEmpty()) {
        uniqryedt.close();
        uniqryedt.setSql(QStringLiteral("delete from qy where ID = :ID "));
        uniqryedt.setParam(QStringLiteral("ID"), id);
        uniqryedt.execute();
        uniqry2.refresh();
    } else {
        uniqryedt.close();
        MessageBox::information(this, QStringLiteral("%1已收录垂钓水域，不能被删除。").arg(name));
    }
}

// ---- spot grid -------------------------------------------------------------

void TForm1::dbgrdh1CellClick(int)
{
    if (uniqry1.isEmpty())
        return;
    setStatusText(uniqry1.fieldByName(QStringLiteral("reservoir")) + QLatin1Char(' ')
                  + uniqry1.fieldByName(QStringLiteral("bz")));
}

void TForm1::dbgrdh1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton || !uniqry1.isActive() || uniqry1.isEmpty())
        return;
    pm2->popup(QCursor::pos());
}

void TForm1::dbgrdh1DeleteRow()
{
    if (!uniqry1.isActive() || uniqry1.isEmpty())
        return;
    const int row = uniqry1.currentRow();
    Query remove;
    remove.setConnection(m_connection);
    remove.setSql(QStringLiteral("delete from fish where ID = :ID"));
    remove.setParam(QStringLiteral("ID"), uniqry1.fieldByName(QStringLiteral("id")));
    remove.execute();
    // The list loses the row; the one that followed it becomes current.
    uniqry1.open();
    // After reopening, perhaps only the first rows are loaded, so more are fetched until the old
    // row number exists. For row 120, fetching goes on until at least 121 rows are there or no
    // more can be had.
    while (uniqry1.recordCount() <= row && uniqry1.canFetchMore())
        uniqry1.fetchMore();
    uniqry1.setCurrentRow(row);
}

void TForm1::mniN8Click()
{
    // The whole address is copied, however long: cutting it would lose text.
    QGuiApplication::clipboard()->setText(uniqry1.fieldByName(QStringLiteral("address")));
}

// ---- web pages -------------------------------------------------------------

void TForm1::tv1Click()
{
    QTreeWidgetItem *item = tv1->currentItem();
    // An item can stay current after it was deselected, for instance with Ctrl and a click, so
    // being current is not enough.
    if (!item || !item->isSelected())
        return;
    const QString text = item->text(0);
    const QString address = WebAddresses::baitArticle(text);
    // A text without a known address leaves the page as it is, while the status line still names
    // the item.
    if (!address.isEmpty())
        Chromium2->load(QUrl(address));
    setStatusText(QStringLiteral("当前查询：") + pgc1->tabText(1) + QStringLiteral("——") + text);
}

void TForm1::tv2Click()
{
    QTreeWidgetItem *item = tv2->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString address = WebAddresses::videoPlayer(item->text(0));
    if (!address.isEmpty())
        Chromium3->load(QUrl(address));
}

void TForm1::pgc1Change(int index)
{
    const QString place = IniFile::readString(QDir::current().filePath(QStringLiteral("config.ini")),
                                              QStringLiteral("setting"), QStringLiteral("place"));
    // Indexes 3 and 4 are the map and merchants tabs, in the order buildPages adds them. The map
    // is loaded at its first visit only, so a place changed in config.ini later has no effect on
    // it; the merchants page is loaded at each visit.
    if (index == 3 && !m_mapLoaded) {
        Chromium1->load(QUrl(WebAddresses::mapAddress(place)));
        m_mapLoaded = true;
    }
    if (index == 4)
        Chromium4->load(QUrl(QString::fromLatin1(Deployment::kMerchantsArticle)));
}

// Sees the mouse events of three lists: a press in the region tree, for its menu, and a left
// release in the two page lists, for loading the chosen page.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxDBTreeList1->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Runs before the tree moves its focus to the pressed node.
        cxDBTreeList1MouseDown(static_cast<QMouseEvent *>(event)->button());
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The press has already selected the item under the pointer.
        if (watched == tv1->viewport())
            tv1Click();
        else if (watched == tv2->viewport())
            tv2Click();
    }
    // Passed on rather than swallowed, since the tree and the lists still need the event to select
    // and edit.
    return QMainWindow::eventFilter(watched, event);
}
