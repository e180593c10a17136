#pragma once

#include "app/query.h"

#include <QMainWindow>

class Connection;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class GridFindBar;
class RegionTreeModel;
class SpotGrid;
class WebPane;

// The main window: the toolbar, the region tree beside the spot grid, the web
// pages, and the status line. It owns the three queries on the shared
// connection: the spot list (`uniqry1`), the regions (`uniqry2`) and a scratch
// query for single reads, checks and deletes (`uniqryedt`).
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Binds the three queries to the connection.
    void setConnection(Connection *connection);
    Connection *connection() const { return m_connection; }

    QString statusText() const;
    void setStatusText(const QString &text);

    // The focused region node's text and its parent's text (empty for none).
    QString focusedRegionText() const;
    QString focusedRegionParentText() const;
    bool hasFocusedRegion() const;

    Query uniqry1;
    Query uniqry2;
    Query uniqryedt;

    // Widgets by their designer names.
    QWidget *pnl1 = nullptr;
    QToolButton *btn6 = nullptr;
    QToolButton *btn1 = nullptr;
    QToolButton *btn3 = nullptr;
    QToolButton *btn5 = nullptr;
    QToolButton *btn2 = nullptr;
    QToolButton *btn4 = nullptr;
    QToolButton *btn8 = nullptr;
    QLabel *lbl1 = nullptr;
    QLineEdit *edt1 = nullptr;
    QPushButton *btn7 = nullptr;
    QLabel *lbl2 = nullptr;
    QLabel *img1 = nullptr;
    QLabel *img2 = nullptr;
    QTabWidget *pgc1 = nullptr;
    QWidget *ts1 = nullptr;
    QWidget *ts2 = nullptr;
    QWidget *ts3 = nullptr;
    QWidget *ts4 = nullptr;
    QWidget *ts5 = nullptr;
    QTreeView *cxDBTreeList1 = nullptr;
    RegionTreeModel *regionModel = nullptr;
    SpotGrid *dbgrdh1 = nullptr;
    GridFindBar *findBar = nullptr;
    QTreeWidget *tv1 = nullptr;
    QTreeWidget *tv2 = nullptr;
    WebPane *Chromium1 = nullptr;
    WebPane *Chromium2 = nullptr;
    WebPane *Chromium3 = nullptr;
    WebPane *Chromium4 = nullptr;
    QLabel *lbl3 = nullptr;
    QStatusBar *stat1 = nullptr;
    QLabel *stat1Text = nullptr;
    QMenu *pm1 = nullptr;
    QAction *mniN1 = nullptr;
    QAction *mniN2 = nullptr;
    QAction *mniN5 = nullptr;
    QAction *mniN3 = nullptr;
    QAction *mniN4 = nullptr;
    QMenu *pm2 = nullptr;
    QAction *mniN6 = nullptr;
    QAction *mniN7 = nullptr;
    QAction *mniN8 = nullptr;
    QAction *mniN9 = nullptr;
    QAction *mniN10 = nullptr;

    bool mapLoaded() const { return m_mapLoaded; }

public slots:
    void FormShow();
    // Toolbar.
    void btn6Click();
    void btn1Click();
    void btn3Click();
    void btn5Click();
    void btn2Click();
    void btn4Click();
    void btn8Click();
    // Search.
    void btn7Click();
    // Region tree and its menu.
    void cxDBTreeList1Click();
    void cxDBTreeList1MouseDown(Qt::MouseButton button);
    void mniN1Click();
    void mniN2Click();
    void mniN5Click();
    void mniN4Click();
    // Spot grid and its menu.
    void dbgrdh1CellClick(int column);
    void dbgrdh1MouseDown(Qt::MouseButton button);
    void dbgrdh1DeleteRow();
    void mniN8Click();
    // Web pages.
    void tv1Click();
    void tv2Click();
    void pgc1Change(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildPages();
    void buildMenus();
    void followRegionQuery(int row);

    Connection *m_connection = nullptr;
    bool m_mapLoaded = false;
    bool m_followingRegion = false;
};
