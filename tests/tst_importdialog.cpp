// The import on the real widgets: the preview dialog's counts, a change of
// the matching and of the encoding, writing and cancelling, the report and
// its CSV, and the window afterwards.

#include "core/database/databaseerror.h"
#include "core/jobs/job.h"
#include "core/import/importpreview.h"
#include "gui/dialogs/columnmappingeditor.h"
#include "gui/dialogs/importdialog.h"
#include "gui/dialogs/importreportdialog.h"
#include "gui/dialogs/importrowsmodel.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/importfiles.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Builds the exact text the counts label must show, so a test passes four figures in the order
// added, same, invalid, missing and the row total is worked out here. For example, counts(0, 1, 1,
// 2) ends in 共 4 行. The comparison is by whole string, so a change of wording or of the wide
// spaces in the dialog has to be made here too.
QString counts(qint64 added, qint64 same, qint64 invalid, qint64 missing)
{
    return QStringLiteral("新增 %1　　相同（跳过或更新）%2　　无效 %3　　区域不存在 %4　　共 %5 行")
        .arg(added)
        .arg(same)
        .arg(invalid)
        .arg(missing)
        .arg(added + same + invalid + missing);
}

// Runs the event loop until reading or writing is over, for 20 seconds at most. Ready and Failed
// both count as settled, so a test that cares which one it got must look at state() itself. The
// wait ends at once if the state already fits, so after a change it is of use only if the dialog
// has left Ready by then.
[[nodiscard]] bool settled(ImportDialog &dialog)
{
    return QTest::qWaitFor([&] {
        return dialog.state() == ImportDialog::State::Ready || dialog.state() == ImportDialog::State::Failed;
    }, 20000);
}

// Two new spots in new regions, one of the same name as 汤逊湖, one without
// an address.
const QByteArray kSpots = QStringLiteral(
                              "水域名称,钓场规模,鱼情,具体地址,所属区域,管理单位\r\n"
                              "新湖,大,优,某路1号,湖北省/武汉市/新洲区,某局\r\n"
                              "北湖,中,差,某路2号,湖北省/武汉市/新洲区,\r\n"
                              "汤逊湖,中,差,新址,湖北省/武汉市/江夏区,\r\n"
                              "无址湖,中,差,,湖北省/武汉市/江夏区,\r\n")
                              .toUtf8();

} // namespace

// Each slot is a test of its own with a fresh Fixture, and with its files in a temporary folder
// where it needs any. Locals go in reverse order of declaration, so keep the fixture first: the
// dialog or window that uses it is then destroyed before it. The fixture starts with 5 rows in
// fish and 9 in qy, which the tests that write to the database count from.
class TestImportDialog : public TenkaroTest {
    Q_OBJECT
private slots:
    void theMenuOffersImportAfterExport()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QAction *import = w.commands()->importAction();
        QCOMPARE(import->text(), QStringLiteral("导入…"));
        QCOMPARE(import->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        // The places are compared relative to the export action, so entries added above it do no
        // harm. A separator is an action as well and would shift the index if one came between.
        const QList<QAction *> items = w.commands()->menu()->actions();
        // After the two exports: all of the list, and the rows chosen in it.
        QCOMPARE(items.indexOf(import), items.indexOf(w.commands()->exportAction()) + 2);
        QCOMPARE(items.indexOf(w.commands()->exportChosenAction()), items.indexOf(w.commands()->exportAction()) + 1);
        // Ctrl+I works wherever the focus is in the window.
        QVERIFY(w->actions().contains(import));
    }

    // A column whose title matches nothing is given its field by hand; the
    // file is read again and the counts follow.
    void changingTheMatchingReadsAgain()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        QByteArray renamed = kSpots;
        // The title stands only once in the sample, in its first line, so the data rows stay as
        // they were and just column 0 loses its match.
        renamed.replace(QStringLiteral("水域名称").toUtf8(), QStringLiteral("叫法").toUtf8());
        writeFile(path, renamed);
        ImportDialog dialog(path, settingsOf(fixture));
        dialog.show();
        QVERIFY(settled(dialog));
        // Without a name no row can be used, and that outweighs the region: the two rows whose
        // region is missing count as invalid here, not as missing.
        QCOMPARE(dialog.countsLabel->text(), counts(0, 0, 4, 0));
        QVERIFY(!dialog.importButton->isEnabled());
        QCOMPARE(dialog.rowsModel->rowCount(), 4);
        QCOMPARE(dialog.rowsModel->data(dialog.rowsModel->index(0, ImportRowsModel::ResultColumn)).toString(),
                 QStringLiteral("跳过：垂钓水域名称不能为空，请重新填写。"));

        QComboBox *box = dialog.mappingEditor->boxForColumn(0);
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("不导入"));
        box->setCurrentIndex(box->findText(QStringLiteral("水域名称")));
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the test emits it by hand.
        emit box->activated(box->currentIndex());
        QVERIFY(settled(dialog));
        // Now 新湖 and 北湖 lack their region 新洲区 (2), 汤逊湖 is there already (1), and 无址湖 has no
        // address (1). Nothing counts as new, since a row whose region must first be made is
        // counted under the missing regions.
        QCOMPARE(dialog.countsLabel->text(), counts(0, 1, 1, 2));
        QVERIFY(dialog.importButton->isEnabled()); // new regions are created unless the user says no
        QCOMPARE(dialog.rowsModel->data(dialog.rowsModel->index(0, ImportRowsModel::ResultColumn)).toString(),
                 QStringLiteral("将新建区域“新洲区”"));

        // Choices change what the rows will do, not what they are.
        dialog.missingRegionsBox->setCurrentIndex(1);
        // With new regions refused and duplicates skipped, none of the four rows would be written,
        // so there is nothing to import. Both choices act at once on the rows already read, hence
        // no wait here.
        QVERIFY(!dialog.importButton->isEnabled());
        dialog.updateDuplicatesCheck->setChecked(true);
        QVERIFY(dialog.importButton->isEnabled());
        // Row 2 is 汤逊湖. The text lists the fields whose value would change, each with the old and
        // the new one.
        QCOMPARE(dialog.rowsModel->data(dialog.rowsModel->index(2, ImportRowsModel::ResultColumn)).toString(),
                 QStringLiteral("将更新：钓场规模“大”→“中”；具体地址“湖北省武汉市江夏区汤逊湖”→“新址”；鱼情“优”→“差”"));
        QCOMPARE(dialog.countsLabel->text(), counts(0, 1, 1, 2));
    }

    void theEncodingCanBeChosen()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, toGb18030(kSpots));
        ImportDialog dialog(path, settingsOf(fixture));
        dialog.show();
        QVERIFY(settled(dialog));
        QVERIFY(dialog.encodingBox->isVisible());
        // The first entry names the encoding that was found, so this also checks the detection.
        QCOMPARE(dialog.encodingBox->itemText(0), QStringLiteral("自动（GB18030）"));
        QCOMPARE(dialog.countsLabel->text(), counts(0, 1, 1, 2));

        dialog.encodingBox->setCurrentIndex(dialog.encodingBox->findText(QStringLiteral("UTF-8")));
        emit dialog.encodingBox->activated(dialog.encodingBox->currentIndex());
        QVERIFY(settled(dialog));
        // Read as UTF-8 the titles match nothing, the rows hold nothing usable.
        QCOMPARE(dialog.countsLabel->text(), counts(0, 0, 4, 0));

        // Choosing the right encoding by name must bring back the same counts as the automatic
        // reading did, with nothing left over from the wrong one.
        dialog.encodingBox->setCurrentIndex(dialog.encodingBox->findText(QStringLiteral("GB18030")));
        emit dialog.encodingBox->activated(dialog.encodingBox->currentIndex());
        QVERIFY(settled(dialog));
        QCOMPARE(dialog.countsLabel->text(), counts(0, 1, 1, 2));
        QCOMPARE(dialog.rowsModel->data(dialog.rowsModel->index(0, ImportRowsModel::FirstFieldColumn)).toString(),
                 QStringLiteral("新湖"));
    }

    // Rows that need an answer bring their question: where a region named
    // without a path is made, and what becomes of a date that is none. The
    // rows say what each answer does, and writing follows it.
    void questionsOnlyWhenRowsNeedThem()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString plainPath = files.filePath("plain.csv");
        writeFile(plainPath, kSpots);
        {
            // The sample gives each region with its full path and has no 加入时间 column, so neither
            // question has a row to ask about. The block ends this dialog before the next one
            // opens.
            ImportDialog plain(plainPath, settingsOf(fixture));
            plain.show();
            QVERIFY(settled(plain));
            QVERIFY(!plain.bareRegionParentBox->isVisible());
            QVERIFY(!plain.unreadableDatesBox->isVisible());
        }
        const QString path = files.filePath("spots.csv");
        // Both rows name 新区 without a path. They differ in the date: 去年 cannot be read as one,
        // 2025年5月9日 can, so one row raises both questions and the other only the first.
        writeFile(path, QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域,加入时间\r\n新湖,大,优,某路,新区,去年\r\n"
                                       "北湖,大,优,某路,新区,2025年5月9日\r\n")
                            .toUtf8());
        ImportDialog dialog(path, settingsOf(fixture));
        dialog.show();
        QVERIFY(settled(dialog));
        QVERIFY(dialog.bareRegionParentBox->isVisible());
        QVERIFY(dialog.unreadableDatesBox->isVisible());
        QVERIFY(dialog.countsLabel->text().contains(QStringLiteral("（其中加入时间无法识别 1）")));
        // Reads the model afresh at each call, so the same row can be asked before and after an
        // answer is changed.
        const auto result = [&](int row) {
            return dialog.rowsModel->data(dialog.rowsModel->index(row, ImportRowsModel::ResultColumn)).toString();
        };
        // These are the answers before anything is chosen: the region is made at the top level,
        // and a date that cannot be read is kept as the text of its cell.
        QCOMPARE(result(0), QStringLiteral("将在顶层新建区域“新区”（加入时间不是可识别的日期，按单元格原文保存。）"));
        QCOMPARE(result(1), QStringLiteral("将在顶层新建区域“新区”"));
        dialog.bareRegionParentBox->setCurrentIndex(dialog.bareRegionParentBox->findText(QStringLiteral("湖北省/武汉市")));
        QCOMPARE(result(1), QStringLiteral("将在“湖北省/武汉市”下新建区域“新区”"));
        dialog.unreadableDatesBox->setCurrentIndex(1);
        // Once its date makes the row be skipped, the text no longer speaks of a region: a row
        // that is not written makes none.
        QCOMPARE(result(0), QStringLiteral("跳过：加入时间不是可识别的日期（选择了跳过）。"));

        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        // A finished import closes the dialog by itself, and its report can still be read
        // afterwards.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000));
        QCOMPARE(dialog.report().summary(), QStringLiteral("新增 1 处，更新 0 处，跳过 1 处；新建区域 1 个"));
        // The fixture's own rows have ids up to 5, so the condition leaves only what was imported.
        // The date is stored as 2025-5-9, without leading zeros, and the pid of 2 shows that 新区
        // was made under the chosen 湖北省/武汉市.
        QCOMPARE(fixture.column("select reservoir || '|' || add_time || '|' || qy || '|' || pid from fish join qy "
                                "on qy.id = fish.qyid where fish.id > 5"),
                 QStringLiteral("北湖|2025-5-9|新区|2"));
    }

    // One Latin-1 byte in a UTF-8 file: read as UTF-8 all the same, and the
    // dialog says that the reading is not clean.
    void aStrayByteIsReadAsUtf8AndSaidSo()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        QByteArray bytes = kSpots;
        // In UTF-8 the byte E9 opens a sequence of three bytes, but a comma follows, which cannot
        // continue it. So exactly one byte is invalid, and the comma still ends the field.
        bytes.replace(QStringLiteral("某路1号").toUtf8(), QStringLiteral("某路1号").toUtf8() + "\xE9");
        writeFile(path, bytes);
        ImportDialog dialog(path, settingsOf(fixture));
        dialog.show();
        QVERIFY(settled(dialog));
        QCOMPARE(dialog.encodingBox->itemText(0), QStringLiteral("自动（UTF-8）"));
        // The same counts as for the clean sample: the bad byte costs neither its row nor the
        // columns after it.
        QCOMPARE(dialog.countsLabel->text(), counts(0, 1, 1, 2));
        QVERIFY2(dialog.statusLabel->text().startsWith(
                     QStringLiteral("文字编码不能确定：按 UTF-8 读取时，文件开头部分有 1 个字节无效")),
                 qPrintable(dialog.statusLabel->text()));

        // A clean file says nothing of it.
        writeFile(path, kSpots);
        // Index 0 is the automatic choice. Choosing it again makes the dialog read the same path
        // once more, now with the clean contents.
        emit dialog.encodingBox->activated(0);
        QVERIFY(settled(dialog));
        QVERIFY2(!dialog.statusLabel->text().contains(QStringLiteral("文字编码")), qPrintable(dialog.statusLabel->text()));
    }

    void aBrokenFileSaysWhy()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("broken.xlsx");
        // The first four bytes are those a ZIP archive begins with, and the rest is filler. The
        // file thus looks like a workbook by its name and its start, but cannot be opened as one.
        writeFile(path, QByteArray("PK\x03\x04", 4) + QByteArray(2048, '\x01'));
        ImportDialog dialog(path, settingsOf(fixture));
        dialog.show();
        QVERIFY(settled(dialog));
        // settled() would have accepted Ready too, so the failure is checked on its own.
        QCOMPARE(dialog.state(), ImportDialog::State::Failed);
        QVERIFY(!dialog.encodingBox->isVisible());
        QVERIFY2(dialog.statusLabel->text().startsWith(QStringLiteral("无法导入“broken.xlsx”：")),
                 qPrintable(dialog.statusLabel->text()));
        // (The names of the file's kind, Excel and ZIP, are no English.)
        QVERIFY2(saysNoEnglish(dialog.statusLabel->text().remove(QStringLiteral("Excel")).remove(QStringLiteral("ZIP")),
                               QStringLiteral("broken.xlsx")),
                 qPrintable(dialog.statusLabel->text()));
        QVERIFY(!dialog.importButton->isEnabled());
    }

    // Whatever the reading or writing throws reaches the dialog in Chinese:
    // a library's or the system's English words go to the log only.
    void failuresReachTheDialogInChinese_data()
    {
        // The kind picks what the test throws, and shown is the whole text the user must get.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the reader's own message") << 0 << QStringLiteral("无法导入“a.csv”：读取文件时出错。");
        QTest::newRow("out of memory") << 1 << QStringLiteral("内存不足，导入没有完成。");
        QTest::newRow("a library's English") << 2 << QStringLiteral("程序内部出错，导入没有完成（详情已写入日志）。");
        QTest::newRow("something not an exception") << 3 << QStringLiteral("程序内部出错，导入没有完成（详情已写入日志）。");
    }
    void failuresReachTheDialogInChinese()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        // The failure is really thrown and caught, because std::current_exception() has something
        // to return only while an exception is being handled. The pointer keeps it alive after the
        // catch block.
        std::exception_ptr failure;
        try {
            switch (kind) {
            case 0:
                // The first text is meant for the user and comes out unchanged. The last one is
                // the technical detail and must not show up in the result.
                throw DatabaseError(QStringLiteral("无法导入“a.csv”：读取文件时出错。"), 0, QStringLiteral("Unknown error"));
            case 1:
                throw std::bad_alloc();
            case 2:
                throw std::runtime_error("Unknown error");
            default:
                // An int has no what() to ask and is not derived from std::exception, so it must
                // be met by a handler that takes anything.
                throw 42;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Qt Test fails a test whose announced message never comes, so the row for lack of memory,
        // which logs no such warning, must not announce one. The call has to stand before
        // failureText(), which writes the message.
        if (kind != 1) // the words for the log
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed")));
        QCOMPARE(Job::failureText(failure, QStringLiteral("导入")), shown);
    }

    void aReportThatCannotBeSavedSaysWhyInChinese()
    {
        QTemporaryDir files;
        // The folder gone is never made, so no file can be created in it.
        const QString path = files.filePath("gone/report.csv");
        ImportReportDialog report(ImportReport{}, QStringLiteral("spots.csv"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Saving the import report failed")));
        QVERIFY(!report.saveTo(path));
        // Takes the message boxes shown so far as a list, so the test can check that there was
        // exactly one and what it said.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("无法保存报告“%1”：无法在这里新建文件（文件夹不存在，或没有写入权限）。")
                                    .arg(QDir::toNativeSeparators(path)));
    }

    // 取消 while the rows are written: nothing stays, and the dialog is
    // still there to import again or to close.
    void cancellingTheWriteWritesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("many.csv");
        QByteArray rows = QStringLiteral("水域名称,钓场规模,鱼情,具体地址,所属区域\r\n").toUtf8();
        // The write must still be going when 取消 is clicked, which takes many rows. They share one
        // region that does not exist, 湖北省/新市, so all 20000 count as missing.
        for (int i = 0; i < 20000; ++i)
            rows += QStringLiteral("水库%1,大,优,某路,湖北省/新市\r\n").arg(i).toUtf8();
        writeFile(path, rows);
        ImportDialog dialog(path, settingsOf(fixture));
        bool listsStopped = false;
        dialog.setBeforeWrite([&] { listsStopped = true; });
        dialog.show();
        QVERIFY(settled(dialog));
        QCOMPARE(dialog.countsLabel->text(), counts(0, 0, 0, 20000));
        QVERIFY(dialog.statusLabel->text().contains(QStringLiteral("表中只列出前 %1 行").arg(ImportPreview::kKeptRows)));
        // The table keeps only the first kKeptRows rows, while the counts above cover the whole
        // file.
        QCOMPARE(dialog.rowsModel->rowCount(), ImportPreview::kKeptRows);
        QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        // No events are run between the click and this line, so the dialog must enter Writing, and
        // call the function given to setBeforeWrite(), within the click itself.
        QCOMPARE(dialog.state(), ImportDialog::State::Writing);
        QVERIFY(listsStopped);
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        // The click on 取消 only asks for the stop. The dialog settles again once the writing has
        // ended.
        QVERIFY(settled(dialog));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.statusLabel->text(), QStringLiteral("已取消导入，未写入任何内容。"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
        // The region would have been new as well, so an unchanged count here shows that it did not
        // stay behind without its spots.
        QCOMPARE(fixture.column("select count(*) from qy"), QStringLiteral("9"));
        QVERIFY(dialog.importButton->isEnabled());
    }

    // Through the window: 导入, the report and its CSV, then the list of the
    // region the rows went to.
    void importingThroughTheWindow()
    {
        Fixture fixture(Fixture::smallDirectory());
        QTemporaryDir files;
        const QString path = files.filePath("spots.csv");
        writeFile(path, kSpots);
        const QString reportPath = files.filePath("report.csv");
        MainWindowHarness w;
        QVERIFY(w.settle());

        // The report comes up once the import dialog is gone.
        QTimer reportWatch;
        bool reportSeen = false;
        // The report is modal, so the test cannot simply go on to the next line while it is open.
        // The timer keeps firing inside the dialog's own event loop and looks at the active modal
        // window, passing over the import dialog until the report is there.
        QObject::connect(&reportWatch, &QTimer::timeout, [&] {
            auto *report = qobject_cast<ImportReportDialog *>(QApplication::activeModalWidget());
            if (!report)
                return;
            // Stopped first, so that no later tick deals with the same report again.
            reportWatch.stop();
            reportSeen = true;
            QCOMPARE(report->summaryLabel->text(),
                     QStringLiteral("已从“spots.csv”导入：新增 2 处，更新 0 处，跳过 2 处；新建区域 1 个。"));
            QVERIFY(report->saveButton->isVisible());
            QVERIFY(report->saveTo(reportPath));
            // Closing the report ends its event loop and lets the import command return.
            report->accept();
        });
        // Must run before the import starts, since both dialogs have come and gone by the time
        // withDialog() returns.
        reportWatch.start(10);

        // The first function starts the import, and the second works the dialog while it is open.
        QVERIFY(withDialog<ImportDialog>([&] { w.commands()->importFrom(path); }, [&](ImportDialog *d) {
            QVERIFY(settled(*d));
            QCOMPARE(d->countsLabel->text(), counts(0, 1, 1, 2));
            QTest::mouseClick(d->importButton, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return !d->isVisible(); }, 20000));
            // A dialog that was cancelled would be hidden too, so the result tells the two apart.
            QCOMPARE(d->result(), int(QDialog::Accepted));
        }));
        // The checks on the report sit in the timer's function. If the report never came up they
        // would not run at all, and this line is what would notice.
        QVERIFY(reportSeen);
        QVERIFY(w.settle());

        QFile saved(reportPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(saved.readAll());
        // The columns are the result, the reason, the number of rows and the row numbers. Added
        // rows give neither reason nor row numbers. The title line counts as row 1, so 汤逊湖, the
        // third spot, is row 4 and 无址湖 is row 5.
        QVERIFY2(report.contains(QStringLiteral("新增,,2,\r\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("跳过,该区域已有同名钓场（未选择更新）。,1,4\r\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("跳过,未输入具体地址。,1,5\r\n")), qPrintable(report));

        // The grid lists the region the rows went into, the tree has it.
        QCOMPARE(gridRows(w), (QStringList{"新湖", "北湖"}));
        QVERIFY(focusRegion(w, QStringLiteral("新洲区")));
        QVERIFY(w->statusText().contains(QStringLiteral("新洲区")));
        // 新湖 is the one row of the sample with a 管理单位, so it shows that this optional column is
        // written as well.
        QCOMPARE(fixture.column("select manage from fish where reservoir = '新湖'"), QStringLiteral("某局"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc file has to be included below it.
// Without that include its meta-object would be undefined and the test would not link.
TENKARO_TEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
