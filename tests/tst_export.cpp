// Taking the directory elsewhere: the list written to CSV and Excel files,
// and a checked copy of the whole directory.

#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/spotexport.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>

namespace {

// The two kinds of file a list is written to, as a test's data table.
void bothFileFormats()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << "spots.csv";
    QTest::newRow("Excel") << "spots.xlsx";
}

// Spots w1..wN under one region, with a remark that needs quoting.
QString numberedSpots(int count)
{
    return QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1);"
                          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                          " INSERT INTO fish (id, qyid, reservoir, scale, bz, add_time)"
                          " SELECT x, 1, 'w' || x, '大', '=1+1, \"引号\"', '2015-1-1' FROM c;")
        .arg(count);
}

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
        static_cast<QDialog *>(dialog)->accept(); // as the 保存 button does
    });
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestExport : public TenkaroTest {
    Q_OBJECT
private slots:
    void csvFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << "洪湖" << QByteArray("洪湖");
        QTest::newRow("empty (and NULL)") << "" << QByteArray("");
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
        QTest::newRow("quotes doubled") << "他说\"好\"" << QByteArray("\"他说\"\"好\"\"\"");
        QTest::newRow("line breaks") << "一\r\n二\n三" << QByteArray("\"一\r\n二\n三\"");
        QTest::newRow("= is no formula") << "=HYPERLINK(\"x\")" << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("+ is no formula") << "+86 123" << QByteArray("'+86 123");
        QTest::newRow("- is no formula") << "-1" << QByteArray("'-1");
        QTest::newRow("@ is no formula") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("' gets one too, to come off again") << "'abc" << QByteArray("''abc");
        QTest::newRow("a sign later is kept") << "a=1" << QByteArray("a=1");
        QTest::newRow("emoji") << "夜钓🎣" << QByteArray("夜钓🎣");
    }
    void csvFields()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        const QByteArray utf8 = value.toUtf8();
        QCOMPARE(CsvText::field(utf8), written);
        QCOMPARE(CsvText::line({QByteArrayView(utf8), QByteArrayView("x")}), written + ",x\r\n");
    }

    void theListIsWrittenWholeInItsOrder_data()
    {
        bothFileFormats();
    }
    void theListIsWrittenWholeInItsOrder()
    {
        QFETCH(QString, fileName);
        Fixture fixture(numberedSpots(45));
        MainWindowHarness w;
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
            const QList<QByteArray> lines = content.mid(3).split('\n');
            QCOMPARE(lines.size(), 47); // titles, 45 spots, and nothing after the last CRLF
            QCOMPARE(lines[0], QStringLiteral("水域名称,钓场规模,管理单位,具体地址,联系人,联系电话,鱼情,加入时间,备注\r").toUtf8());
            QCOMPARE(lines[1], QStringLiteral("w1,大,,,,,,2015-1-1,\"'=1+1, \"\"引号\"\"\"\r").toUtf8());
            QVERIFY(lines[45].startsWith("w45,"));
        } else {
            const QByteArray sheet = unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
            const QByteArray strings = unzipped(path, QStringLiteral("xl/sharedStrings.xml"));
            const QByteArray text = sheet + strings;
            for (const char16_t *title : {u"水域名称", u"加入时间", u"备注"})
                QVERIFY(text.contains(QString::fromUtf16(title).toUtf8()));
            QVERIFY(text.contains("w1<") && text.contains("w45<"));
            QVERIFY(text.contains("=1+1, &quot;引号&quot;") || text.contains("=1+1, \"引号\""));
            QVERIFY(sheet.contains("ySplit=\"1\"")); // the title row is frozen
            QVERIFY(unzipped(path, QStringLiteral("xl/styles.xml")).contains("<b/>"));
            QVERIFY(unzipped(path, QStringLiteral("xl/workbook.xml")).contains("name=\"钓场资源\""));
        }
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
        Session session(fixture);
        const ListRequest list{QStringLiteral("select * from fish"), {}};
        const QString path = QDir(fixture.folder()).filePath(fileName);
        const QStringList before = filesIn(fixture.folder());
        bool stopped = false;
        try {
            SpotExport::write(session.connection, list, path, QStringLiteral("全部"), [](int rows) { return rows < 2000; });
        } catch (const StatementCancelled &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(filesIn(fixture.folder()), before);

        // An existing file is not replaced by a stopped export.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY_THROWS_EXCEPTION(StatementCancelled,
                                 SpotExport::write(session.connection, list, path, QStringLiteral("全部"),
                                                   [](int) { return false; }));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));

        const QString nowhere = QDir(fixture.folder()).filePath(QStringLiteral("absent/") + fileName);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 SpotExport::write(session.connection, list, nowhere, QStringLiteral("全部")));
        QVERIFY(!QFileInfo::exists(QFileInfo(nowhere).path()));
    }

    void sheetNames()
    {
        QCOMPARE(SpotExport::sheetName(QStringLiteral("查询 [a]:b*c?d/e\\\\f")), QStringLiteral("查询 abcdef"));
        QCOMPARE(SpotExport::sheetName(QString(40, u'湖')), QString(31, u'湖'));
        QCOMPARE(SpotExport::sheetName(QStringLiteral("[]")), QStringLiteral("钓场"));
    }

    void aBackUpIsACheckedCopyMadeWhileTheListIsRead()
    {
        Fixture fixture(numberedSpots(100));
        MainWindowHarness w;
        w.spots()->searchSpots(QStringLiteral("w")); // a list is being read meanwhile
        const QString path = QDir(fixture.folder()).filePath(DirectoryBackup::defaultFileName(QDate(2026, 12, 14)));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("fidb-2026-12-14.db"));
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        QVERIFY(w.settle());
        QCOMPARE(w->statusText(), QStringLiteral("已备份 100 处钓场到 %1").arg(QDir::toNativeSeparators(path)));
        Connection copy(directoryConnectionSettings(path, kTestKey));
        QCOMPARE(Statement(copy, QStringLiteral("select count(*) as spots, (select count(*) from qy) as regions from fish"))
                     .firstRow({QStringLiteral("spots"), QStringLiteral("regions")}),
                 (QStringList{QStringLiteral("100"), QStringLiteral("1")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.read(16).startsWith("SQLite format 3")); // keyed
        // Readable by its owner alone, whatever the file-creation mask.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(filesIn(fixture.folder()).filter(QStringLiteral("partial")), QStringList());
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
        MessageBox::queueAnswer(MessageBox::Cancel);
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("“copy.db”已存在，要替换它吗？"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();

        MessageBox::queueAnswer(MessageBox::Ok);
        QVERIFY(chooseFile([&] { w.commands()->backUpDirectory(); }, path));
        QVERIFY(w.settle());
        QCOMPARE(fixture.column(QStringLiteral("select count(*) from fish")), QStringLiteral("3"));
        QVERIFY(QFileInfo(path).size() > 3);
    }

    void theGridMenuEndsWithExportImportAndBackUp()
    {
        Fixture fixture(numberedSpots(3));
        MainWindowHarness w;
        QStringList items;
        for (QAction *a : w.commands()->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"添加", "修改", "复制", "-", "删除", "-", "导出…", "导入…", "备份数据库…"}));
        QCOMPARE(w.commands()->exportAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(w.commands()->backUpAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        QVERIFY(w->actions().contains(w.commands()->exportAction()));
        QVERIFY(w->actions().contains(w.commands()->backUpAction()));
    }

    void scriptsExportWithoutAWindow()
    {
        Fixture fixture(Fixture::smallDirectory());
        QProcess program;
        program.setWorkingDirectory(fixture.folder());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TENKARO_PROGRAM),
                      {QStringLiteral("--export"), QStringLiteral("found.csv"), QStringLiteral("--search"),
                       QStringLiteral("湖")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("found.csv"));
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(),
                 QStringLiteral("已将 5 处钓场导出到 %1").arg(QDir::toNativeSeparators(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 6);
    }
};

TENKARO_TEST_MAIN(TestExport)
#include "tst_export.moc"
