#include "gui/main/spotcommands.h"

#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "core/jobs/job.h"
#include "core/settings/clock.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/spotexport.h"
#include "core/transfer/targetfolder.h"
#include "core/transfer/transfertarget.h"
#include "core/transfer/workbooktext.h"
#include "gui/commandguard.h"
#include "gui/dialogs/importdialog.h"
#include "gui/dialogs/importreportdialog.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace {
const QString kSpotGone = QStringLiteral("该钓场已不存在，可能已被他人删除。");
} // namespace

SpotCommands::SpotCommands(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    m_add = makeAction(QStringLiteral("添加"), "addSpotAction", [this] { addSpot(); }, {Qt::CTRL | Qt::Key_N},
                       QStringLiteral("添加新的钓场"));
    m_modify = makeAction(QStringLiteral("修改"), "modifySpotAction", [this] { modifySpot(); },
                          {Qt::Key_Enter, Qt::Key_Return}, QStringLiteral("修改所选钓场"));
    m_copyAddress = makeAction(QStringLiteral("复制"), "copyAddressAction", [this] { copySpotAddress(); });
    m_remove = makeAction(QStringLiteral("删除"), "deleteSpotAction", [this] { deleteSpot(); }, {Qt::Key_Delete},
                          QStringLiteral("删除所选钓场"));
    QAction *removeAtOnce = makeAction(QStringLiteral("立即删除"), "deleteAtOnceAction",
                                       [this] { deleteSpotAtOnce(); }, {Qt::CTRL | Qt::Key_Delete});
    m_export = makeAction(QStringLiteral("导出…"), "exportAction", [this] { exportShownList(); },
                          {Qt::CTRL | Qt::Key_E});
    m_import = makeAction(QStringLiteral("导入…"), "importAction", [this] { importSpots(); }, {Qt::CTRL | Qt::Key_I});
    m_backUp = makeAction(QStringLiteral("备份数据库…"), "backUpAction", [this] { backUpDirectory(); },
                          {Qt::CTRL | Qt::Key_B});
    m_changeKey = makeAction(QStringLiteral("修改密钥…"), "changeKeyAction", {});
    m_first = makeAction(QStringLiteral("首条"), "firstSpotAction", [this] { m_parts.spots->showFirst(); },
                         {Qt::CTRL | Qt::Key_Home});
    m_last = makeAction(QStringLiteral("末条"), "lastSpotAction", [this] { m_parts.spots->showLast(); },
                        {Qt::CTRL | Qt::Key_End});
    QAction *find = makeAction(QStringLiteral("查找…"), "findAction", [this] { m_parts.findBar->openBar(); },
                               {QKeySequence::Find});

    // Keys of the grid alone: Enter opens the current spot (as a double
    // click does), Delete deletes it after asking, Ctrl+Delete at once.
    const QList<QAction *> gridKeys{m_modify, m_remove, m_first, m_last, removeAtOnce, find};
    for (QAction *action : gridKeys)
        action->setShortcutContext(Qt::WidgetShortcut);
    m_parts.grid->addActions(gridKeys);
    connect(m_parts.grid, &SpotGrid::openRequested, m_modify, &QAction::trigger);

    m_menu = new QMenu(m_parts.grid);
    m_menu->setObjectName(QStringLiteral("spotMenu"));
    m_menu->addActions({m_add, m_modify, m_copyAddress});
    m_menu->addSeparator();
    m_menu->addAction(m_remove);
    m_menu->addSeparator();
    m_menu->addActions({m_export, m_import, m_backUp, m_changeKey});
    // The grid's menu acts on a spot: an empty grid has none.
    connect(m_parts.grid, &SpotGrid::menuRequested, this, [this](const QPoint &where) {
        if (m_parts.grid->spotModel()->rowCount() > 0)
            m_menu->popup(where);
    });
}

QAction *SpotCommands::makeAction(const QString &text, const char *name, const std::function<void()> &step,
                                  const QList<QKeySequence> &keys, const QString &tip)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(tip);
    action->setShortcuts(keys);
    action->setIconVisibleInMenu(false);
    // The menu item names its keys, whatever the desktop's habit.
    action->setShortcutVisibleInContextMenu(true);
    action->setShortcutContext(Qt::WindowShortcut);
    if (step)
        connect(action, &QAction::triggered, this, step);
    return action;
}

void SpotCommands::addSpot()
{
    CommandGuard::run([this] {
        if (!m_parts.session->checkFile())
            return;
        // Every spot lies in a region: an empty directory needs one first.
        if (!m_parts.session->store().hasRegions()) {
            MessageBox::information(m_parts.window,
                                    QStringLiteral("还没有任何区域，钓场要放在区域之下。请先在左侧区域列表中单击右键，"
                                                   "选择“添加区域”，再添加钓场。"));
            return;
        }
        SpotEditor editor(SpotEditor::Mode::Add, *m_parts.session, m_parts.window);
        const auto [regionId, regionName] = m_parts.regionForNewSpot();
        editor.startWithRegion(regionId, regionName);
        editor.setAfterSave([this, &editor] { emit spotAdded(editor.addedRegionId(), editor.addedSpotId()); });
        editor.exec();
        // The keys go on from the new row, wherever they were before.
        if (!editor.addedSpotId().isEmpty())
            m_parts.grid->setFocus();
    });
}

void SpotCommands::modifySpot()
{
    CommandGuard::run([this] {
        if (!m_parts.session->checkFile())
            return;
        SpotEditor editor(SpotEditor::Mode::Modify, *m_parts.session, m_parts.window);
        const QString id = m_parts.grid->currentText(SpotList::kIdColumn);
        editor.setSpot(id, m_parts.session->store().spotForEditing(id));
        editor.setAfterSave([this, id] { m_parts.spots->refresh(id); });
        editor.exec();
    });
}

void SpotCommands::deleteSpot()
{
    CommandGuard::run([this] {
        const QString question = QStringLiteral("数据删除后不能恢复。\r\n\r\n确定删除“%1”吗？")
                                     .arg(ShownText::bounded(m_parts.grid->currentText(SpotList::kNameColumn)));
        if (MessageBox::confirm(m_parts.window, question) != MessageBox::Ok)
            return;
        const QString id = m_parts.grid->currentText(SpotList::kIdColumn);
        if (!m_parts.session->checkFile())
            return;
        if (!m_parts.session->store().deleteSpot(id))
            MessageBox::information(m_parts.window, kSpotGone);
        m_parts.spots->refresh(id);
    });
}

void SpotCommands::deleteSpotAtOnce()
{
    CommandGuard::run([this] {
        const int row = m_parts.grid->currentRow();
        if (row < 0 || !m_parts.session->checkFile())
            return;
        if (!m_parts.session->store().deleteSpot(m_parts.grid->currentText(SpotList::kIdColumn)))
            MessageBox::information(m_parts.window, kSpotGone);
        // The list loses the row; the one that followed it becomes current.
        m_parts.spots->refresh({}, row);
    });
}

void SpotCommands::copySpotAddress()
{
    CommandGuard::run([this] {
        // The whole address is copied, however long: cutting it would lose text.
        QGuiApplication::clipboard()->setText(m_parts.grid->currentText(SpotList::kAddressColumn));
    });
}

QString SpotCommands::askForTarget(const QString &caption, const QString &baseName, const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types)
        filters.append(type.filter);
    const QString folder = TargetFolder::start(QDir::currentPath()); // never the data folder
    QFileDialog dialog(m_parts.window, caption, QDir(folder).filePath(baseName + types.constFirst().extension),
                       filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("targetDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // (When another type is chosen, the dialog itself changes the extension
    // of the name typed so far.)
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString target = dialog.selectedFiles().constFirst();
    // A name typed without the extension of any type offered gets the chosen one's.
    const auto hasExtension = [&](const FileType &type) { return target.endsWith(type.extension, Qt::CaseInsensitive); };
    if (std::none_of(types.begin(), types.end(), hasExtension))
        target += types.value(filters.indexOf(dialog.selectedNameFilter()), types.constFirst()).extension;
    TargetFolder::remember(QFileInfo(target).absolutePath());
    if (const Connection *connection = m_parts.session->connection();
        connection && TransferTarget::isSameFile(target, connection->settings().databasePath)) {
        MessageBox::information(m_parts.window, TransferTarget::directoryInUseRefusal(target));
        return {};
    }
    if (QFileInfo::exists(target)
        && MessageBox::confirm(m_parts.window, QStringLiteral("“%1”已存在，要替换它吗？")
                                                   .arg(ShownText::bounded(QFileInfo(target).fileName())))
            != MessageBox::Ok)
        return {};
    return target;
}

void SpotCommands::exportShownList()
{
    CommandGuard::run([this] {
        const QString target = askForTarget(QStringLiteral("导出"), WorkbookText::sheetName(m_parts.spots->title()),
                                            {{QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral(".xlsx")},
                                             {QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral(".csv")},
                                             {QStringLiteral("GPX 航点文件，用于 GPS 和鱼探 (*.gpx)"), QStringLiteral(".gpx")},
                                             {QStringLiteral("KML 文件，用于地图程序 (*.kml)"), QStringLiteral(".kml")}});
        if (!target.isEmpty())
            writeTo(Transfer::Export, target);
    });
}

void SpotCommands::writeTo(Transfer what, const QString &target)
{
    CommandGuard::run([&] {
        Connection *connection = m_parts.session->connection();
        if (!connection)
            return;
        ConnectionSettings settings = connection->settings();
        settings.readOnly = true;
        const bool backUp = what == Transfer::BackUp;
        const ListRequest list = m_parts.spots->request();
        const QString title = m_parts.spots->title();
        // Either reads the file on a connection of its own.
        auto *job = new Job(backUp ? QStringLiteral("正在备份数据库……") : QStringLiteral("正在导出……"),
                            Job::FileUse::Reads, this);
        connect(job, &Job::failed, [this](const QString &message) { MessageBox::critical(m_parts.window, message); });
        if (!backUp)
            connect(job, &Job::cancelled, [this] { m_parts.setStatus(QStringLiteral("导出已取消，没有写入文件。")); });
        job->run(
            [=](const Job::Control &control) {
                Connection reader(settings);
                reader.setStopCheck([&] { return control.isCancelled(); });
                if (backUp)
                    return SpotExport::Result{DirectoryBackup::copyTo(reader, target)};
                return SpotExport::write(reader, list, target, title, [&](int rows) {
                    control.report(QStringLiteral("正在导出…… 已写 %1 处").arg(rows));
                    return !control.isCancelled();
                });
            },
            [this, backUp, target](const SpotExport::Result &result) {
                const QString shown = QDir::toNativeSeparators(target);
                m_parts.setStatus(backUp ? QStringLiteral("已备份 %1 处钓场到 %2").arg(result.spots).arg(shown)
                                 : QStringLiteral("已将 %1 处钓场导出到 %2").arg(result.spots).arg(shown));
                if (const QString notice = result.notice(); !notice.isEmpty())
                    MessageBox::information(m_parts.window, notice);
            });
    });
}

void SpotCommands::importSpots()
{
    CommandGuard::run([this] {
        QFileDialog dialog(m_parts.window, QStringLiteral("导入"), TargetFolder::start(QDir::currentPath()),
                           QStringLiteral("表格或 GPS 文件 (*.xlsx *.csv *.gpx);;Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv);;"
                                          "GPX 航点文件 (*.gpx)"));
        dialog.setObjectName(QStringLiteral("sourceDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString source = dialog.selectedFiles().constFirst();
        TargetFolder::remember(QFileInfo(source).absolutePath());
        importFrom(source);
    });
}

void SpotCommands::importFrom(const QString &source)
{
    CommandGuard::run([&] {
        Connection *connection = m_parts.session->connection();
        if (!connection)
            return;
        ImportDialog preview(source, connection->settings(), m_parts.window);
        bool listsStopped = false;
        preview.setBeforeWrite([this, &listsStopped] {
            listsStopped = true;
            emit importWriting();
        });
        if (preview.exec() != QDialog::Accepted) {
            if (listsStopped)
                emit importUndone();
            return;
        }
        const ImportReport report = preview.report();
        m_parts.setStatus(QStringLiteral("已从 %1 导入：%2")
                              .arg(QDir::toNativeSeparators(source), report.summary()));
        emit imported(report.onlyRegion());
        ImportReportDialog(report, source, m_parts.window).exec();
    });
}

void SpotCommands::backUpDirectory()
{
    CommandGuard::run([this] {
        const QString name = DirectoryBackup::defaultFileName(Clock::today());
        const QString target = askForTarget(QStringLiteral("备份数据库"), QFileInfo(name).completeBaseName(),
                                            {{QStringLiteral("钓场数据库 (*.db)"), QStringLiteral(".db")}});
        if (!target.isEmpty())
            writeTo(Transfer::BackUp, target);
    });
}
