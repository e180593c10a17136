// Taking the directory elsewhere: the list written to CSV and Excel files,
// and a checked copy of the whole directory.

#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/spotexport.h"
#include "core/transfer/transfertarget.h"
#include "gui/progressstrip.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The two kinds of file a list is written to, as a test's data table.
void bothFileFormats()
{
    // A row gives just a file name, because SpotExport is told nothing but a path: its extension
    // picks the format, and the tests branch on the same extension.
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << "spots.csv";
    QTest::newRow("Excel") << "spots.xlsx";
}

// Spots w1..wN under one region, with a remark that needs quoting.
QString numberedSpots(int count)
{
    // The recursion starts at 1 and adds a row while x is below the count, so 45 gives w1 to w45;
    // a count of 0 would still give w1. The remark starts with "=" and holds a comma and quotes,
    // so one value exercises both the formula guard and the quoting of a CSV field.
    return QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);"
                          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                          " INSERT INTO fish (id, qyid, reservoir, scale, bz, add_time)"
                          " SELECT x, 1, 'w' || x, '大', '=1+1, \"引号\"', '2015-1-1' FROM c;")
        .arg(count);
}

// With -p the part goes to standard output and nothing is unpacked to disk. If unzip cannot be
// started or the part is not in the file, the result is empty, and the callers' contains() checks
// fail on it.
QByteArray unzipped(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// Answers the file dialog of the next command with `path`.
template <typename Command>
bool chooseFile(Command command, const QString &path)
{
    return withDialog<QFileDialog>(command, [&](QFileDialog *dialog) {
        dialog->selectFile(path);
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so the file dialog's own accept() still runs, with its checks of the chosen name.
        static_cast<QDialog *>(dialog)->accept(); // as the 保存 button does
    });
}

// Hidden files are listed too, so that a temporary file with a leading dot would show up. QDir
// sorts by name, which lets two listings be compared directly. Folders are left out, so a test
// that cares about one checks it separately.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A file that cannot be opened gives the same empty result as an empty one, so this suits
// comparing a file known to exist before and after, not finding out whether it is there.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The desktop's configuration folder and documents folder of the tests' own,
// so that nothing is read from or written to the user's.
void useConfigurationOfTheirOwn()
{
    // Static, so that the folder outlives this function and is removed when the program ends. The
    // variable has to be set before QSettings is first used, as QSettings works out its default
    // paths once and keeps them.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // QFile does not create missing folders, so config must exist before user-dirs.dirs is opened
    // in it. The documents folder is made as well, because a dialog can only open in a folder that
    // is there.
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("文档"));
    // Qt looks up the documents folder in this file, as a quoted absolute path under
    // XDG_DOCUMENTS_DIR. Without the entry it would fall back to a folder in the real home
    // directory.
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"" + home.filePath(QStringLiteral("文档")).toUtf8() + "\"\n");
}

// The path depends on the organisation and application names, so it is asked for at each call,
// once those are set, and not kept in a constant.
QString settingsFile()
{
    return QSettings().fileName();
}

// The folder the file dialog of the next command opens in.
template <typename Command>
QString startingFolder(Command command)
{
    // The dialog is rejected after its folder is read, so the command ends without writing and
    // without a folder to remember. If no dialog came up, the marker returned equals no path, and
    // the caller's comparison fails with a readable reason.
    QString folder;
    if (!withDialog<QFileDialog>(command, [&](QFileDialog *dialog) {
            folder = dialog->directory().absolutePath();
            dialog->reject();
        }))
        return QStringLiteral("(no dialog)");
    return folder;
}

} // namespace

// Each test declares its fixture before the window or session that uses it, so the database's
// folder is removed after they are gone. Commands given to the window can still be at work when
// the call returns; a test therefore waits, with settle() or on the progress strip, before it
// looks at files, messages or the status line. What is left in the folder counts as much as what
// the window says.
class TestExport : public TenkaroTest {
    Q_OBJECT
private slots:
    // The desktop's folders come from the configuration folder of the
    // test's own (user-dirs.dirs there), which the standard paths' test
    // mode would pass over.
    void initTestCase() { QStandardPaths::setTestModeEnabled(false); }

    void theListIsWrittenWholeInItsOrder_data()
    {
        bothFileFormats();
    }
    void theListIsWrittenWholeInItsOrder()
    {
        QFETCH(QString, fileName);
        Fixture fixture(numberedSpots(45));
        MainWindowHarness w;
        // A spot is selected to show that the selection neither narrows the export to one row nor
        // is moved by it: all 45 are written, and w7 is still current afterwards.
        QVERIFY(selectSpot(w, QStringLiteral("w7")));
        const QString path = QDir(fixture.folder()).filePath(fileName);
        QVERIFY(chooseFile([&] { w.commands()->exportShownList(); }, path));
        QVERIFY(w.settle());
        QCOMPARE(w->statusText(), QStringLiteral("已将 45 处钓场导出到 %1").arg(QDir::toNativeSeparators(path)));
        // The list itself is left alone.
        QCOMPARE(gridRows(w).size(), 45);
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("w7"));

        if (fileName.endsWith(QLatin1String(".csv"))) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY(content.startsWith(CsvText::kByteOrderMark));
            // mid(3) drops the three bytes of the byte order mark. Splitting at the line feed
            // leaves the carriage return at the end of each line, which is why the expected lines
            // end in one. One title line, 45 spots and the empty piece after the last line feed
            // make 47.
            const QList<QByteArray> lines = content.mid(3).split('\n');
            QCOMPARE(lines.size(), 47); // titles, 45 spots, and nothing after the last CRLF
            QCOMPARE(lines[0], QStringLiteral("水域名称,钓场规模,管理单位,具体地址,联系人,联系电话,鱼情,加入时间,备注,所属区域,经度,纬度\r").toUtf8());
            // The remark is changed twice: an apostrophe goes before the "=", then the field is
            // quoted for its comma and its inner quotes are doubled. The region is given by name,
            // found through qyid 1, and the two coordinates are empty.
            QCOMPARE(lines[1], QStringLiteral("w1,大,,,,,,2015-1-1,\"'=1+1, \"\"引号\"\"\",湖北省,,\r").toUtf8());
            QVERIFY(lines[45].startsWith("w45,"));
        } else {
            const QByteArray sheet = unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
            const QByteArray strings = unzipped(path, QStringLiteral("xl/sharedStrings.xml"));
            // A workbook may hold text in the sheet itself or in the shared strings, so both are
            // searched together and the test does not depend on which one the writer uses.
            const QByteArray text = sheet + strings;
            for (const char16_t *title : {u"水域名称", u"加入时间", u"备注", u"所属区域"})
                QVERIFY(text.contains(QString::fromUtf16(title).toUtf8()));
            // The "<" of the closing tag belongs to the match: without it "w1" would also be found
            // in w10 to w19.
            QVERIFY(text.contains("w1<") && text.contains("w45<"));
            // XML allows a quote in text to be escaped or plain, so either passes. Unlike in CSV,
            // no apostrophe is put before the "=", as a text cell is not evaluated.
            QVERIFY(text.contains("=1+1, &quot;引号&quot;") || text.contains("=1+1, \"引号\""));
            QVERIFY(sheet.contains("ySplit=\"1\"")); // the title row is frozen
            QVERIFY(unzipped(path, QStringLiteral("xl/styles.xml")).contains("<b/>"));
            QVERIFY(unzipped(path, QStringLiteral("xl/workbook.xml")).contains("name=\"钓场资源\""));
        }
        // The file is built under a name with "partial" in it, and that name must be gone once the
        // export is done.
        QCOMPARE(filesIn(fixture.folder()).filter(QStringLiteral("partial")), QStringList());
    }

    void aStoppedOrFailedExportLeavesNoFile_data()
    {
        bothFileFormats();
    }
    void aStoppedOrFailedExportLeavesNoFile()
    {
        QFETCH(QString, fileName);
        Fixture fixture(numberedSpots(2500));
        // The export is called on a connection of the test's own and not through the window, so
        // its exceptions arrive here and can be told apart by type.
        Session session(fixture);
        const ListRequest list{QStringLiteral("select * from fish"), {}};
        const QString path = QDir(fixture.folder()).filePath(fileName);
        // Listed with the session already open, so that whatever the open database keeps beside it
        // is in both listings.
        const QStringList before = filesIn(fixture.folder());
        bool stopped = false;
        try {
            // The progress function gets the number of rows so far and stops the export by
            // returning false. With 2500 spots and a limit of 2000, the export must report at
            // least once from 2000 on; if it did not, it would run to its end and `stopped` would
            // stay false.
            SpotExport::write(session.connection, list, path, QStringLiteral("全部"), [](int rows) { return rows < 2000; });
        } catch (const StoppedOnRequest &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(filesIn(fixture.folder()), before);

        // An existing file is not replaced by a stopped export.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Here the first report already stops the export. The three old bytes must survive, which
        // they would not if the target were opened for writing before all rows were ready.
        QVERIFY_THROWS_EXCEPTION(StoppedOnRequest,
                                 SpotExport::write(session.connection, list, path, QStringLiteral("全部"),
                                                   [](int) { return false; }));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));

        // A missing folder is an error and is not created on the way: the last check asks for the
        // folder "absent" itself, not for the file in it.
        const QString nowhere = QDir(fixture.folder()).filePath(QStringLiteral("absent/") + fileName);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 SpotExport::write(session.connection, list, nowhere, QStringLiteral("全部")));
        QVERIFY(!QFileInfo::exists(QFileInfo(nowhere).path()));
    }

    void aCancelledExportSaysSo()
    {
        Fixture fixture(numberedSpots(20));
        MainWindowHarness w;
        const QString first = QDir(fixture.folder()).filePath(QStringLiteral("first.csv"));
        // writeTo takes the path directly, without a file dialog. This first export runs to its
        // end, so the status line holds a success message that the cancelled one has to replace.
        w.commands()->writeTo(SpotCommands::Transfer::Export, first);
        QVERIFY(QTest::qWaitFor([&] { return !w->progressStrip()->isBusy(); }, 10000));
        QCOMPARE(w->statusText(), QStringLiteral("已将 20 处钓场导出到 %1").arg(QDir::toNativeSeparators(first)));

        // Another program holds the file: the next export waits for it, and
        // is cancelled meanwhile.
        Session other(fixture);
        // Without the lock, 20 spots could be written before the cancel arrives, and the test
        // would pass or fail by chance.
        other.connection.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
        const QString second = QDir(fixture.folder()).filePath(QStringLiteral("second.csv"));
        w.commands()->writeTo(SpotCommands::Transfer::Export, second);
        w->progressStrip()->cancelShown();
        QVERIFY(QTest::qWaitFor([&] { return !w->progressStrip()->isBusy(); }, 10000));
        // The lock is given up only after the strip has gone idle, so the export cannot have ended
        // by getting at the database after all.
        other.connection.rollback();
        QCOMPARE(w->statusText(), QStringLiteral("导出已取消，没有写入文件。"));
        QVERIFY(!QFileInfo::exists(second));
        // Cancelling is the user's own wish, so it is told in the status line and no message box
        // opens.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void aBackUpIsACheckedCopyMadeWhileTheListIsRead()
    {
        Fixture fixture(numberedSpots(100));
        MainWindowHarness w;
        // The search is started and not waited for, so the back-up begins while the window may
        // still be reading.
        w.spots()->searchSpots(QStringLiteral("w")); // a list is being read meanwhile
        // The date is passed in and not taken from the clock, which keeps the expected name fixed.
        const QString path = QDir(fixture.folder()).filePath(DirectoryBackup::defaultFileName(QDate(2026, 12, 14)));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("fidb-2026-12-14.db"));
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        QVERIFY(w.settle());
        QCOMPARE(w->statusText(), QStringLiteral("已备份 100 处钓场到 %1").arg(QDir::toNativeSeparators(path)));
        // Opening the copy with the directory's key and counting in it shows that the copy is
        // keyed alike and readable, which its size or presence would not.
        Connection copy(directoryConnectionSettings(path, kTestKey));
        QCOMPARE(Statement(copy, QStringLiteral("select count(*) as spots, (select count(*) from qy) as regions from fish"))
                     .firstRow({QStringLiteral("spots"), QStringLiteral("regions")}),
                 (QStringList{QStringLiteral("100"), QStringLiteral("1")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An unencrypted SQLite database starts with this text in its first 16 bytes; in an
        // encrypted one the header is not readable.
        QVERIFY(!file.read(16).startsWith("SQLite format 3")); // keyed
        // Readable by its owner alone, whatever the file-creation mask.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(filesIn(fixture.folder()).filter(QStringLiteral("partial")), QStringList());
    }

    // The copy is checked before it takes the chosen name: a copy that does
    // not count the directory's spots, or does not pass the integrity
    // check, is refused and nothing is put in place.
    void aCopyThatFailsItsCheckIsNoBackUp_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("a spot more in the copy") << "spot" << "副本中有 101 处钓场，而钓场库中有 100 处";
        QTest::newRow("a damaged copy") << "damage" << "";
    }
    void aCopyThatFailsItsCheckIsNoBackUp()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        Fixture fixture(numberedSpots(100));
        MainWindowHarness w;
        const QStringList before = filesIn(fixture.folder());
        // The hook gets the path of the finished copy before the check runs on it, which is the
        // moment a fault must appear to be found. The fault's name is captured by value, so the
        // hook does not depend on a local of this test.
        DirectoryBackup::setAfterCopyForTesting([fault](const QString &copy) {
            if (fault == "spot") {
                // The connection lives only in this block, so the added row is committed and the
                // copy closed again before the check opens it. One insert makes 101 spots against
                // the directory's 100, the two numbers the message must give.
                Connection connection(directoryConnectionSettings(copy, kTestKey));
                connection.executeScript(QStringLiteral("INSERT INTO fish (qyid, reservoir) VALUES (1, '多出的')"));
                return;
            }
            // Cut in half, as a failing disk might leave it.
            QFile file(copy);
            // An undamaged copy would pass the check and hide the mistake, so the program stops. A
            // QVERIFY would not do here, since it would return from the hook and not from the
            // test.
            if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() / 2))
                qFatal("cannot damage the copy");
        });
        // The hook is shared by the whole process. A failing QVERIFY returns early, so a guard
        // takes the hook away; otherwise the back-ups of later tests would be spoilt too.
        const auto noHook = qScopeGuard([] { DirectoryBackup::setAfterCopyForTesting({}); });
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("copy.db"));
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("无法备份到“%1”：").arg(QDir::toNativeSeparators(path))),
                 qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(said), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.endsWith(QStringLiteral("没有建立备份。")));
        // The path is passed along because it may hold Latin letters of its own, which are no sign
        // of an untranslated message.
        QVERIFY2(saysNoEnglish(shown[0].text, QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        // The same listing as before means that neither copy.db nor a partial file is left.
        QCOMPARE(filesIn(fixture.folder()), before);
        QVERIFY(!w->statusText().startsWith(QStringLiteral("已备份")));
    }

    void aBackUpOverAFileAsksFirst()
    {
        Fixture fixture(numberedSpots(3));
        MainWindowHarness w;
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("copy.db"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The answer is queued before the command, because the question comes up while the command
        // runs and would otherwise find no answer waiting.
        MessageBox::queueAnswer(MessageBox::Cancel);
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        // value(0) gives a default entry if nothing was shown, so a missing question fails the
        // comparison and does not read past the end of the list.
        QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("“copy.db”已存在，要替换它吗？"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();

        MessageBox::queueAnswer(MessageBox::Ok);
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        QVERIFY(w.settle());
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish")), QStringLiteral("3"));
        // The old content was three bytes, so any larger size shows that the file was replaced.
        QVERIFY(QFileInfo(path).size() > 3);
    }

    // A back-up or export that cannot be written says why in the window and
    // leaves nothing behind; the status line does not claim it was done.
    void aTargetThatCannotBeWrittenIsReported_data()
    {
        QTest::addColumn<bool>("backUp");
        QTest::addColumn<QString>("target");
        QTest::newRow("back-up into a folder that is not there") << true << "absent/copy.db";
        QTest::newRow("back-up onto a folder") << true << "taken";
        QTest::newRow("export into a folder that is not there") << false << "absent/spots.xlsx";
        QTest::newRow("export onto a folder") << false << "taken";
    }
    void aTargetThatCannotBeWrittenIsReported()
    {
        QFETCH(bool, backUp);
        QFETCH(QString, target);
        Fixture fixture(numberedSpots(3));
        const QDir folder(fixture.folder());
        // The rows that aim at a folder need one of that name in place before the command runs.
        QVERIFY(folder.mkdir(QStringLiteral("taken")));
        const QString path = folder.filePath(target);
        MainWindowHarness w;
        // A marker that no command writes, so that any change of the status line is noticed,
        // whatever its words.
        w->setStatusText(QStringLiteral("unchanged"));
        const QStringList before = filesIn(folder.path());
        // The path is handed straight to the writing, so that it arrives exactly as the table has
        // it, whatever the file dialog would make of such a name.
        w.commands()->writeTo(backUp ? SpotCommands::Transfer::BackUp : SpotCommands::Transfer::Export, path);
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        // Which file, and why in Chinese.
        const QString said = backUp ? QStringLiteral("无法备份到“%1”：") : QStringLiteral("无法写入“%1”：");
        QVERIFY2(shown[0].text.startsWith(said.arg(QDir::toNativeSeparators(path))), qPrintable(shown[0].text));
        // The reason depends on the target alone and must be the same for a back-up and an export;
        // just the opening words differ.
        QVERIFY2(shown[0].text.contains(target == QLatin1String("taken") ? QStringLiteral("这是一个文件夹")
                                                                         : QStringLiteral("所在的文件夹不存在")),
                 qPrintable(shown[0].text));
        QVERIFY2(saysNoEnglish(shown[0].text, QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        QCOMPARE(w->statusText(), QStringLiteral("unchanged"));
        QCOMPARE(filesIn(folder.path()), before);
        // filesIn lists no folders, so the earlier comparison says nothing about "taken". It must
        // still be a folder, and nothing may have been written into it.
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("taken"))).isDir());
        QCOMPARE(QDir(folder.filePath(QStringLiteral("taken"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void theGridMenuEndsWithExportImportAndBackUp()
    {
        Fixture fixture(numberedSpots(3));
        MainWindowHarness w;
        QStringList items;
        // Separators are written as "-", so a single comparison covers the items, their order and
        // their grouping.
        for (QAction *a : w.commands()->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"添加", "修改", "在地图上显示", "附近的钓场…", "复制", "复制所选行", "-", "删除", "-", "撤销",
                                     "重做", "回收站…", "-", "导出…", "导出所选…", "导入…", "备份数据库…", "修改密钥…", "-",
                                     "打开服务器上的钓场库…", "上传到服务器…"}));
        QCOMPARE(w.commands()->exportAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(w.commands()->backUpAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        // A shortcut works through the widgets its action is added to. Being in the window's own
        // actions lets Ctrl+E and Ctrl+B work while the menu is closed.
        QVERIFY(w->actions().contains(w.commands()->exportAction()));
        QVERIFY(w->actions().contains(w.commands()->backUpAction()));
    }

    void extensionsAreAdded_data()
    {
        QTest::addColumn<bool>("backUp");
        QTest::addColumn<int>("type"); // the file type chosen in the dialog
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // The type is the position of the filter in the dialog: 0 is Excel and 1 is CSV. It
        // decides the extension only where the typed name has no known one.
        QTest::newRow("Excel") << false << 0 << "名单" << "名单.xlsx";
        QTest::newRow("CSV") << false << 1 << "名单" << "名单.csv";
        // ".12" must not be taken for an extension, or the name would go without ".csv".
        QTest::newRow("a dotted name") << false << 1 << "名单 2026.12" << "名单 2026.12.csv";
        // A known extension that was typed outranks the chosen type and keeps its capitals, so
        // this file is a CSV although Excel is selected.
        QTest::newRow("the other type's extension typed") << false << 0 << "名单.CSV" << "名单.CSV";
        QTest::newRow("Excel's extension in capitals, CSV chosen") << false << 1 << "名单.XLSX" << "名单.XLSX";
        QTest::newRow("CSV's extension in capitals") << false << 1 << "名单.Csv" << "名单.Csv";
        QTest::newRow("back-up") << true << 0 << "备份 2026.12.14" << "备份 2026.12.14.db";
        QTest::newRow("back-up with its extension") << true << 0 << "备份.db" << "备份.db";
        QTest::newRow("back-up with its extension in capitals") << true << 0 << "备份.DB" << "备份.DB";
    }
    void extensionsAreAdded()
    {
        QFETCH(bool, backUp);
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Fixture fixture(numberedSpots(3));
        MainWindowHarness w;
        const QDir folder(fixture.folder());
        QVERIFY(withDialog<QFileDialog>(
            [&] { backUp ? w.commands()->backUpDirectory() : w.commands()->exportShownList(); },
            [&](QFileDialog *dialog) {
                // The type is set before the name, because a change of type can rewrite the name
                // in the dialog.
                dialog->selectNameFilter(dialog->nameFilters().value(type));
                dialog->selectFile(folder.filePath(typed));
                static_cast<QDialog *>(dialog)->accept();
            }));
        QVERIFY(w.settle());
        QVERIFY2(QFileInfo::exists(folder.filePath(written)), qPrintable(filesIn(folder.path()).join(u' ')));
        // What is written follows the extension, whatever its case.
        QFile file(folder.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A workbook is a ZIP archive and starts with "PK". The comparison works both ways:
        // "名单.XLSX" must start so even with CSV chosen, and "名单.CSV" must not even with Excel
        // chosen.
        const QByteArray head = file.read(16);
        if (backUp)
            QVERIFY(!head.startsWith("SQLite format 3"));
        else
            QCOMPARE(head.startsWith("PK"), written.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive));
    }

    void theNameFollowsTheTypeChosen()
    {
        Fixture fixture(numberedSpots(3));
        MainWindowHarness w;
        QString before, after;
        QVERIFY(withDialog<QFileDialog>([&] { w.commands()->exportShownList(); }, [&](QFileDialog *dialog) {
            before = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            // This is the object name of the type box in Qt's own file dialog, so the test needs
            // that dialog and not the desktop's native one.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            // A key press makes the box send its activated signal, which setting the index from
            // code would not do.
            QTest::keyClick(types, Qt::Key_Down); // as the user picks CSV
            after = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        }));
        QCOMPARE(before, QStringLiteral("钓场资源.xlsx"));
        QCOMPARE(after, QStringLiteral("钓场资源.csv"));
    }

    void dialogsStartInDocumentsThenWhereTheUserLastSaved()
    {
        Fixture fixture(numberedSpots(3));
        // Exports of earlier tests may have left a remembered folder, and the first two checks
        // need there to be none.
        QFile::remove(settingsFile());
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir(documents).exists());
        QVERIFY(!documents.startsWith(QDir::homePath() + QStringLiteral("/Documents"))); // the test's own
        QTemporaryDir elsewhere;
        const QDir chosen(elsewhere.path());
        {
            MainWindowHarness w;
            // The first dialog is turned away, and the second still starts in the documents
            // folder: looking alone is not remembered.
            QCOMPARE(startingFolder([&] { w.commands()->exportShownList(); }), documents);
            QCOMPARE(startingFolder([&] { w.commands()->backUpDirectory(); }), documents);
            QVERIFY(chooseFile([&] { w.commands()->exportShownList(); }, chosen.filePath(QStringLiteral("a.csv"))));
            QVERIFY(w.settle());
            // Export and back-up share one remembered folder, so saving a list moves the start of
            // the next back-up.
            QCOMPARE(startingFolder([&] { w.commands()->backUpDirectory(); }), chosen.path());
        }
        // Across a restart, through the desktop's configuration.
        QSettings stored(settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("files/lastFolder")).toString(), chosen.path());
        {
            MainWindowHarness w;
            QCOMPARE(startingFolder([&] { w.commands()->exportShownList(); }), chosen.path());
            // Saving into the data folder is not remembered as a place to start.
            QVERIFY(chooseFile([&] { w.commands()->exportShownList(); }, QDir(fixture.folder()).filePath("b.csv")));
            QVERIFY(w.settle());
            // The next dialog starts in the documents folder again and not in the folder
            // remembered before, so saving beside the database also ends the use of the older one.
            QCOMPARE(startingFolder([&] { w.commands()->exportShownList(); }), documents);
        }
    }

    void theDirectoryInUseIsRefusedBeforeAnyQuestion_data()
    {
        QTest::addColumn<bool>("backUp");
        QTest::newRow("export") << false;
        QTest::newRow("back-up") << true;
    }
    void theDirectoryInUseIsRefusedBeforeAnyQuestion()
    {
        QFETCH(bool, backUp);
        Fixture fixture(numberedSpots(3));
        MainWindowHarness w;
        const QByteArray before = fileContent(fixture.databasePath());
        // A back-up's name typed without its extension, which makes it the
        // directory's; an export's through a link elsewhere.
        QTemporaryDir elsewhere;
        const QString link = QDir(elsewhere.path()).filePath(QStringLiteral("spots.xlsx"));
        // The link bears the extension of a workbook, so the name is left as it is. The refusal
        // therefore has to come from following the link to the database, not from comparing names.
        QVERIFY(QFile::link(fixture.databasePath(), link));
        // "fidb" gets ".db" added and so becomes the name of the open database. The check has to
        // look at the completed name, because the typed one names no file.
        const QString typed = backUp ? QDir(fixture.folder()).filePath(QStringLiteral("fidb")) : link;
        const QString target = backUp ? fixture.databasePath() : link;
        QVERIFY(chooseFile([&] { backUp ? w.commands()->backUpDirectory() : w.commands()->exportShownList(); }, typed));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // A single message means that no question about replacing the existing file came before
        // the refusal.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, TransferTarget::directoryInUseRefusal(target));
        QCOMPARE(fileContent(fixture.databasePath()), before);
        // The data folder holds nothing but the database: no partial file and no copy under
        // another name.
        QCOMPARE(filesIn(fixture.folder()), QStringList{QStringLiteral("fidb.db")});
    }

    void aCutCellIsToldAbout()
    {
        // hex() writes two digits a byte, so 20000 zero bytes become 40000 characters, more than a
        // workbook cell can hold.
        Fixture fixture(QStringLiteral("INSERT INTO fish (id, reservoir, bz) VALUES (1, 'long', substr(hex(zeroblob(20000)), 1, 40000));"));
        MainWindowHarness w;
        QVERIFY(chooseFile([&] { w.commands()->exportShownList(); }, QDir(fixture.folder()).filePath("long.xlsx")));
        QVERIFY(w.settle());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // Row 2 is the first spot, as the titles take row 1.
        QVERIFY(shown[0].text.contains(QStringLiteral("第 2 行“备注”")));
        // A cut cell does not make the export fail: the file is written, the status line says so,
        // and the message comes in addition.
        QVERIFY(w->statusText().startsWith(QStringLiteral("已将 1 处钓场导出到")));
    }
};

TENKARO_TEST_MAIN_WITH_SETUP(TestExport, useConfigurationOfTheirOwn())
#include "tst_export.moc"
