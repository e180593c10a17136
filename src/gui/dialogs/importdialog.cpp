/*
 * Shows what importing a file would do, row by row and in counts, and then writes it. A job reads
 * and checks the file and posts titles, rows and counts to the dialog as it goes. Another
 * encoding, column matching or fill-in is put into m_source and starts the reading again, while
 * the remaining choices only change how the rows already read are shown and counted. The import
 * button starts a writing job with copies of the source and the choices, and the dialog is
 * accepted when that job finishes. setState() decides at each step which controls can be used.
 */
#include "gui/dialogs/importdialog.h"

#include "core/import/importpreview.h"
#include "core/import/importwriter.h"
#include "core/jobs/job.h"
#include "gui/dialogs/columnmappingeditor.h"
#include "gui/dialogs/importfillins.h"
#include "gui/dialogs/importrowsmodel.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The bar moves in whole steps, so a fraction is shown in thousandths: 0.4567 becomes step 456.
constexpr int kProgressSteps = 1000;

// A workbook is a ZIP archive; anything else is read as CSV.
bool startsAsWorkbook(const QString &path)
{
    // The first four bytes decide, not the file's extension. A file that cannot be opened or is
    // shorter gives false. The answer is only used to show or hide the encoding box; the reading
    // job is not told of it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

// A box of choices, each with the value it stands for, after its label: both
// added to `row` in a widget of their own, which shows and hides them together.
QComboBox *addChoices(QHBoxLayout *row, const QString &label, const QString &name,
                      const QList<std::pair<QString, QVariant>> &choices)
{
    // Made without a parent, which it gets from the row's layout. Callers reach it as the box's
    // parentWidget() and hide that, so that no label is left standing alone.
    auto *pair = new QWidget;
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins({});
    auto *title = new QLabel(label);
    auto *box = new QComboBox;
    box->setObjectName(name);
    for (const auto &[text, value] : choices)
        box->addItem(text, value);
    title->setBuddy(box);
    layout->addWidget(title);
    layout->addWidget(box);
    row->addWidget(pair);
    return box;
}

} // namespace

ImportDialog::ImportDialog(const QString &path, const ConnectionSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    // The path and the widgets must be in place before readFile(), which copies m_source for its
    // job and writes to the labels and the bar at once.
    m_source.path = path;
    buildLayout(path, startsAsWorkbook(path));
    readFile();
}

void ImportDialog::buildLayout(const QString &path, bool isWorkbook)
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral("导入 - %1").arg(ShownText::bounded(QFileInfo(path).fileName())));
    auto *layout = new QVBoxLayout(this);

    countsLabel = new QLabel;
    countsLabel->setObjectName(QStringLiteral("importCounts"));
    layout->addWidget(countsLabel);

    auto *encodingRow = new QHBoxLayout;
    encodingBox = addChoices(encodingRow, QStringLiteral("文字编码："), QStringLiteral("encodingBox"), {});
    encodingBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    encodingBox->setMinimumContentsLength(12);
    // Auto is added first because onRead() renames entry 0 with the encoding that was found.
    for (TextEncoding e : {TextEncoding::Auto, TextEncoding::Utf8, TextEncoding::Gb18030})
        encodingBox->addItem(textEncodingName(e), int(e));
    encodingBox->parentWidget()->setVisible(!isWorkbook);
    encodingRow->addStretch(1);
    layout->addLayout(encodingRow);
    // activated comes only from the user's choice, so changes the dialog makes to the box itself
    // do not start another reading.
    connect(encodingBox, &QComboBox::activated, this, [this] {
        m_source.encoding = TextEncoding(encodingBox->currentData().toInt());
        // Other text, other titles: the matching is found again.
        m_source.mapping.reset();
        // Dropped together with the matching; onTitles() sets both again from the new reading.
        m_source.titleRow = 0;
        readFile();
    });

    layout->addWidget(new QLabel(QStringLiteral("各列对应的内容（可更改）：")));
    mappingEditor = new ColumnMappingEditor;
    layout->addWidget(mappingEditor);
    // The title row stays as it was found, so the next reading gets the user's matching together
    // with the row it belongs to.
    connect(mappingEditor, &ColumnMappingEditor::mappingChanged, this, [this](const ColumnMapping &mapping) {
        m_source.mapping = mapping;
        readFile();
    });

    rowsModel = new ImportRowsModel(this);
    rowsView = new QTableView;
    rowsView->setObjectName(QStringLiteral("importRows"));
    rowsView->setModel(rowsModel);
    rowsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowsView->verticalHeader()->hide();
    rowsView->horizontalHeader()->setDefaultSectionSize(110);
    rowsView->horizontalHeader()->resizeSection(ImportRowsModel::NumberColumn, 60);
    rowsView->horizontalHeader()->resizeSection(ImportRowsModel::StatusColumn, 80);
    rowsView->horizontalHeader()->resizeSection(ImportRowsModel::ResultColumn, 280);
    layout->addWidget(rowsView, 1);

    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("importStatus"));
    // Messages shown here can carry text from elsewhere. As plain text, a "<" in them is displayed
    // and not taken for markup.
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setWordWrap(true);
    layout->addWidget(statusLabel);
    progressBar = new QProgressBar;
    progressBar->setRange(0, kProgressSteps);
    layout->addWidget(progressBar);

    auto *choicesRow = new QHBoxLayout;
    updateDuplicatesCheck = new QCheckBox(QStringLiteral("用文件中的内容更新同名钓场（不选则跳过）"));
    updateDuplicatesCheck->setObjectName(QStringLiteral("updateDuplicatesCheck"));
    choicesRow->addWidget(updateDuplicatesCheck);
    choicesRow->addSpacing(24);
    missingRegionsBox = addChoices(choicesRow, QStringLiteral("区域不存在时："), QStringLiteral("missingRegionsBox"),
                                   {{QStringLiteral("按文件中的路径新建区域"), true}, {QStringLiteral("跳过这些行"), false}});
    choicesRow->addStretch(1);
    layout->addLayout(choicesRow);

    auto *moreChoicesRow = new QHBoxLayout;
    // The top level is entry 0, with an empty id, and stays there; fillBareRegionParents() puts
    // the regions after it.
    bareRegionParentBox = addChoices(moreChoicesRow, QStringLiteral("只写了名称的新区域建在："),
                                     QStringLiteral("bareRegionParentBox"), {{QStringLiteral("顶层"), QString()}});
    // Sized by a number of characters, so that a long region path does not widen the dialog.
    bareRegionParentBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bareRegionParentBox->setMinimumContentsLength(16);
    moreChoicesRow->addSpacing(24);
    unreadableDatesBox = addChoices(moreChoicesRow, QStringLiteral("加入时间无法识别时："), QStringLiteral("unreadableDatesBox"),
                                    {{QStringLiteral("按单元格原文保存"), true}, {QStringLiteral("跳过这些行"), false}});
    moreChoicesRow->addStretch(1);
    layout->addLayout(moreChoicesRow);
    fillIns = new ImportFillIns;
    layout->addWidget(fillIns);
    connect(fillIns, &ImportFillIns::changed, this, [this] {
        // They change how rows are checked: the file is checked again.
        m_source.fillIns = fillIns->fillIns();
        m_source.defaultRegionId = fillIns->defaultRegionId();
        readFile();
    });

    // These choices leave the checked rows as they are, so the file is not read again.
    const auto choicesChanged = [this] {
        rowsModel->setChoices(choices());
        showCounts();
    };
    // Connected after the boxes got their entries: the first entry added to an empty box changes
    // its index, and showCounts() would then use the import button before it is made.
    connect(updateDuplicatesCheck, &QCheckBox::toggled, this, choicesChanged);
    connect(missingRegionsBox, &QComboBox::currentIndexChanged, this, choicesChanged);
    connect(bareRegionParentBox, &QComboBox::currentIndexChanged, this, choicesChanged);
    connect(unreadableDatesBox, &QComboBox::currentIndexChanged, this, choicesChanged);

    auto *buttons = new QDialogButtonBox;
    importButton = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    importButton->setObjectName(QStringLiteral("importButton"));
    cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The click leads to startImport() and not to accept(), as the dialog may only be accepted
    // once everything is written.
    connect(importButton, &QPushButton::clicked, this, &ImportDialog::startImport);
    connect(cancelButton, &QPushButton::clicked, this, &ImportDialog::reject);
    layout->addWidget(buttons);
    resize(960, 600);
}

ImportChoices ImportDialog::choices() const
{
    ImportChoices c;
    c.updateDuplicates = updateDuplicatesCheck->isChecked();
    c.createMissingRegions = missingRegionsBox->currentData().toBool();
    c.keepUnreadableDates = unreadableDatesBox->currentData().toBool();
    c.bareRegionParent = bareRegionParentBox->currentData().toString();
    // The path is the text of the chosen entry. For the top level it stays empty like the id, so
    // that "顶层" is not passed on as a region's path.
    c.bareRegionParentPath = c.bareRegionParent.isEmpty() ? QString() : bareRegionParentBox->currentText();
    return c;
}

void ImportDialog::setState(State state)
{
    m_state = state;
    // The bar shows while a job is at work. The choices stay open during reading, where a change
    // starts it again or recounts, and are locked during writing, whose job already has its own
    // copies.
    const bool settled = state == State::Ready || state == State::Failed;
    const bool writing = state == State::Writing || state == State::Cancelling;
    for (QWidget *choice :
         std::initializer_list<QWidget *>{encodingBox, mappingEditor, updateDuplicatesCheck, missingRegionsBox,
                                          bareRegionParentBox, unreadableDatesBox, fillIns})
        choice->setEnabled(!writing);
    progressBar->setVisible(!settled);
    cancelButton->setEnabled(state != State::Cancelling);
    // After m_state is set, because the import button is enabled by it.
    showCounts();
}

void ImportDialog::showProgress(double fraction)
{
    // QProgressBar ignores a value outside its range, so an unclamped 1.01 would leave the bar
    // where it stood instead of filling it.
    progressBar->setValue(int(std::clamp(fraction, 0.0, 1.0) * kProgressSteps));
}

void ImportDialog::showCounts()
{
    const ImportCounts &c = m_counts;
    QString text = QStringLiteral("新增 %1　　相同（跳过或更新）%2　　无效 %3　　区域不存在 %4")
                       .arg(c.newSpots)
                       .arg(c.duplicates)
                       .arg(c.invalid)
                       .arg(c.missingRegion);
    if (c.notSpots > 0)
        text += QStringLiteral("　　不是钓场 %1").arg(c.notSpots);
    if (c.unreadableDates > 0)
        text += QStringLiteral("　　（其中加入时间无法识别 %1）").arg(c.unreadableDates);
    countsLabel->setText(text + QStringLiteral("　　共 %1 行").arg(c.total()));
    const ImportChoices chosen = choices();
    // The rows the import would write under the present choices. With 10 new, 4 duplicate and 3
    // lacking their region, that is 10 when both choices are off and 17 when both are on. At 0 the
    // import button stays off.
    const qint64 toWrite = c.newSpots + (chosen.updateDuplicates ? c.duplicates : 0)
                           + (chosen.createMissingRegions ? c.missingRegion : 0);
    importButton->setEnabled(m_state == State::Ready && toWrite > 0);
    // Asked only when rows need the answer.
    bareRegionParentBox->parentWidget()->setVisible(c.bareNewRegions > 0);
    unreadableDatesBox->parentWidget()->setVisible(c.unreadableDates > 0);
    fillIns->showFor(c);
}

// Starts the reading from the beginning with m_source as it is now. Rows and counts are emptied
// first, since the new job adds its rows to what the model holds.
void ImportDialog::readFile()
{
    m_counts = {};
    rowsModel->clear();
    rowsModel->setChoices(choices());
    statusLabel->setText(QStringLiteral("正在读取文件并检查各行……"));
    showProgress(0);
    setState(State::Reading);
    // The reading started before, if any, is dropped.
    delete m_job;
    m_job = new Job(QStringLiteral("正在读取导入的文件……"), Job::FileUse::Reads, this);
    m_job->setUnfinished(QStringLiteral("导入"));
    connect(m_job, &Job::failed, this, [this](const QString &message) {
        statusLabel->setText(message);
        setState(State::Failed);
    });
    // The job works on copies of the settings and the source, so m_source may change while it
    // runs. What touches the dialog goes through control.post() and is not done in the callbacks
    // themselves.
    m_job->run(
        [this, settings = m_settings, source = m_source](const Job::Control &control) {
            return ImportPreview::run(
                settings, source, {}, control.cancelFlag(),
                [&](const ColumnMapping &mapping, qint64 titleRow) {
                    // Captured by value, because the posted step may run after the objects behind
                    // the callback's references are gone.
                    control.post([=, this] { onTitles(mapping, titleRow); });
                },
                [&](const QList<ImportedRow> &rows, const ImportCounts &counts, double fraction) {
                    control.post([=, this] {
                        // The rows are the next batch and are added, while the counts are totals
                        // so far and replace the earlier ones.
                        rowsModel->append(rows);
                        m_counts = counts;
                        showCounts();
                        showProgress(fraction);
                    });
                });
        },
        [this](const ImportPreview::Summary &summary) { onRead(summary); });
}

// Called as soon as the titles are found and again when the reading ends. Storing both values lets
// a later reading, and the writing, use the matching shown in the editor. Showing it must not send
// mappingChanged, which would start the reading over.
void ImportDialog::onTitles(const ColumnMapping &mapping, qint64 titleRow)
{
    m_source.mapping = mapping;
    m_source.titleRow = titleRow;
    mappingEditor->setMapping(mapping);
}

void ImportDialog::onRead(const ImportPreview::Summary &summary)
{
    onTitles(summary.mapping, summary.titleRow);
    fillBareRegionParents(summary.regionPaths);
    fillIns->setRegionPaths(summary.regionPaths);
    QStringList notes;
    if (!summary.encodingDoubt.isEmpty())
        notes.append(summary.encodingDoubt + QStringLiteral("可在上面改选文字编码。"));
    // Waypoints have no title row, so their note explains the row numbers instead. For other
    // files, a title in row 3 with 120 rows counted gives "标题在第 3 行，以下 120 行已全部检查。".
    if (summary.waypoints)
        notes.append(m_counts.total() == 0 ? QStringLiteral("文件中没有航点。")
                                           : QStringLiteral("文件中的 %1 个航点已全部检查（行号即航点的序号）。")
                                                 .arg(m_counts.total()));
    else if (m_counts.total() == 0)
        notes.append(QStringLiteral("文件中标题行以下没有数据。"));
    else
        notes.append(QStringLiteral("标题在第 %1 行，以下 %2 行已全部检查。").arg(summary.titleRow).arg(m_counts.total()));
    if (!summary.leftOut.isEmpty())
        notes.append(summary.leftOut);
    // The model may list fewer rows than were counted; the note keeps the table from being taken
    // for the whole file.
    if (m_counts.total() > rowsModel->rowCount())
        notes.append(QStringLiteral("表中只列出前 %1 行，上面的计数包括全部各行。").arg(rowsModel->rowCount()));
    // A negative column means that none is matched to the region. The hint is left out once the
    // fill-ins name a region for such rows.
    if (summary.mapping.columnOf(ImportField::Region) < 0 && fillIns->defaultRegionId().isEmpty())
        notes.append(QStringLiteral("没有与“所属区域”对应的列：请在上面选择，或在下面选择这些行导入到哪个区域。"));
    // What "自动" found, beside it.
    if (m_source.encoding == TextEncoding::Auto)
        encodingBox->setItemText(0, summary.encoding == TextEncoding::Auto
                                        ? textEncodingName(TextEncoding::Auto)
                                        : QStringLiteral("自动（%1）").arg(textEncodingName(summary.encoding)));
    statusLabel->setText(notes.join(QLatin1Char(' ')));
    // Ready comes last, as it can enable the import button, and the region boxes have been filled
    // by then.
    setState(State::Ready);
}

void ImportDialog::fillBareRegionParents(const QList<std::pair<QString, QString>> &regionPaths)
{
    // Without any paths, the entries of an earlier reading and the choice among them stay.
    if (regionPaths.isEmpty())
        return;
    // Remembered by id and not by index, since the new list may be in another order. If the region
    // is no longer there, findData() gives -1 and the choice falls back to entry 0, the top level.
    const QString chosen = bareRegionParentBox->currentData().toString();
    // Removing and adding entries can change the current index and would recount each time. With
    // the signals held back, the model gets the choices once, at the end.
    const QSignalBlocker quiet(bareRegionParentBox);
    while (bareRegionParentBox->count() > 1)
        bareRegionParentBox->removeItem(1);
    for (const auto &[id, path] : regionPaths)
        bareRegionParentBox->addItem(path, id);
    bareRegionParentBox->setCurrentIndex(std::max(0, bareRegionParentBox->findData(chosen)));
    rowsModel->setChoices(choices());
}

void ImportDialog::startImport()
{
    // Holds for calls that do not come from the button as well: nothing is written before the
    // reading is done or when no row would be written.
    if (m_state != State::Ready || !importButton->isEnabled())
        return;
    // Runs while the state is still Ready, so if it throws, no job has been started and the dialog
    // can be used as before.
    if (m_beforeWrite)
        m_beforeWrite();
    statusLabel->setText(QStringLiteral("正在写入……"));
    showProgress(0);
    setState(State::Writing);
    m_job = new Job(QStringLiteral("正在导入……"), Job::FileUse::Writes, this);
    m_job->setUnfinished(QStringLiteral("导入"));
    connect(m_job, &Job::cancelled, this, [this] { onWriteEnded(QStringLiteral("已取消导入，未写入任何内容。")); });
    // The dialog is back to Ready before the message appears, so it is not left in the writing
    // state while the user reads it.
    connect(m_job, &Job::failed, this, [this](const QString &message) {
        onWriteEnded(QStringLiteral("导入失败，未写入任何内容。"));
        MessageBox::critical(this, message);
    });
    // Noted on the job's thread, read here once it is done.
    auto changes = std::make_shared<ImportChanges>();
    // Source and choices are copied at this moment. `changes` is shared by the work and the
    // finishing step, so it lives until both are done with it, and m_changes keeps it after that.
    m_job->run(
        [this, settings = m_settings, source = m_source, chosen = choices(), changes](const Job::Control &control) {
            return ImportWriter::write(
                settings, source, chosen, control.cancelFlag(),
                [&](qint64 rows, double fraction) {
                    control.post([=, this] {
                        statusLabel->setText(QStringLiteral("正在写入…… 已处理 %1 行").arg(rows));
                        showProgress(fraction);
                    });
                },
                changes.get());
        },
        [this, changes](const ImportReport &report) {
            // Report and changes are stored before accept(), so that whoever waits for the dialog
            // finds them. The state leaves Writing first too, as reject() would otherwise try to
            // cancel a job that has finished.
            m_report = report;
            m_changes = changes;
            m_state = State::Ready;
            accept();
        });
}

// The common end of a cancelled and a failed write. Rows, counts and choices are still there, so
// the user can change something and import again without another reading.
void ImportDialog::onWriteEnded(const QString &message)
{
    statusLabel->setText(message);
    setState(State::Ready);
}

void ImportDialog::reject()
{
    // Cancelling a write is only a request, and the dialog stays open until the job answers. Its
    // cancelled signal brings back Ready; should the job finish after all, the dialog is accepted.
    if (m_state == State::Writing) {
        m_job->cancel();
        statusLabel->setText(QStringLiteral("正在取消，撤销已写入的内容……"));
        setState(State::Cancelling);
        return;
    }
    // The cancel button is off by now, but Esc and the window's close button still come here and
    // must not close the dialog during the undoing.
    if (m_state == State::Cancelling)
        return;
    // No write is under way here, so a reading still at work can simply be dropped.
    delete m_job;
    QDialog::reject();
}
