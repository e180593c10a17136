/*
 * Lists the recycle bin in a table and carries out restoring, removing and emptying. Reads go
 * through m_list, whose finished signal hands the rows to the model; writes go through
 * m_parts.background, whose started and ended signals hold the list and then read it again. A
 * restore can take several passes: restore() moves what it can, askForPlace() asks where the rest
 * should go, and restore() runs again for those, until finishRestore() puts all that came back on
 * the undo history as one step.
 */
#include "gui/dialogs/recyclebindialog.h"

#include "core/changes/binchange.h"
#include "core/directory/directorysession.h"
#include "core/settings/settings.h"
#include "core/text/excerpt.h"
#include "gui/commandguard.h"
#include "gui/designfont.h"
#include "gui/dialogs/binentriesmodel.h"
#include "gui/dialogs/regionchoicedialog.h"
#include "gui/main/backgroundwrite.h"
#include "gui/main/undohistory.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

RecycleBinDialog::RecycleBinDialog(Parts parts, QWidget *parent)
    : QDialog(parent), m_parts(parts),
      m_list(parts.session, this, [](int rows) { return QStringLiteral("正在读取回收站…… 已读 %1 项").arg(rows); })
{
    setObjectName(QStringLiteral("recycleBinDialog"));
    setWindowTitle(QStringLiteral("回收站"));
    setFont(windowFont());
    resize(680, 420);

    // 0 stands for no time limit, so the note then leaves out the sentence about clearing old
    // entries.
    const int days = Settings::recycleBinDays();
    noteLabel = new QLabel(days == 0 ? QStringLiteral("删除的钓场和区域放在这里，可以恢复到原来的位置。")
                                     : QStringLiteral("删除的钓场和区域放在这里，可以恢复到原来的位置；"
                                                      "删除超过 %1 天的会被彻底清除。")
                                           .arg(days),
                           this);
    noteLabel->setWordWrap(true);
    entries = new BinEntriesModel(this);
    entriesView = new QTableView(this);
    entriesView->setObjectName(QStringLiteral("binEntries"));
    entriesView->setAccessibleName(QStringLiteral("回收站中的内容"));
    entriesView->setModel(entries);
    entriesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entriesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    entriesView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    entriesView->setWordWrap(false);
    entriesView->verticalHeader()->hide();
    // Fixed rows are not measured by their contents, which keeps a long list cheap to lay out;
    // with word wrap off, one line is enough.
    entriesView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    entriesView->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[column, width] : {std::pair(BinEntriesModel::Name, 180), std::pair(BinEntriesModel::Kind, 50),
                                       std::pair(BinEntriesModel::Place, 250)})
        entriesView->setColumnWidth(column, width);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("binStatus"));
    statusLabel->setTextFormat(Qt::PlainText);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter in the table could then
        // press one of them, such as 恢复.
        b->setAutoDefault(false);
        return b;
    };
    restoreButton = button(QStringLiteral("恢复"), "restoreButton");
    removeButton = button(QStringLiteral("彻底删除"), "removeButton");
    emptyButton = button(QStringLiteral("清空回收站"), "emptyButton");
    closeButton = button(QStringLiteral("关闭"), "closeButton");
    restoreButton->setToolTip(QStringLiteral("把所选内容放回原来的区域"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {restoreButton, removeButton, emptyButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *column = new QVBoxLayout(this);
    column->addWidget(noteLabel);
    column->addWidget(entriesView, 1);
    column->addWidget(statusLabel);
    column->addLayout(buttons);

    connect(restoreButton, &QPushButton::clicked, this, &RecycleBinDialog::restoreSelected);
    connect(removeButton, &QPushButton::clicked, this, &RecycleBinDialog::removeSelected);
    connect(emptyButton, &QPushButton::clicked, this, &RecycleBinDialog::emptyBin);
    // reject is virtual, so this runs the override below and its check for a running write,
    // although it names QDialog.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(entriesView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecycleBinDialog::updateButtons);
    // The rows go to the model before updateButtons runs, because 清空回收站 is enabled by the model's
    // row count.
    connect(&m_list, &ShownList::finished, this, [this](int rows) {
        entries->showRows(m_list.takeShownRows());
        say(rows == 0 ? QStringLiteral("回收站是空的。") : QStringLiteral("共 %1 项。").arg(rows));
        updateButtons();
    });
    // While the bin is written, its list waits and is read again after.
    connect(m_parts.background, &BackgroundWrite::started, this, [this] {
        m_list.hold();
        updateButtons();
    });
    // Runs after each background write, so the table follows what a restore, a removal or an
    // emptying changed.
    connect(m_parts.background, &BackgroundWrite::ended, this, [this] {
        m_list.release();
        readEntries();
    });
    // The first read comes last, when the handlers that take its result are connected.
    readEntries();
}

// Esc and the window's close button come through here as well as 关闭; when the call is ignored, the
// dialog stays open.
void RecycleBinDialog::reject()
{
    // Not while its own write runs: what it restores is still to be put on
    // the undo history.
    if (!m_parts.background->isRunning())
        QDialog::reject();
}

void RecycleBinDialog::say(const QString &text)
{
    statusLabel->setText(text);
}

// Has to be called whenever one of its inputs changes: the selection, the rows or the state of the
// background write. Emptying needs rows but no selection; the other two need a selection.
void RecycleBinDialog::updateButtons()
{
    const bool free = !m_parts.background->isRunning();
    const bool chosen = entriesView->selectionModel()->hasSelection();
    restoreButton->setEnabled(free && chosen);
    removeButton->setEnabled(free && chosen);
    emptyButton->setEnabled(free && entries->rowCount() > 0);
}

void RecycleBinDialog::readEntries()
{
    CommandGuard::run([this] {
        // Nothing was ever deleted: there is no bin to read.
        if (!RecycleBin(m_parts.session->store()).exists()) {
            // No load is started on this path, so the finished handler will not run: the table is
            // cleared, and the status and buttons are set, right here.
            entries->showRows(RowSet());
            say(QStringLiteral("回收站是空的。"));
            updateButtons();
            return;
        }
        say(QStringLiteral("正在读取……"));
        ShownList::List list;
        list.request = RecycleBin::contents();
        list.title = windowTitle();
        // Only starts the read. The model keeps its former rows until the finished handler
        // replaces them.
        m_list.load(std::move(list));
    });
}

// Gives the selected entries in table order, each once, whatever order the user selected them in.
// Rows are looked up in the model as it is now, so the result has to be taken before a write leads
// to a new read.
QList<BinItem> RecycleBinDialog::selectedEntries() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : entriesView->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    // Ranges come in selection order and may share rows, and unique() drops only neighbours, hence
    // the sort first. Ranges 4–5, 1–2 and 2–2 give 4, 5, 1, 2, 2, then 1, 2, 2, 4, 5, and finally
    // 1, 2, 4, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<BinItem> chosen;
    for (int row : std::as_const(rows))
        chosen.append(entries->entry(row));
    return chosen;
}

void RecycleBinDialog::restoreSelected()
{
    CommandGuard::run([this] {
        const QList<BinItem> chosen = selectedEntries();
        // The button is disabled without a selection, but the slot is public and can be called
        // without one.
        if (chosen.isEmpty())
            return;
        // One entry is named in the undo history.
        m_restoredName =
            chosen.size() == 1 ? entries->name(entriesView->selectionModel()->selectedRows().value(0).row()) : QString();
        // The first pass starts with no places chosen, nothing restored and nothing left behind.
        restore(chosen, {}, {}, {});
    });
}

// Runs one pass in the background and decides in its completion callback whether another follows.
// With 5 entries chosen, of which 3 move and 2 have lost their region, the user is asked for a
// place and the second pass gets only those 2; if both move, finishRestore() sees all 5. The
// lambdas hold copies because this call returns before the write is done.
void RecycleBinDialog::restore(const QList<BinItem> &chosen, const BinTargets &targets, QList<BinItem> restored,
                               ChangeOutcome left)
{
    m_parts.background->run<BinMove>(
        QStringLiteral("正在恢复……"),
        [chosen, targets](DirectoryStore &store) { return RecycleBin(store).restore(chosen, targets); },
        [this, targets, restored, left](const BinMove &move) mutable {
            restored += move.moved;
            left.add({0, move.outcome.left, move.outcome.why});
            // The captured targets are const even in a mutable lambda, since they come from a
            // const reference; askForPlace() fills in this copy. Places given earlier stay in it
            // for the later passes.
            BinTargets next = targets;
            // When no place is asked for, or the user cancels, the passes end here, and what came
            // back before is still reported and can be undone.
            if (!move.homeless.isEmpty() && askForPlace(move, next))
                return restore(move.homeless, next, restored, left);
            finishRestore(restored, left);
        });
}

// Asks one question at most per call, and each kind of place is asked for at most once per
// restore, which limits a restore to three passes. With 2 regions and 3 spots homeless, it first
// asks for a parent for the regions; if 1 spot is still homeless after the second pass, it asks
// for a region for that one.
bool RecycleBinDialog::askForPlace(const BinMove &move, BinTargets &targets)
{
    const auto count = [&](BinItem::Kind kind) {
        return std::count_if(move.homeless.begin(), move.homeless.end(),
                             [kind](const BinItem &entry) { return entry.kind == kind; });
    };
    // Regions first: the spots that were in them may find them then.
    const qsizetype regions = count(BinItem::Kind::Region);
    const qsizetype spots = count(BinItem::Kind::Spot);
    // What counts is whether a parent was given, not whether its key is empty: an empty key is the
    // answer for the top of the tree and must not lead to the same question again.
    const bool forRegions = regions > 0 && !targets.regionParent;
    if (!forRegions && (spots == 0 || targets.spotRegion))
        return false;
    const QString question =
        forRegions ? QStringLiteral("%1 个区域原来的上级区域已不存在。请选择要把它们放在哪个区域之下（不填则放在顶层）：")
                         .arg(regions)
                   : QStringLiteral("%1 处钓场原来所在的区域已不存在。请选择要把它们恢复到哪个区域：").arg(spots);
    // The regions are read from the store for each question, so those restored by the pass before
    // can be chosen. forRegions also serves as topAllowed: a region may go to the top, while a
    // spot needs a region.
    RegionChoiceDialog ask(question, m_parts.session->store().regionRows(), forRegions, this);
    if (ask.exec() != QDialog::Accepted)
        return false;
    (forRegions ? targets.regionParent : targets.spotRegion) = ask.chosen();
    return true;
}

// Both parts can apply to one restore: some entries came back and others did not. If nothing came
// back, no undo step is made.
void RecycleBinDialog::finishRestore(const QList<BinItem> &restored, const ChangeOutcome &left)
{
    if (!restored.isEmpty()) {
        const bool spot = restored.constFirst().kind == BinItem::Kind::Spot;
        // The name is used only when a single entry was chosen. If 3 were chosen and 1 came back,
        // m_restoredName is empty and the step is described by its count, 1.
        const QString text =
            restored.size() > 1 || m_restoredName.isEmpty()
                ? QStringLiteral("从回收站恢复 %1 项").arg(restored.size())
                : QStringLiteral("恢复%1“%2”")
                      .arg(spot ? QStringLiteral("钓场") : QStringLiteral("区域"), excerpt(m_restoredName, 60));
        m_parts.undo->push(text, std::make_shared<BinChange>(restored, false));
        say(QStringLiteral("已恢复 %1 项。").arg(restored.size()));
    }
    if (left.left > 0)
        MessageBox::information(this, QStringLiteral("有 %1 项未能恢复：%2。")
                                          .arg(left.left)
                                          .arg(UndoHistory::reasonText(left.why)));
}

// Takes the entries before asking, so the write removes exactly those the question was about.
// Nothing goes on the undo history, which is why it asks first.
void RecycleBinDialog::removeSelected()
{
    CommandGuard::run([this] {
        const QList<BinItem> chosen = selectedEntries();
        if (chosen.isEmpty())
            return;
        // Used only for the question about a single entry, where the first selected row is that
        // entry's row.
        const int row = entriesView->selectionModel()->selectedRows().value(0).row();
        const QString question =
            chosen.size() > 1
                ? QStringLiteral("确定彻底删除所选的 %1 项吗？彻底删除后不能恢复。").arg(chosen.size())
                : QStringLiteral("确定彻底删除“%1”吗？彻底删除后不能恢复。").arg(ShownText::bounded(entries->name(row)));
        if (MessageBox::confirm(this, question) != MessageBox::Ok)
            return;
        m_parts.background->run<qint64>(
            QStringLiteral("正在彻底删除……"),
            [chosen](DirectoryStore &store) { return RecycleBin(store).remove(chosen); },
            [this](qint64 removed) { say(QStringLiteral("已彻底删除 %1 项。").arg(removed)); });
    });
}

void RecycleBinDialog::emptyBin()
{
    CommandGuard::run([this] {
        if (MessageBox::confirm(this, QStringLiteral("确定清空回收站吗？其中的 %1 项将被彻底删除，不能恢复。")
                                          .arg(entries->rowCount()))
            != MessageBox::Ok)
            return;
        // The write is given no entries: it empties the bin in the store, while the number in the
        // question is that of the rows listed in the table.
        m_parts.background->run<qint64>(
            QStringLiteral("正在清空回收站……"), [](DirectoryStore &store) { return RecycleBin(store).empty(); },
            [this](qint64) { say(QStringLiteral("回收站已清空。")); });
    });
}
