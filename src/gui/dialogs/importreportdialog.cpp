/*
 * Shows the result of a finished import as a summary line and a table of groups, and saves the
 * same report as CSV on request. The constructor fills the widgets once from the report and keeps
 * its own copy, which saveTo() later turns into the file. saveReport() asks for a target and hands
 * it to saveTo(), which words a failure through saveProblem().
 */
#include "gui/dialogs/importreportdialog.h"

#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Why a file could not be saved, from the kind of the failure: Qt's own
// words (English) go to the log only.
QString saveProblem(const QFileDevice &file)
{
    qWarning().noquote() << "Saving the import report failed:" << file.errorString();
    static const std::map<QFileDevice::FileError, const char16_t *> kWhy = {
        {QFileDevice::OpenError, u"无法在这里新建文件（文件夹不存在，或没有写入权限）"},
        {QFileDevice::PermissionsError, u"没有写入这个位置的权限"},
        {QFileDevice::ResourceError, u"磁盘空间或系统资源不足"},
        {QFileDevice::RenameError, u"无法替换原有的同名文件（没有权限，或文件正被占用）"},
    };
    // Kinds of failure not in the table get the general wording about writing.
    const auto why = kWhy.find(file.error());
    return QString::fromUtf16(why != kWhy.end() ? why->second : u"写入时出错（磁盘可能已满）");
}

} // namespace

ImportReportDialog::ImportReportDialog(const ImportReport &report, const QString &fileName, QWidget *parent)
    : QDialog(parent), m_report(report), m_fileName(fileName)
{
    setObjectName(QStringLiteral("importReport"));
    setWindowTitle(QStringLiteral("导入报告"));
    auto *layout = new QVBoxLayout(this);

    // Both values go into one arg() call, so a file name that itself contains “%2” is not filled
    // in a second time.
    summaryLabel = new QLabel(QStringLiteral("已从“%1”导入：%2。")
                                  .arg(ShownText::bounded(QFileInfo(fileName).fileName()), report.summary()));
    // A file name may look like markup; plain text shows it as it is.
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLabel->setWordWrap(true);
    layout->addWidget(summaryLabel);

    const QList<QStringList> table = report.table();
    // The first row of table() holds the headings, so a table of 4 rows gives 3 rows here. front()
    // needs that heading row even when there are no groups.
    groupTable = new QTableWidget(int(table.size()) - 1, int(table.front().size()));
    groupTable->setObjectName(QStringLiteral("reportGroups"));
    groupTable->setHorizontalHeaderLabels(table.front());
    groupTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupTable->verticalHeader()->hide();
    groupTable->horizontalHeader()->setStretchLastSection(true);
    for (int r = 1; r < table.size(); ++r) {
        for (int c = 0; c < table[r].size(); ++c) {
            auto *item = new QTableWidgetItem(ShownText::bounded(table[r][c]));
            // The cell's text is bounded, while the tooltip is made from the full text.
            item->setToolTip(ShownText::plainToolTip(table[r][c]));
            groupTable->setItem(r - 1, c, item);
        }
    }
    groupTable->resizeColumnsToContents();
    layout->addWidget(groupTable, 1);

    auto *buttons = new QDialogButtonBox;
    // The action role does not close the dialog, so the report can be saved and still be read or
    // saved again.
    saveButton = buttons->addButton(QStringLiteral("保存报告…"), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("saveReportButton"));
    closeButton = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::AcceptRole);
    connect(saveButton, &QPushButton::clicked, this, &ImportReportDialog::saveReport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(720, 400);
}

void ImportReportDialog::saveReport()
{
    const QFileInfo source(m_fileName);
    // The suggestion lies beside the imported file and drops just its last suffix:
    // “spots.north.xlsx” gives “spots.north-导入报告.csv”.
    QFileDialog dialog(this, QStringLiteral("保存报告"),
                       source.dir().filePath(source.completeBaseName() + QStringLiteral("-导入报告.csv")),
                       QStringLiteral("CSV 文件 (*.csv)"));
    dialog.setObjectName(QStringLiteral("reportTargetDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveTo(dialog.selectedFiles().constFirst());
}

bool ImportReportDialog::saveTo(const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). When an earlier
    // step fails, the file is discarded on return and an existing report at that path keeps its
    // content.
    QSaveFile file(path);
    // The steps stop at the first failure, so file.error() still describes that one when
    // saveProblem() reads it. write() gives -1 on failure, and an empty report with 0 bytes is no
    // failure.
    if (file.open(QIODevice::WriteOnly) && file.write(m_report.toCsv()) >= 0 && file.commit())
        return true;
    MessageBox::critical(this, QStringLiteral("无法保存报告“%1”：%2。")
                                   .arg(ShownText::bounded(QDir::toNativeSeparators(path)), saveProblem(file)));
    return false;
}
