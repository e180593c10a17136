/*
 * Makes the actions on spots and carries out adding, modifying, deleting, copying, exporting,
 * importing and backing up inside CommandGuard. A change that was written is pushed onto the undo
 * history, and the list is then read again through ShownSpots or a signal tells others of it.
 * Longer work leaves this call: deleting several spots goes to the background writer, while
 * copying, exporting and backing up each run as a Job, whose work uses values copied beforehand
 * and whose finishing step reports to the window. Exports and back-ups share startWrite().
 */
#include "gui/main/spotcommands.h"

#include "core/changes/binchange.h"
#include "core/changes/importchanges.h"
#include "core/changes/spotchanges.h"
#include "core/database/connection.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotlist.h"
#include "core/jobs/job.h"
#include "core/settings/clock.h"
#include "core/settings/settings.h"
#include "core/transfer/chosenrows.h"
#include "core/text/excerpt.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/spotexport.h"
#include "core/directory/spotcolumns.h"
#include "core/transfer/tabtext.h"
#include "core/transfer/workbooktext.h"
#include "gui/commandguard.h"
#include "gui/dialogs/importdialog.h"
#include "gui/dialogs/importreportdialog.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/backgroundwrite.h"
#include "gui/main/gridfindbar.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/main/targetchooser.h"
#include "gui/main/undohistory.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace {
const QString kSpotGone = QStringLiteral("该钓场已不存在，可能已被他人删除。");
// What an export may write.
const QList<TargetChooser::FileType> kSpreadsheets{{QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral(".xlsx")},
                                                   {QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral(".csv")}};
// The list on show may also go out as waypoints, its positioned spots alone.
const QList<TargetChooser::FileType> kSpreadsheetsAndWaypoints =
    kSpreadsheets
    + QList<TargetChooser::FileType>{
        {QStringLiteral("GPX 航点文件，用于 GPS 和鱼探 (*.gpx)"), QStringLiteral(".gpx")},
        {QStringLiteral("KML 文件，用于地图程序 (*.kml)"), QStringLiteral(".kml")}};
} // namespace

// The actions come first, since both the grid's keys and the menu are put together from their
// pointers. makeAction() gives each a window-wide shortcut, and the loop further down narrows it
// for the keys that belong to the grid.
SpotCommands::SpotCommands(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    m_add = makeAction(QStringLiteral("添加"), "addSpotAction", [this] { addSpot(); }, {Qt::CTRL | Qt::Key_N},
                       QStringLiteral("添加新的钓场"));
    m_modify = makeAction(QStringLiteral("修改"), "modifySpotAction", [this] { modifySpot(); },
                          {Qt::Key_Enter, Qt::Key_Return}, QStringLiteral("修改所选钓场"));
    m_copyAddress = makeAction(QStringLiteral("复制"), "copyAddressAction", [this] { copySpotAddress(); });
    m_copyRows = makeAction(QStringLiteral("复制所选行"), "copyRowsAction", [this] { copyChosenRows(); },
                            {QKeySequence::Copy}, QStringLiteral("把所选的钓场连同列标题复制为表格，可粘贴到电子表格中"));
    m_selectAll = makeAction(QStringLiteral("全选"), "selectAllAction", [this] { m_parts.grid->selectAll(); },
                             {QKeySequence::SelectAll});
    m_remove = makeAction(QStringLiteral("删除"), "deleteSpotAction", [this] { deleteSpot(); }, {Qt::Key_Delete},
                          QStringLiteral("删除所选钓场"));
    m_removeAtOnce = makeAction(QStringLiteral("立即删除"), "deleteAtOnceAction",
                                       [this] { deleteSpotAtOnce(); }, {Qt::CTRL | Qt::Key_Delete});
    m_export = makeAction(QStringLiteral("导出…"), "exportAction", [this] { exportShownList(); },
                          {Qt::CTRL | Qt::Key_E});
    m_exportChosen = makeAction(QStringLiteral("导出所选…"), "exportChosenAction", [this] { exportChosenRows(); },
                                {Qt::CTRL | Qt::SHIFT | Qt::Key_E});
    m_import = makeAction(QStringLiteral("导入…"), "importAction", [this] { importSpots(); }, {Qt::CTRL | Qt::Key_I});
    m_backUp = makeAction(QStringLiteral("备份数据库…"), "backUpAction", [this] { backUpDirectory(); },
                          {Qt::CTRL | Qt::Key_B});
    // Made with no step, so triggering it runs nothing in this class; it is only given its place
    // in the menu here.
    m_changeKey = makeAction(QStringLiteral("修改密钥…"), "changeKeyAction", {});
    m_first = makeAction(QStringLiteral("首条"), "firstSpotAction", [this] { m_parts.spots->showFirst(); },
                         {Qt::CTRL | Qt::Key_Home});
    m_last = makeAction(QStringLiteral("末条"), "lastSpotAction", [this] { m_parts.spots->showLast(); },
                        {Qt::CTRL | Qt::Key_End});
    m_find = makeAction(QStringLiteral("查找…"), "findAction", [this] { m_parts.findBar->openBar(); },
                               {QKeySequence::Find});

    // Keys of the grid alone: Enter opens the current spot (as a double
    // click does), Delete deletes it after asking, Ctrl+Delete at once.
    const QList<QAction *> gridKeys{m_modify, m_remove, m_first, m_last, m_removeAtOnce, m_find, m_copyRows, m_selectAll};
    // A widget shortcut fires only while a widget holding the action has the focus, so Delete or
    // Enter pressed in another field does not reach these commands. It depends on the addActions()
    // call that follows: without it there is no widget to listen for the keys.
    for (QAction *action : gridKeys)
        action->setShortcutContext(Qt::WidgetShortcut);
    m_parts.grid->addActions(gridKeys);
    connect(m_parts.grid, &SpotGrid::openRequested, m_modify, &QAction::trigger);

    // The menu belongs to the grid and is deleted with it; the actions in it stay owned by this
    // object.
    m_menu = new QMenu(m_parts.grid);
    m_menu->setObjectName(QStringLiteral("spotMenu"));
    m_menu->addActions({m_add, m_modify, m_copyAddress, m_copyRows});
    m_menu->addSeparator();
    m_menu->addAction(m_remove);
    m_menu->addSeparator();
    m_menu->addActions({m_export, m_exportChosen, m_import, m_backUp, m_changeKey});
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
    // An empty step is not connected, because calling an empty std::function throws
    // std::bad_function_call.
    if (step)
        connect(action, &QAction::triggered, this, step);
    return action;
}

void SpotCommands::addSpot()
{
    CommandGuard::run([this] {
        // The check can end the command, so it comes before the editor opens and before anything
        // is typed.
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
        // The step is handed over before exec() and refers to the local editor, so it must not be
        // kept beyond this function. It is also where the undo entry is made and spotAdded goes
        // out, not after exec() returns.
        editor.setAfterSave([this, &editor] {
            // The spot is read back from the file, so the undo entry holds the row as it was
            // stored. If it is not found, no entry is pushed, yet spotAdded is still emitted.
            if (const std::optional<SpotRow> added =
                    DirectoryRows(*m_parts.session->connection()).readSpot(editor.addedSpotId()))
                m_parts.undo->push(QStringLiteral("添加钓场“%1”").arg(excerpt(added->fields.name, 60)),
                                   std::make_shared<SpotAdded>(*added));
            emit spotAdded(editor.addedRegionId(), editor.addedSpotId());
        });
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
        // The key is taken once, before the editor opens. The undo entry and the refresh both use
        // this copy, so they name the spot that was edited even if another row has become current
        // by then.
        const QString id = m_parts.grid->currentText(SpotList::kIdColumn);
        editor.setSpot(id, m_parts.session->store().spotForEditing(id));
        editor.setAfterSave([this, id, &editor] {
            m_parts.undo->push(QStringLiteral("修改钓场“%1”").arg(excerpt(editor.saved().fields.name, 60)),
                               std::make_shared<SpotModified>(id, editor.savedOver(), editor.saved()));
            // The refresh looks for the key, so the spot stays current even when its new values
            // move it elsewhere in the order. If the list no longer holds it, row 0 becomes
            // current.
            m_parts.spots->refresh(id);
        });
        editor.exec();
    });
}

void SpotCommands::deleteSpot()
{
    deleteChosen(true);
}

void SpotCommands::deleteSpotAtOnce()
{
    deleteChosen(false);
}

// Several spots go to the background writer, while a single one is moved to the bin within this
// call and the list read again here. Both ways hand their result to the same step, so the undo
// entry and the message about spots already gone come out alike. Without asking, an empty choice
// ends the command.
void SpotCommands::deleteChosen(bool ask)
{
    CommandGuard::run([&] {
        const ChosenRows chosen = m_parts.grid->chosenRows();
        const qint64 count = chosen.count();
        // An empty choice is marked by -1, since constFirst() must not be called on an empty list.
        const int firstRow = chosen.ranges.isEmpty() ? -1 : chosen.ranges.constFirst().first;
        SpotListModel *model = m_parts.grid->spotModel();
        const QString name = model->text(firstRow, SpotList::kNameColumn);
        if (ask) {
            const QString question =
                count > 1 ? QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除所选的 %1 处钓场吗？").arg(count)
                                : QStringLiteral("删除后可在回收站中恢复。\r\n\r\n确定删除“%1”吗？").arg(ShownText::bounded(name));
            if (MessageBox::confirm(m_parts.window, question) != MessageBox::Ok)
                return;
        } else if (count == 0) {
            return;
        }
        // The keys are copied out of the model before anything is written. From here on the delete
        // goes by key, so the background work needs neither the model nor row numbers, which shift
        // when a list is read again.
        QList<BinItem> spots;
        spots.reserve(count);
        chosen.forEachRow([&](int row) {
            spots.append(BinItem::ofSpot(model->text(row, SpotList::kIdColumn)));
            return true;
        });
        if (spots.isEmpty())
            spots.append(BinItem::ofSpot({})); // asked about an empty list: there is nothing to delete
        // The undo entry takes the spots that were moved, not those asked for. When 5 are chosen
        // and 2 are already gone, moved holds 3 and left is 2: the entry speaks of 3 and the
        // message of 2. When none was moved, nothing is pushed and the message is kSpotGone.
        const auto deleted = [this, name](const BinMove &move) {
            if (!move.moved.isEmpty())
                m_parts.undo->push(move.moved.size() > 1 ? QStringLiteral("删除 %1 处钓场").arg(move.moved.size())
                                                         : QStringLiteral("删除钓场“%1”").arg(excerpt(name, 60)),
                                   std::make_shared<BinChange>(move.moved, true));
            if (move.outcome.left > 0)
                MessageBox::information(m_parts.window,
                                        move.moved.isEmpty() ? kSpotGone
                                                             : QStringLiteral("其中 %1 处钓场已不存在，可能已被他人删除。")
                                                                   .arg(move.outcome.left));
        };
        if (spots.size() > 1) {
            // Many rows: in the background; the lists are read again after it.
            m_parts.background->run<BinMove>(
                QStringLiteral("正在删除……"),
                [spots](DirectoryStore &store) {
                    // This uses the store handed to it, not the session's, and its own copy of the
                    // keys, because deleteChosen() does not wait for it.
                    return RecycleBin(store).moveIn(spots, false, QDateTime::currentDateTimeUtc());
                },
                deleted);
            return;
        }
        // The single delete writes through the session's own store, so the file is checked right
        // before the write, after the question has been answered, however long that took.
        if (!m_parts.session->checkFile())
            return;
        // After a confirmed delete, refresh() looks for a key that is gone, so row 0 becomes
        // current. Deleted at once, the row number counts instead: with row 4 gone, the former row
        // 5 is now row 4 and becomes current, or the last row does when the list ends before it.
        deleted(RecycleBin(m_parts.session->store()).moveIn(spots, false, QDateTime::currentDateTimeUtc()));
        // The list is read again. Deleted at once, the row goes from under
        // the keys: the one that followed it becomes current.
        if (ask)
            m_parts.spots->refresh(spots.constFirst().spotId);
        else
            m_parts.spots->refresh({}, std::max(firstRow, 0));
    });
}

void SpotCommands::copySpotAddress()
{
    CommandGuard::run([this] {
        // The whole address is copied, however long: cutting it would lose text.
        QGuiApplication::clipboard()->setText(m_parts.grid->currentText(SpotList::kAddressColumn));
    });
}

void SpotCommands::copyChosenRows()
{
    CommandGuard::run([this] {
        const ChosenRows chosen = m_parts.grid->chosenRows();
        if (chosen.ranges.isEmpty())
            return;
        // In the grid's order of columns, as the user has arranged them.
        QList<TabText::Column> columns;
        const QHeaderView *header = m_parts.grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            // logicalIndex() turns a place on screen into the column's fixed number, by which
            // kSpotColumns and field() go. If column 3 was dragged to the front, visual 0 gives 3,
            // and its title and cells come first in the table. Hidden columns are left out.
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column))
                columns.append({QString::fromUtf16(kSpotColumns[column].title), SpotListModel::field(column)});
        }
        auto *job = new Job(QStringLiteral("正在复制……"), Job::FileUse::InMemory, this);
        // The outcomes are connected before run(), so that none can be missed.
        connect(job, &Job::failed, [this](const QString &message) { MessageBox::critical(m_parts.window, message); });
        connect(job, &Job::cancelled, [this] { m_parts.setStatus(QStringLiteral("已取消复制，剪贴板没有改动。")); });
        const qint64 rows = chosen.count();
        job->run(
            [chosen, columns](const Job::Control &control) {
                // The callback both reports and answers whether to go on: returning false is how a
                // cancel reaches table().
                return TabText::table(chosen, columns, [&](qint64 done) {
                    control.report(QStringLiteral("正在复制…… 已复制 %1 处").arg(done));
                    return !control.isCancelled();
                });
            },
            [this, rows](const QString &text) {
                // The clipboard is written here, once the whole text exists, and not by the work,
                // which only builds it. A copy that is cancelled halfway therefore leaves the
                // clipboard's former content in place.
                QGuiApplication::clipboard()->setText(text);
                m_parts.setStatus(QStringLiteral("已复制 %1 处钓场，可以粘贴到电子表格中。").arg(rows));
            });
    });
}

void SpotCommands::exportChosenRows()
{
    CommandGuard::run([this] {
        // The rows chosen now, whatever the list does while the user picks a file.
        const ChosenRows chosen = m_parts.grid->chosenRows();
        if (chosen.ranges.isEmpty())
            return;
        const QString baseName = WorkbookText::sheetName(m_parts.spots->title()) + QStringLiteral("-所选");
        const QString target = TargetChooser::ask(m_parts.window, m_parts.session->connection(),
                                                  QStringLiteral("导出所选"), baseName, kSpreadsheets);
        // This goes to startWrite() directly, because writeTo() would take the grid's choice
        // afresh, and that may have changed while the file was being picked.
        if (!target.isEmpty())
            startWrite(Transfer::ExportChosen, target, chosen);
    });
}

void SpotCommands::exportShownList()
{
    CommandGuard::run([this] {
        const QString target =
            TargetChooser::ask(m_parts.window, m_parts.session->connection(), QStringLiteral("导出"),
                               WorkbookText::sheetName(m_parts.spots->title()), kSpreadsheetsAndWaypoints);
        // Unlike the chosen rows, the list is not fixed before the chooser opens: startWrite()
        // takes its request once the target is known.
        if (!target.isEmpty())
            writeTo(Transfer::Export, target);
    });
}

// For callers that have only a target: the chosen rows are taken from the grid now. Other
// transfers pass an empty ChosenRows, which startWrite() does not look at.
void SpotCommands::writeTo(Transfer what, const QString &target)
{
    startWrite(what, target, what == Transfer::ExportChosen ? m_parts.grid->chosenRows() : ChosenRows{});
}

// Runs exports and back-ups alike as one Job. The settings, request, title and rows are copied
// before it starts, because the work goes on after this returns, and by then the session may have
// let go of its connection or another list may be on show.
void SpotCommands::startWrite(Transfer what, const QString &target, const ChosenRows &chosen)
{
    CommandGuard::run([&] {
        Connection *connection = m_parts.session->connection();
        // There is no connection while the session does not hold the file; the command then ends
        // without a message.
        if (!connection)
            return;
        ConnectionSettings settings = connection->settings();
        // Set on a copy of the settings, so the session's own connection is not affected. The job
        // only reads the directory through it; what it writes is the target.
        settings.readOnly = true;
        const bool backUp = what == Transfer::BackUp;
        // A back-up of a directory on a server is a file like the program's
        // own, keyed as the program opens its file.
        if (settings.isServer())
            settings.key = Settings::databaseKey();
        // This is the request of the list on its way, if there is one, else of the list on show.
        // The job reads it anew, so an export does not depend on how many rows have reached the
        // grid.
        const ListRequest list = m_parts.spots->request();
        const QString title = m_parts.spots->title();
        // Either reads the file on a connection of its own.
        auto *job = new Job(backUp ? QStringLiteral("正在备份数据库……") : QStringLiteral("正在导出……"),
                            Job::FileUse::Reads, this);
        connect(job, &Job::failed, [this](const QString &message) { MessageBox::critical(m_parts.window, message); });
        if (!backUp)
            connect(job, &Job::cancelled, [this] { m_parts.setStatus(QStringLiteral("导出已取消，没有写入文件。")); });
        // Everything is captured by value. The target and the chosen rows came in as references to
        // the caller's objects, which may be gone while the work is still running.
        job->run(
            [=](const Job::Control &control) {
                // The reader is local to the work, so it goes away with it, whether the work ends
                // by finishing, by a cancel or by an exception.
                Connection reader(settings);
                // A back-up is given no progress callback, so this check is how a cancel reaches
                // it. An export is also asked through progress as it writes.
                reader.setStopCheck([&] { return control.isCancelled(); });
                // The back-up's count is put into the result type of an export, so that one
                // finishing step serves both.
                if (backUp)
                    return SpotExport::Result{DirectoryBackup::copyTo(reader, target), {}, 0};
                const SpotExport::Progress progress = [&](int rows) {
                    control.report(QStringLiteral("正在导出…… 已写 %1 处").arg(rows));
                    return !control.isCancelled();
                };
                if (what == Transfer::ExportChosen)
                    return SpotExport::writeRows(reader, chosen, target, title, progress);
                return SpotExport::write(reader, list, target, title, progress);
            },
            [this, what, target](const SpotExport::Result &result) {
                const QString shown = QDir::toNativeSeparators(target);
                const QString done = what == Transfer::BackUp       ? QStringLiteral("已备份 %1 处钓场到 %2")
                                     : what == Transfer::ExportChosen ? QStringLiteral("已将所选的 %1 处钓场导出到 %2")
                                                                      : QStringLiteral("已将 %1 处钓场导出到 %2");
                // The path goes in last: put in earlier, a file name containing a marker such as
                // %2 would have it filled by the next arg() call.
                m_parts.setStatus(done.arg(result.spots).arg(shown));
                if (const QString notice = result.notice(); !notice.isEmpty())
                    MessageBox::information(m_parts.window, notice);
            });
    });
}

void SpotCommands::importSpots()
{
    CommandGuard::run([this] {
        const QString source = TargetChooser::askSource(
            m_parts.window, QStringLiteral("导入"),
            QStringLiteral("表格或 GPS 文件 (*.xlsx *.csv *.gpx);;Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv);;"
                           "GPX 航点文件 (*.gpx)"));
        if (!source.isEmpty())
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
        // Records whether the dialog got as far as writing. Once importWriting() has gone out, a
        // dialog that is not accepted must be followed by importUndone(), so that whatever was
        // stopped for the write can go on. A dialog closed before that has stopped nothing, and no
        // signal is sent.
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
        // An import that changed nothing leaves no entry, so the history gets no step that would
        // undo nothing.
        if (const std::shared_ptr<ImportChanges> changes = preview.changes(); changes && !changes->isEmpty())
            m_parts.undo->push(QStringLiteral("导入“%1”").arg(excerpt(QFileInfo(source).fileName(), 60)), changes);
        // Both texts go into a single arg() call, which fills them in together. With two calls in
        // a row, a %2 in the file name would be replaced by the summary.
        m_parts.setStatus(QStringLiteral("已从 %1 导入：%2")
                              .arg(QDir::toNativeSeparators(source), report.summary()));
        // This goes out before the report opens, because exec() returns only once the report is
        // closed, and listeners should not wait for that.
        emit imported(report.onlyRegion());
        ImportReportDialog(report, source, m_parts.window).exec();
    });
}

void SpotCommands::backUpDirectory()
{
    CommandGuard::run([this] {
        const QString name = DirectoryBackup::defaultFileName(Clock::today());
        // completeBaseName() takes off the last suffix alone, so other dots in the name stay:
        // "a.2.db" gives "a.2". The suffix is handed over with the file type instead.
        const QString target = TargetChooser::ask(m_parts.window, m_parts.session->connection(), QStringLiteral("备份数据库"), QFileInfo(name).completeBaseName(),
                                            {{QStringLiteral("钓场数据库 (*.db)"), QStringLiteral(".db")}});
        if (!target.isEmpty())
            writeTo(Transfer::BackUp, target);
    });
}
