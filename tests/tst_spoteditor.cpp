#include "core/database/connection.h"
#include "core/settings/clock.h"
#include "gui/applicationtitle.h"
#include "gui/dialogs/spoteditor.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace {

const QString kTriggers = QStringLiteral(
    "CREATE TRIGGER refuse_insert BEFORE INSERT ON fish WHEN NEW.reservoir = '坏水'"
    " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
    "CREATE TRIGGER refuse_update BEFORE UPDATE ON fish WHEN NEW.reservoir = '坏水'"
    " BEGIN SELECT RAISE(ABORT, 'refused'); END;");

using Inputs = SpotFields;

void fill(SpotEditor *d, const Inputs &in)
{
    d->regionBox->setEditText(in.region);
    d->nameEdit->setText(in.name);
    d->scaleBox->setEditText(in.scale);
    d->contactEdit->setText(in.contact);
    d->phoneEdit->setText(in.phone);
    d->fishSituationBox->setEditText(in.fishSituation);
    d->addressEdit->setText(in.address);
    d->managingBodyEdit->setText(in.managingBody);
    d->remarksEdit->setText(in.remarks);
}

QStringList inputTexts(SpotEditor *d)
{
    const SpotFields v = d->values();
    return {v.region, v.name, v.scale, v.contact, v.phone, v.fishSituation, v.address, v.managingBody, v.remarks};
}

const QString kSpotColumns = QStringLiteral(
    "select qyid || '|' || reservoir || '|' || scale || '|' || manage || '|' || address || '|' || connect"
    " || '|' || phone || '|' || yq || '|' || bz || '|' || jm || '|' || add_time from fish where id = ");

} // namespace

class TestSpotEditor : public TenkaroTest {
    Q_OBJECT
protected:
    void initTest() override { Clock::setFixedDate(QDate(2015, 7, 9)); }
    void cleanupTest() override { Clock::setFixedDate(std::nullopt); }

private slots:
    void validationStopsAtTheFirstEmptyInput_data()
    {
        // The inputs left empty, by object name, and the first of them in
        // the order the editor checks: name, size, fish situation, address.
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("water name") << QStringList{"nameEdit"} << "垂钓水域名称不能为空，请重新填写。" << "nameEdit";
        QTest::newRow("size") << QStringList{"scaleBox"} << "请选择钓场规模。" << "scaleBox";
        QTest::newRow("fish situation")
            << QStringList{"fishSituationBox"} << "请选择鱼情资源做为下次出行参考。" << "fishSituationBox";
        QTest::newRow("address") << QStringList{"addressEdit"} << "未输入具体地址。" << "addressEdit";
        QTest::newRow("size and fish situation: size first")
            << QStringList{"fishSituationBox", "scaleBox"} << "请选择钓场规模。" << "scaleBox";
        QTest::newRow("fish situation and address: fish situation first")
            << QStringList{"addressEdit", "fishSituationBox"} << "请选择鱼情资源做为下次出行参考。"
            << "fishSituationBox";
        QTest::newRow("every checked input: the name first")
            << QStringList{"addressEdit", "fishSituationBox", "scaleBox", "nameEdit"}
            << "垂钓水域名称不能为空，请重新填写。" << "nameEdit";
    }
    void validationStopsAtTheFirstEmptyInput()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            // Blanks count as content: only a truly empty box fails.
            fill(d, {"江夏区", " ", "中", "", "", "优", " ", "", ""});
            for (const QString &name : emptied) {
                if (auto *edit = d->findChild<QLineEdit *>(name))
                    edit->clear();
                else
                    d->findChild<QComboBox *>(name)->setEditText({});
            }
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget()->objectName(), focused);
        }));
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
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("添加新钓场"));
            QCOMPARE(d->saveButton->text(), QStringLiteral("添加"));
            QVERIFY(d->keepAddingCheck->isVisible());
            QVERIFY(!d->keepAddingCheck->isChecked());
            QCOMPARE(inputTexts(d), (QStringList{"江夏区", "", "小", "", "", "优", "", "", ""}));
            QCOMPARE(d->regionBox->count(), 9);
            QCOMPARE(d->scaleBox->count(), 3);
            QCOMPARE(d->fishSituationBox->itemText(1), QStringLiteral("一般"));
            QCOMPARE(d->nameLabel->buddy(), d->nameEdit);
            fill(d, {"江夏区", "黑龙潭水库", "中", "李四", "13800000000", "一般", "江夏区某路1号",
                     "江夏区水务局", "夜钓🎣 注意安全"});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QVERIFY(w.settle());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(fixture.column(kSpotColumns + "6"),
                 QStringLiteral("3|黑龙潭水库|中|武汉市江夏区水务局|江夏区某路1号|李四|13800000000|一般|"
                                "夜钓🎣 注意安全|HLTSK|2015-7-9"));
        QCOMPARE(gridRows(w).last(), QStringLiteral("黑龙潭水库")); // the list ran again
    }

    void addUnderATopLevelRegionKeepsTheManagingBodyAsTyped()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("湖北省")));
        Clock::setFixedDate(QDate(2016, 12, 31));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            fill(d, {"湖北省", "Lake 1", "大", "", "", "优", "某地", "省渔政", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QCOMPARE(fixture.column("select manage || '|' || jm || '|' || add_time from fish where id = 6"),
                 QStringLiteral("省渔政|Lake 1|2016-12-31"));
    }

    void modifyFillsTheInputsAndUpdatesWithoutPrefix()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("修改钓场"));
            QCOMPARE(d->saveButton->text(), QStringLiteral("修改"));
            QVERIFY(!d->keepAddingCheck->isVisible());
            QCOMPARE(inputTexts(d), (QStringList{"洪湖市", "洪湖", "大", "张三", "0716-1234567", "优",
                                                 "湖北省荆州市洪湖市洪湖", "荆州市洪湖市农业局", "第一大湖"}));
            d->nameEdit->setText(QStringLiteral("洪湖湿地"));
            d->regionBox->setEditText(QStringLiteral("沙市区"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(fixture.column(kSpotColumns + "4"),
                 QStringLiteral("9|洪湖湿地|大|荆州市洪湖市农业局|湖北省荆州市洪湖市洪湖|张三|0716-1234567|优|"
                                "第一大湖|HHSD|2016-1-3"));
        QVERIFY(w.settle());
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("洪湖湿地"));
    }

    void modifyOfASpotWhoseRegionIsGoneShowsEmptyInputs()
    {
        Fixture fixture(Fixture::smallDirectory() + QStringLiteral("DELETE FROM qy WHERE id = 7;"));
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("孤湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            QCOMPARE(inputTexts(d), QStringList(9, QString()));
        }));
    }

    void unknownRegionWritesNothing()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            fill(d, {"火星", "某湖", "小", "", "", "优", "某地", "", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->regionBox);
        }));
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
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        const Inputs bad{"江夏区", "坏水", "中", "王五", "1", "差", "某地", "某局", "x"};
        QStringList kept;
        const auto command = [&] {
            if (modify)
                w.commands()->modifySpot();
            else
                w.commands()->addSpot();
        };
        // The engine's reason goes to the log; the user sees the code.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed: .*refused")));
        QVERIFY(withDialog<SpotEditor>(command, [&](SpotEditor *d) {
            fill(d, bad);
            d->keepAddingCheck->setChecked(true);
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            kept = inputTexts(d);
        }));
        QCOMPARE(kept, (QStringList{bad.region, bad.name, bad.scale, bad.contact, bad.phone, bad.fishSituation,
                                    bad.address, bad.managingBody, bad.remarks}));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Plain);
        QCOMPARE(shown[0].caption, applicationTitle());
        QCOMPARE(shown[0].text, code);
        QVERIFY(!w.database->connection().inTransaction());
        QCOMPARE(fixture.column("select group_concat(id || reservoir || manage) from fish"), before);
    }

    void keepAddingEmptiesTheEditBoxesOnly()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            fill(d, {"黄陂区", "武湖", "大", "a", "b", "差", "c", "d", "e"});
            d->keepAddingCheck->setChecked(true);
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(inputTexts(d), (QStringList{"黄陂区", "", "大", "", "", "差", "", "", ""}));
            QCOMPARE(d->focusWidget(), d->regionBox);
            d->nameEdit->setText(QStringLiteral("后湖"));
            d->addressEdit->setText(QStringLiteral("某地"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QCOMPARE(fixture.column("select reservoir || yq || scale from fish where id > 5"),
                 QStringLiteral("武湖差大|后湖差大"));
    }

    void aFailureAfterTheCommitIsNotASaveError()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // A list whose re-run fails once a spot called "late" exists.
        w.spots()->shownSpots()->show(
            {QStringLiteral("select * from fish where reservoir = 'late' and abs(id - id - 9223372036854775807 - 1) > 0 or 1"), {}},
            QStringLiteral("late"));
        QVERIFY(w.settle());
        const QStringList before = gridRows(w);
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            fill(d, {"江夏区", "late", "小", "", "", "优", "某地", "", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible()); // saved: the editor closes as after any save
        }));
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        QVERIFY2(shown[0].text.contains(QStringLiteral("overflow")), qPrintable(shown[0].text));
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = 'late'"), QStringLiteral("1"));
        QVERIFY(!w.database->connection().inTransaction());
        QCOMPARE(gridRows(w), before); // the list that failed to run again left the one shown
    }
};

TENKARO_TEST_MAIN(TestSpotEditor)
#include "tst_spoteditor.moc"
