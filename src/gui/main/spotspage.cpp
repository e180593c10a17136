#include "gui/main/spotspage.h"

#include "core/settings/clock.h"
#include "core/settings/settings.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/spotexport.h"
#include "gui/commandguard.h"
#include "gui/designfont.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/regiontree.h"
#include "gui/main/spotgrid.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>

namespace {
const QString kSpotGone = QStringLiteral("该钓场已不存在，可能已被他人删除。");
} // namespace

SpotsPage::SpotsPage(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("spotsPage"));
    m_tree = new RegionTree(m_regionList, m_store);
    connect(m_tree, &QTreeView::clicked, this, [this] { listSpotsOfRegion(); });

    m_grid = new SpotGrid;
    m_grid->setQuery(&m_spotList.query());
    connect(m_grid, &SpotGrid::cellClicked, this, [this] { showSpotSummary(); });
    connect(m_grid, &SpotGrid::rightPressed, this, &SpotsPage::showSpotMenu);
    connect(m_grid, &SpotGrid::deleteRowRequested, this, &SpotsPage::deleteSpotWithoutAsking);
    connect(m_grid, &SpotGrid::addTimeSortRequested, this, &SpotsPage::sortSpotsByAddTime);

    auto *gridArea = new QWidget;
    auto *gridColumn = new QVBoxLayout(gridArea);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    m_findBar = new GridFindBar(m_grid, gridArea);
    gridColumn->addWidget(m_grid, 1);
    gridColumn->addWidget(m_findBar);

    addWidget(m_tree);
    addWidget(gridArea);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setChildrenCollapsible(false);
    setSizes({177, 1000});
    m_tree->setMinimumWidth(60);
    buildMenu();
}

SpotsPage::~SpotsPage() = default;

void SpotsPage::buildMenu()
{
    m_spotMenu = new QMenu(this);
    m_spotMenu->setObjectName(QStringLiteral("spotMenu"));
    m_addSpotAction = m_spotMenu->addAction(QStringLiteral("添加"), this, &SpotsPage::addSpot);
    m_addSpotAction->setObjectName(QStringLiteral("addSpotAction"));
    m_modifySpotAction = m_spotMenu->addAction(QStringLiteral("修改"), this, &SpotsPage::modifySpot);
    m_modifySpotAction->setObjectName(QStringLiteral("modifySpotAction"));
    m_copyAddressAction = m_spotMenu->addAction(QStringLiteral("复制"), this, &SpotsPage::copySpotAddress);
    m_copyAddressAction->setObjectName(QStringLiteral("copyAddressAction"));
    m_spotMenu->addSeparator();
    m_deleteSpotAction = m_spotMenu->addAction(QStringLiteral("删除"), this, &SpotsPage::deleteSpot);
    m_deleteSpotAction->setObjectName(QStringLiteral("deleteSpotAction"));
    m_spotMenu->addSeparator();
    m_exportAction = m_spotMenu->addAction(QStringLiteral("导出…"), this, &SpotsPage::exportList);
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    m_exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_exportAction->setShortcutContext(Qt::WindowShortcut);
    m_backUpAction = m_spotMenu->addAction(QStringLiteral("备份数据库…"), this, &SpotsPage::backUpDirectory);
    m_backUpAction->setObjectName(QStringLiteral("backUpAction"));
    m_backUpAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_backUpAction->setShortcutContext(Qt::WindowShortcut);
}

void SpotsPage::setConnection(Connection *connection)
{
    m_store.setConnection(connection);
    m_spotList.setConnection(connection);
    m_regionList.setConnection(connection);
}

void SpotsPage::loadLists()
{
    m_grid->setSortMarker(Qt::AscendingOrder);
    m_grid->setFont(designFont(9));
    m_spotList.openFirstList();
    m_listTitle = QStringLiteral("钓场资源");
    emit statusChanged(QStringLiteral("准备就绪。"));
    m_regionList.load();
    m_tree->openTree();
}

void SpotsPage::addSpot()
{
    CommandGuard::run([this] {
        SpotEditor editor(SpotEditor::Mode::Add, m_store, window());
        editor.setRegionText(m_tree->focusedRegionText());
        editor.setAfterSave([this] { m_spotList.refresh(); });
        editor.exec();
    });
}

void SpotsPage::modifySpot()
{
    CommandGuard::run([this] {
        SpotEditor editor(SpotEditor::Mode::Modify, m_store, window());
        const QString id = m_spotList.currentSpotId();
        editor.setSpot(id, m_store.spotForEditing(id));
        editor.setAfterSave([this] { m_spotList.refresh(); });
        editor.exec();
    });
}

void SpotsPage::deleteSpot()
{
    CommandGuard::run([this] {
        const QString question = QStringLiteral("数据删除后不能恢复。\r\n\r\n确定删除“%1”吗？")
                                     .arg(ShownText::bounded(m_spotList.currentName()));
        if (MessageBox::confirm(window(), question) != MessageBox::Ok)
            return;
        if (!m_store.deleteSpot(m_spotList.currentSpotId()))
            MessageBox::information(window(), kSpotGone);
        m_spotList.refresh();
    });
}

void SpotsPage::deleteSpotWithoutAsking()
{
    CommandGuard::run([this] {
        if (!m_spotList.isOpen() || m_spotList.isEmpty())
            return;
        const int row = m_spotList.currentRow();
        if (!m_store.deleteSpotAtOnce(m_spotList.current(QStringLiteral("id"))))
            MessageBox::information(window(), kSpotGone);
        // The list loses the row; the one that followed it becomes current.
        m_spotList.reopenAtRow(row);
    });
}

void SpotsPage::showFirstSpot()
{
    CommandGuard::run([this] { m_spotList.first(); });
}

void SpotsPage::showLastSpot()
{
    CommandGuard::run([this] { m_spotList.last(); });
}

void SpotsPage::searchSpots(const QString &text)
{
    CommandGuard::run([&] {
        m_spotList.search(text);
        m_listTitle = QStringLiteral("查询 ") + text;
    });
}

void SpotsPage::listSpotsOfRegion()
{
    CommandGuard::run([this] {
        if (!m_tree->hasFocusedRegion())
            return;
        const QString name = m_tree->focusedRegionText();
        const int level = m_tree->focusedRegionLevel();
        // A top-level region shows every spot; a region with regions under it
        // shows the spots whose managing body names it; any other its own.
        if (level == 0)
            m_spotList.listAll();
        else if (m_tree->focusedRegionHasChildren())
            m_spotList.listByManagingBody(name);
        else
            m_spotList.listByRegion(m_regionList.currentId());
        m_listTitle = name;
        emit statusChanged(QStringLiteral("当前共收录%1 %2 处垂钓水域。 ").arg(name).arg(m_spotList.count()));
    });
}

void SpotsPage::copySpotAddress()
{
    CommandGuard::run([this] {
        // The whole address is copied, however long: cutting it would lose text.
        QGuiApplication::clipboard()->setText(m_spotList.current(QStringLiteral("address")));
    });
}

void SpotsPage::showSpotSummary()
{
    CommandGuard::run([this] {
        if (m_spotList.isEmpty())
            return;
        emit statusChanged(m_spotList.current(QStringLiteral("reservoir")) + QLatin1Char(' ')
                           + m_spotList.current(QStringLiteral("bz")));
    });
}

void SpotsPage::showSpotMenu()
{
    if (!m_spotList.isOpen() || m_spotList.isEmpty())
        return;
    m_spotMenu->popup(QCursor::pos());
}

void SpotsPage::sortSpotsByAddTime(bool descending)
{
    CommandGuard::run([&] { m_spotList.sortByAddTime(descending); });
}

QString SpotsPage::askForTarget(const QString &caption, const QString &fileName, const QString &filter)
{
    if (m_lastFolder.isEmpty())
        m_lastFolder = QDir::currentPath(); // the data folder
    QFileDialog dialog(window(), caption, QDir(m_lastFolder).filePath(fileName), filter);
    dialog.setObjectName(QStringLiteral("targetDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString target = dialog.selectedFiles().constFirst();
    if (QFileInfo(target).suffix().isEmpty() && filter.contains(QLatin1String("*.xlsx"))
        && dialog.selectedNameFilter().contains(QLatin1String("*.xlsx")))
        target += QStringLiteral(".xlsx");
    m_lastFolder = QFileInfo(target).absolutePath();
    if (QFileInfo::exists(target)
        && MessageBox::confirm(window(), QStringLiteral("“%1”已存在，要替换它吗？")
                                             .arg(ShownText::bounded(QFileInfo(target).fileName())))
            != MessageBox::Ok)
        return {};
    return target;
}

void SpotsPage::exportList()
{
    CommandGuard::run([this] {
        const QString target = askForTarget(QStringLiteral("导出"), SpotExport::sheetName(m_listTitle) + QStringLiteral(".xlsx"),
                                            QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
        if (target.isEmpty())
            return;
        const int rows = SpotExport::write(m_spotList.query(), target, m_listTitle);
        emit statusChanged(QStringLiteral("已将 %1 处钓场导出到 %2").arg(rows).arg(QDir::toNativeSeparators(target)));
    });
}

void SpotsPage::backUpDirectory()
{
    CommandGuard::run([this] {
        const QString target = askForTarget(QStringLiteral("备份数据库"), DirectoryBackup::defaultFileName(Clock::today()),
                                            QStringLiteral("钓场数据库 (*.db)"));
        if (target.isEmpty())
            return;
        Connection *connection = m_spotList.query().connection();
        if (!connection)
            return;
        const int spots = DirectoryBackup::copyTo(*connection, target, Settings::databaseKey());
        emit statusChanged(QStringLiteral("已备份 %1 处钓场到 %2").arg(spots).arg(QDir::toNativeSeparators(target)));
    });
}
