#include "app/clock.h"
#include "app/connection.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"
#include "ui/dialogs/addedt.h"
#include "ui/main/spotgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

const QString kTriggers = QStringLiteral(
    "CREATE TRIGGER refuse_insert BEFORE INSERT ON fish WHEN NEW.reservoir = '坏水'"
    " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
    "CREATE TRIGGER refuse_update BEFORE UPDATE ON fish WHEN NEW.reservoir = '坏水'"
    " BEGIN SELECT RAISE(ABORT, 'refused'); END;");

struct Inputs {
    QString region, name, scale, contact, phone, fish, address, manage, remarks;
};

void fill(TForm3 *d, const Inputs &in)
{
    d->cbb1->setEditText(in.region);
    d->edt1->setText(in.name);
    d->cbb2->setEditText(in.scale);
    d->edt4->setText(in.contact);
    d->edt5->setText(in.phone);
    d->cbb3->setEditText(in.fish);
    d->edt3->setText(in.address);
    d->edt2->setText(in.manage);
    d->edt6->setText(in.remarks);
}

QStringList inputTexts(TForm3 *d)
{
    return {d->cbb1->currentText(), d->edt1->text(), d->cbb2->currentText(), d->edt4->text(),
            d->edt5->text(), d->cbb3->currentText(), d->edt3->text(), d->edt2->text(), d->edt6->text()};
}

const QString kSpotColumns = QStringLiteral(
    "select qyid || '|' || reservoir || '|' || scale || '|' || manage || '|' || address || '|' || connect"
    " || '|' || phone || '|' || yq || '|' || bz || '|' || jm || '|' || add_time from fish where id = ");

} // namespace

class TestSpotEditor : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::takeShown();
        Clock::setFixedDate(QDate(2015, 7, 9));
    }
    void cleanup() { Clock::setFixedDate(std::nullopt); }

    void validationStopsAtTheFirstEmptyInput_data()
    {
        QTest::addColumn<int>("empty"); // which input is left empty
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("water name") << 1 << "垂钓水域名称不能为空，请重新填写。" << "edt1";
        QTest::newRow("size") << 2 << "请选择钓场规模。" << "cbb2";
        QTest::newRow("fish situation") << 3 << "请选择鱼情资源做为下次出行参考。" << "cbb3";
        QTest::newRow("address") << 4 << "未输入具体地址。" << "edt3";
    }
    void validationStopsAtTheFirstEmptyInput()
    {
        QFETCH(int, empty);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        focusRegion(w.window.get(), QStringLiteral("江夏区"));
        whenDialogOpens<TForm3>([&](TForm3 *d) {
            // Blanks count as content: only a truly empty box fails.
            fill(d, {"江夏区", " ", "中", "", "", "优", " ", "", ""});
            QLineEdit *edits[] = {nullptr, d->edt1, nullptr, nullptr, d->edt3};
            if (empty == 2)
                d->cbb2->setEditText({});
            else if (empty == 3)
                d->cbb3->setEditText({});
            else
                edits[empty]->clear();
            QTest::mouseClick(d->btn1, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget()->objectName(), focused);
        });
        w->btn6Click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].text, message);
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
    }

    void addWritesEveryColumn()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        focusRegion(w.window.get(), QStringLiteral("江夏区"));
        whenDialogOpens<TForm3>([](TForm3 *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("添加新钓场"));
            QCOMPARE(d->btn1->text(), QStringLiteral("添加"));
            QVERIFY(d->chk1->isVisible());
            QVERIFY(!d->chk1->isChecked());
            QCOMPARE(inputTexts(d), (QStringList{"江夏区", "", "小", "", "", "优", "", "", ""}));
            QCOMPARE(d->cbb1->count(), 9);
            QCOMPARE(d->cbb2->count(), 3);
            QCOMPARE(d->cbb3->itemText(1), QStringLiteral("一般"));
            QCOMPARE(d->lbl2->buddy(), d->edt1);
            fill(d, {"江夏区", "黑龙潭水库", "中", "李四", "13800000000", "一般", "江夏区某路1号",
                     "江夏区水务局", "夜钓🎣 注意安全"});
            QTest::mouseClick(d->btn1, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        w->btn6Click();
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(fixture.column(kSpotColumns + "6"),
                 QStringLiteral("3|黑龙潭水库|中|武汉市江夏区水务局|江夏区某路1号|李四|13800000000|一般|"
                                "夜钓🎣 注意安全|HLTSK|2015-7-9"));
        QCOMPARE(gridRows(w.window.get()).last(), QStringLiteral("黑龙潭水库")); // the list ran again
    }

    void addUnderATopLevelRegionKeepsTheManagingBodyAsTyped()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        focusRegion(w.window.get(), QStringLiteral("湖北省"));
        Clock::setFixedDate(QDate(2016, 12, 31));
        whenDialogOpens<TForm3>([](TForm3 *d) {
            fill(d, {"湖北省", "Lake 1", "大", "", "", "优", "某地", "省渔政", ""});
            QTest::mouseClick(d->btn1, Qt::LeftButton);
        });
        w->btn6Click();
        QCOMPARE(fixture.column("select manage || '|' || jm || '|' || add_time from fish where id = 6"),
                 QStringLiteral("省渔政|Lake 1|2016-12-31"));
    }

    void modifyFillsTheInputsAndUpdatesWithoutPrefix()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        selectSpot(w.window.get(), QStringLiteral("洪湖"));
        whenDialogOpens<TForm3>([](TForm3 *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("修改钓场"));
            QCOMPARE(d->btn1->text(), QStringLiteral("修改"));
            QVERIFY(!d->chk1->isVisible());
            QCOMPARE(inputTexts(d), (QStringList{"洪湖市", "洪湖", "大", "张三", "0716-1234567", "优",
                                                 "湖北省荆州市洪湖市洪湖", "荆州市洪湖市农业局", "第一大湖"}));
            d->edt1->setText(QStringLiteral("洪湖湿地"));
            d->cbb1->setEditText(QStringLiteral("沙市区"));
            QTest::mouseClick(d->btn1, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        w->btn1Click();
        QCOMPARE(fixture.column(kSpotColumns + "4"),
                 QStringLiteral("9|洪湖湿地|大|荆州市洪湖市农业局|湖北省荆州市洪湖市洪湖|张三|0716-1234567|优|"
                                "第一大湖|HHSD|2016-1-3"));
        QCOMPARE(w->uniqry1.fieldByName(QStringLiteral("reservoir")), QStringLiteral("洪湖湿地"));
    }

    void modifyOfASpotWhoseRegionIsGoneShowsEmptyInputs()
    {
        Fixture fixture(Fixture::smallDirectory() + QStringLiteral("DELETE FROM qy WHERE id = 7;"));
        MainWindowHarness w;
        selectSpot(w.window.get(), QStringLiteral("孤湖"));
        whenDialogOpens<TForm3>([](TForm3 *d) {
            QCOMPARE(inputTexts(d), QStringList(9, QString()));
        });
        w->btn1Click();
    }

    void unknownRegionWritesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        whenDialogOpens<TForm3>([](TForm3 *d) {
            fill(d, {"火星", "某湖", "小", "", "", "优", "某地", "", ""});
            QTest::mouseClick(d->btn1, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->cbb1);
        });
        w->btn6Click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("所选区域不正确或未被收录，请重新选择。"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
    }

    void failedSavesRollBackAndKeepTheInputs_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("code");
        QTest::newRow("insert") << false << "错误代码: 0x030001";
        QTest::newRow("update") << true << "错误代码: 0x030002";
    }
    void failedSavesRollBackAndKeepTheInputs()
    {
        QFETCH(bool, modify);
        QFETCH(QString, code);
        Fixture fixture(Fixture::smallDirectory() + kTriggers);
        MainWindowHarness w;
        const QString before = fixture.column("select group_concat(id || reservoir || manage) from fish");
        selectSpot(w.window.get(), QStringLiteral("木兰湖"));
        const Inputs bad{"江夏区", "坏水", "中", "王五", "1", "差", "某地", "某局", "x"};
        QStringList kept;
        whenDialogOpens<TForm3>([&](TForm3 *d) {
            fill(d, bad);
            d->chk1->setChecked(true);
            QTest::mouseClick(d->btn1, Qt::LeftButton);
            QVERIFY(d->isVisible());
            kept = inputTexts(d);
        });
        if (modify)
            w->btn1Click();
        else
            w->btn6Click();
        QCOMPARE(kept, (QStringList{bad.region, bad.name, bad.scale, bad.contact, bad.phone, bad.fish,
                                    bad.address, bad.manage, bad.remarks}));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Plain);
        QCOMPARE(shown[0].caption, TenkaroApplication::title());
        QCOMPARE(shown[0].text, code);
        QVERIFY(!w->connection()->inTransaction());
        QCOMPARE(fixture.column("select group_concat(id || reservoir || manage) from fish"), before);
    }

    void keepAddingEmptiesTheEditBoxesOnly()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        whenDialogOpens<TForm3>([](TForm3 *d) {
            fill(d, {"黄陂区", "武湖", "大", "a", "b", "差", "c", "d", "e"});
            d->chk1->setChecked(true);
            QTest::mouseClick(d->btn1, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(inputTexts(d), (QStringList{"黄陂区", "", "大", "", "", "差", "", "", ""}));
            QCOMPARE(d->focusWidget(), d->cbb1);
            d->edt1->setText(QStringLiteral("后湖"));
            d->edt3->setText(QStringLiteral("某地"));
            QTest::mouseClick(d->btn1, Qt::LeftButton);
        });
        w->btn6Click();
        QCOMPARE(fixture.column("select reservoir || yq || scale from fish where id > 5"),
                 QStringLiteral("武湖差大|后湖差大"));
    }

    void aFailureAfterTheCommitIsNotASaveError()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // A list whose re-run fails once a spot called "late" exists.
        w->uniqry1.close();
        w->uniqry1.setSql(QStringLiteral(
            "select * from fish where reservoir = 'late' and abs(id - id - 9223372036854775807 - 1) > 0 or 1"));
        w->uniqry1.open();
        whenDialogOpens<TForm3>([](TForm3 *d) {
            fill(d, {"江夏区", "late", "小", "", "", "优", "某地", "", ""});
            QTest::mouseClick(d->btn1, Qt::LeftButton);
        });
        w->btn6Click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        QVERIFY2(shown[0].text.contains(QStringLiteral("overflow")), qPrintable(shown[0].text));
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = 'late'"), QStringLiteral("1"));
        QVERIFY(!w->connection()->inTransaction());
    }

    void applicationTitle_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("as built") << "tenkaro" << "tenkaro";
        QTest::newRow("capital first letter kept") << "Tenkaro.exe" << "Tenkaro";
        QTest::newRow("the rest in lower case") << "TENKARO.EXE" << "Tenkaro";
        QTest::newRow("cut at the first dot") << "a.b.c" << "a";
    }
    void applicationTitle()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(TenkaroApplication::titleFromFileName(file), title);
    }
};

TENKARO_TEST_MAIN(TestSpotEditor)
#include "tst_spoteditor.moc"
