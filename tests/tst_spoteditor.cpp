/*
 * Drives the spot editor through the main window's add and modify commands and checks the dialog,
 * the message boxes and the rows left in the fish table. A test first builds a Fixture database
 * and then a MainWindowHarness on it. withDialog takes two callbacks: one runs the command that
 * opens the editor, the other fills the inputs and presses the save button while the dialog is up.
 * Messages are collected afterwards with MessageBox::takeShown, and rows are read back through the
 * fixture. The clock is pinned around every test, so a stored add_time can be compared as text.
 */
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

// Lets a save pass the editor's own checks and then fail inside SQLite, for inserts and updates
// alike, as soon as the name is 坏水. RAISE(ABORT) undoes the statement but leaves an open
// transaction open, so the rollback has to come from the saving code.
const QString kTriggers = QStringLiteral(
    "CREATE TRIGGER refuse_insert BEFORE INSERT ON fish WHEN NEW.reservoir = '坏水'"
    " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
    "CREATE TRIGGER refuse_update BEFORE UPDATE ON fish WHEN NEW.reservoir = '坏水'"
    " BEGIN SELECT RAISE(ABORT, 'refused'); END;");

using Inputs = SpotFields;

// Writes all nine inputs, so an empty string in the braces clears that input. The values follow
// the member order of SpotFields: region, name, scale, contact, phone, fish situation, address,
// managing body, remarks. setEditText changes a combo box's text without selecting a list entry,
// which is the same as a user typing over it.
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

// Goes through values(), so the tests compare what the editor itself collects rather than the raw
// widgets. The order matches fill(), which lets an expected list be written in the same sequence
// as the values put in.
QStringList inputTexts(SpotEditor *d)
{
    const SpotFields v = d->values();
    return {v.region, v.name, v.scale, v.contact, v.phone, v.fishSituation, v.address, v.managingBody, v.remarks};
}

// Two cities, each with a 开发区; 东湖 lies in Wuhan's.
const QString kNamesakes = QStringLiteral(
    "INSERT INTO qy (id, qy, pid) VALUES (1, '湖北省', -1), (2, '武汉市', 1), (3, '开发区', 2), (4, '黄石市', 1),"
    " (5, '开发区', 4);"
    "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, yq, jm) VALUES"
    " (1, 3, '东湖', '大', '武汉市开发区渔场', '武汉', '优', 'DH');");

// Ends in an open condition: the caller appends the row's id, as in kSpotColumns + "6". In SQL a
// NULL operand makes the whole || chain NULL, so a match against the full text also shows that
// none of these columns was left NULL.
const QString kSpotColumns = QStringLiteral(
    "select qyid || '|' || reservoir || '|' || scale || '|' || manage || '|' || address || '|' || connect"
    " || '|' || phone || '|' || yq || '|' || bz || '|' || jm || '|' || add_time from fish where id = ");

} // namespace

class TestSpotEditor : public TenkaroTest {
    Q_OBJECT
protected:
    // Rows added under this date carry 2015-7-9 in add_time, with no zero padding. A test that
    // needs another date sets it again in its own body.
    void initTest() override { Clock::setFixedDate(QDate(2015, 7, 9)); }
    // Lifts the pinned date again, including one that a test set for itself.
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
        // Blanks around a name are no part of it.
        QTest::newRow("a blank water name") << QStringList{"nameEdit:blank"} << "垂钓水域名称不能为空，请重新填写。"
                                            << "nameEdit";
        QTest::newRow("size") << QStringList{"scaleBox"} << "请选择钓场规模。" << "scaleBox";
        QTest::newRow("fish situation")
            << QStringList{"fishSituationBox"} << "请选择鱼情资源做为下次出行参考。" << "fishSituationBox";
        QTest::newRow("address") << QStringList{"addressEdit"} << "未输入具体地址。" << "addressEdit";
        // The emptied inputs are listed in the reverse of the checking order here and in the rows
        // below, so a message that merely followed the order of emptying would not match.
        QTest::newRow("size and fish situation: size first")
            << QStringList{"fishSituationBox", "scaleBox"} << "请选择钓场规模。" << "scaleBox";
        QTest::newRow("fish situation and address: fish situation first")
            << QStringList{"addressEdit", "fishSituationBox"} << "请选择鱼情资源做为下次出行参考。"
            << "fishSituationBox";
        QTest::newRow("every checked input: the name first")
            << QStringList{"addressEdit", "fishSituationBox", "scaleBox", "nameEdit"}
            << "垂钓水域名称不能为空，请重新填写。" << "nameEdit";
    }
    // Starts from inputs that are all filled and empties just the ones the row names, so the
    // message can come from nothing else. Exactly one message is expected even when four inputs
    // are empty: the check ends at the first failure instead of reporting them all.
    void validationStopsAtTheFirstEmptyInput()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            // Blanks count as content but in the name: only a truly empty box fails.
            fill(d, {"江夏区", "湖", "中", "", "", "优", " ", "", ""});
            // The ":blank" entry is no object name and has to be caught before the lookups, which
            // would both find nothing. Its text mixes a space, an ideographic space and a tab, so
            // trimming plain ASCII spaces would not be enough. Other names are tried as a line
            // edit first and then as a combo box.
            for (const QString &name : emptied) {
                if (name == u"nameEdit:blank")
                    d->nameEdit->setText(QStringLiteral(" 　\t"));
                else if (auto *edit = d->findChild<QLineEdit *>(name))
                    edit->clear();
                else
                    d->findChild<QComboBox *>(name)->setEditText({});
            }
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            // A refused save must leave the dialog open with the focus on the offending input.
            // Both are checked inside the callback, while the dialog still exists.
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget()->objectName(), focused);
        }));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Information);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].text, message);
        // The small directory starts with five spots, so an unchanged count means the refused save
        // inserted nothing.
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("5"));
    }

    // Follows one new spot from the dialog's initial state to its stored row. The focused region
    // arrives already filled in, and size and fish situation start at 小 and 优, so a user who
    // leaves them alone still passes the checks for empty inputs.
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
        // Three values differ from what was typed. The region is stored as its id, 3. The managing
        // body 江夏区水务局 gets the parent region's name in front and becomes 武汉市江夏区水务局. jm is derived
        // from the name, one initial per character: 黑龙潭水库 gives HLTSK. The new row takes id 6,
        // after the five existing ones.
        QCOMPARE(fixture.column(kSpotColumns + "6"),
                 QStringLiteral("3|黑龙潭水库|中|武汉市江夏区水务局|江夏区某路1号|李四|13800000000|一般|"
                                "夜钓🎣 注意安全|HLTSK|2015-7-9"));
        QCOMPARE(gridRows(w).last(), QStringLiteral("黑龙潭水库")); // the list ran again
    }

    // A second spot of the same name in the same region (blanks around the
    // name not counted) is added only when the user says so; the same name
    // in another region is no question.
    void addingANamesakeAsksFirst_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::newRow("namesake, yes") << "江夏区" << "汤逊湖" << true << true;
        QTest::newRow("namesake, no") << "江夏区" << "汤逊湖" << true << false;
        QTest::newRow("namesake with blanks, yes") << "江夏区" << " 汤逊湖 " << true << true;
        // No question comes up here, so the last value queues no answer; the spot counts as added
        // because asked is false.
        QTest::newRow("other region") << "黄陂区" << "汤逊湖" << false << true;
    }
    // The answer is queued before the dialog opens because the question appears in the middle of
    // the click on the save button. Declining must leave the editor open, so its visibility is the
    // opposite of added.
    void addingANamesakeAsksFirst()
    {
        QFETCH(QString, region);
        QFETCH(QString, name);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, region));
        if (asked)
            MessageBox::queueAnswer(yes ? MessageBox::Ok : MessageBox::Cancel);
        const bool added = !asked || yes;
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            fill(d, {region, name, "中", "", "", "一般", "某路", "", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QCOMPARE(d->isVisible(), !added);
        }));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(shown[0].text, QStringLiteral("该区域下已有名为“汤逊湖”的钓场，仍要添加吗？"));
        // The query matches the name exactly. For the row typed as " 汤逊湖 " the count reaches 2
        // only if the blanks were removed before storing, not just ignored in the comparison.
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = '汤逊湖'"),
                 added ? QStringLiteral("2") : QStringLiteral("1"));
    }

    // 湖北省 has no parent, so there is no name to put in front and 省渔政 is stored unchanged. The name
    // "Lake 1" also comes through to jm as it is, since it holds no Chinese characters to
    // abbreviate.
    void addUnderATopLevelRegionKeepsTheManagingBodyAsTyped()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("湖北省")));
        // Overrides the date from initTest with one that has a two-digit month and day.
        Clock::setFixedDate(QDate(2016, 12, 31));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            fill(d, {"湖北省", "Lake 1", "大", "", "", "优", "某地", "省渔政", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QCOMPARE(fixture.column("select manage || '|' || jm || '|' || add_time from fish where id = 6"),
                 QStringLiteral("省渔政|Lake 1|2016-12-31"));
    }

    void addingShowsWhatGoesInFrontOfTheManagingBody_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("prefix"); // empty: none shown
        QTest::newRow("a district: its city") << "江夏区" << "武汉市";
        QTest::newRow("another city's county") << "洪湖市" << "荆州市";
        QTest::newRow("a city: the province") << "荆州市" << "湖北省";
        QTest::newRow("the top level: nothing") << "湖北省" << "";
        QTest::newRow("a text that names no region: nothing") << "火星" << "";
    }
    // Covers the label beside the managing body input in both modes, and ties it to the stored
    // value: for 洪湖市 the label reads 荆州市 and the row must hold 荆州市渔场.
    void addingShowsWhatGoesInFrontOfTheManagingBody()
    {
        QFETCH(QString, region);
        QFETCH(QString, prefix);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // Modifying stores the input alone: nothing in front of it.
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); },
                                       [](SpotEditor *d) { QVERIFY(!d->managingBodyPrefix->isVisible()); }));

        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            // The editor opens on 江夏区 with 武汉市 in front. Filling in another region must then
            // update or hide the label at once, before any save, because it follows the region's
            // text and not just the initial focus.
            QVERIFY(d->managingBodyPrefix->isVisible());
            QCOMPARE(d->managingBodyPrefix->text(), QStringLiteral("武汉市"));
            fill(d, {region, "新湖", "中", "", "", "优", "某地", "渔场", ""});
            QCOMPARE(d->managingBodyPrefix->isVisible(), !prefix.isEmpty());
            if (!prefix.isEmpty())
                QCOMPARE(d->managingBodyPrefix->text(), prefix);
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        // The 火星 row is refused with a message of its own, which unknownRegionWritesNothing
        // checks; here the collected messages are simply dropped. That row stores no spot, so it
        // is left out of the comparison below.
        MessageBox::takeShown();
        // What is stored is what was shown in front of the input, then the input.
        if (region != QStringLiteral("火星"))
            QCOMPARE(fixture.column("select manage from fish where reservoir = '新湖'"), prefix + QStringLiteral("渔场"));
    }

    // The stored managing body already contains its prefix, so modifying writes the input as it
    // stands; adding the parent's name again would lengthen it with every edit.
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
        // The move to 沙市区 changes qyid to 9, and the new name 洪湖湿地 gives a new jm, HHSD. The
        // managing body still names 洪湖市 although the region has changed. add_time stays 2016-1-3
        // and does not become the pinned 2015-7-9: modifying keeps the date on which the spot was
        // added.
        QCOMPARE(fixture.column(kSpotColumns + "4"),
                 QStringLiteral("9|洪湖湿地|大|荆州市洪湖市农业局|湖北省荆州市洪湖市洪湖|张三|0716-1234567|优|"
                                "第一大湖|HHSD|2016-1-3"));
        QVERIFY(w.settle());
        // After the list has settled, the selection must be on the modified spot under its new
        // name, not on whatever row took its old place.
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("洪湖湿地"));
    }

    // Deleting the region leaves 孤湖 pointing at an id that no longer exists. The editor still
    // opens, but with all nine inputs empty, not just the region. The expected list holds null
    // strings, which QString compares as equal to empty ones.
    void modifyOfASpotWhoseRegionIsGoneShowsEmptyInputs()
    {
        Fixture fixture(Fixture::smallDirectory() + QStringLiteral("DELETE FROM qy WHERE id = 7;"));
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("孤湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            QCOMPARE(inputTexts(d), QStringList(9, QString()));
        }));
    }

    // Two regions share the name 开发区, so the name alone cannot say where the spot belongs. The
    // focus is given by id, and the saved row must carry that same id, 5, with that region's own
    // parent in front of the managing body.
    void addingUnderAFocusedNamesakeSavesThere()
    {
        Fixture fixture(kNamesakes);
        MainWindowHarness w;
        QVERIFY(w.tree()->focusRegion(QStringLiteral("5"))); // 黄石市/开发区
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            QStringList entries;
            for (int i = 0; i < d->regionBox->count(); ++i)
                entries.append(d->regionBox->itemText(i));
            // The entries run in tree order, with children right after their parent. A parent is
            // added in brackets only where the name is shared; 武汉市 and 黄石市 are unique and stay
            // plain.
            QCOMPARE(entries, (QStringList{"湖北省", "武汉市", "开发区（武汉市）", "黄石市", "开发区（黄石市）"}));
            QCOMPARE(d->regionBox->currentText(), QStringLiteral("开发区（黄石市）"));
            fill(d, {d->regionBox->currentText(), "磁湖", "中", "", "", "优", "黄石", "渔场", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(fixture.column("select qyid || '|' || manage from fish where reservoir = '磁湖'"),
                 QStringLiteral("5|黄石市渔场"));
    }

    void pickingANamesakeEntryPicksThatRegion_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("saved");
        QTest::newRow("adding: the managing body behind the picked region's parent") << false << "5|黄石市渔场";
        QTest::newRow("modifying: moved to the picked region, managing body as typed") << true << "5|渔场";
    }
    // Chooses the region with the arrow keys, as opposed to typing it, and runs the same steps for
    // adding and modifying. Both must resolve the entry to id 5; they differ in the managing body,
    // which gets 黄石市 in front only when adding.
    void pickingANamesakeEntryPicksThatRegion()
    {
        QFETCH(bool, modify);
        QFETCH(QString, saved);
        Fixture fixture(kNamesakes);
        MainWindowHarness w;
        QVERIFY(w.tree()->focusRegion(QStringLiteral("3"))); // 武汉市/开发区
        QVERIFY(w.settle());
        // Modifying needs a selected spot to work on. 东湖 lies in region 3, which is also the
        // focused region, so both commands open the editor on the same entry.
        QVERIFY(selectSpot(w, QStringLiteral("东湖")));
        const auto command = [&] {
            if (modify)
                w.commands()->modifySpot();
            else
                w.commands()->addSpot();
        };
        QVERIFY(withDialog<SpotEditor>(command, [&](SpotEditor *d) {
            QCOMPARE(d->regionBox->currentText(), QStringLiteral("开发区（武汉市）"));
            d->regionBox->setFocus();
            // Down to 黄石市, then to its 开发区.
            QTest::keyClick(d->regionBox, Qt::Key_Down);
            QTest::keyClick(d->regionBox, Qt::Key_Down);
            QCOMPARE(d->regionBox->currentText(), QStringLiteral("开发区（黄石市）"));
            // The inputs are set one at a time because fill() would write the region's text again
            // over the picked entry. Size and fish situation can be left out: adding has its
            // defaults and modifying has 东湖's stored values, so neither is empty.
            d->nameEdit->setText(QStringLiteral("磁湖"));
            d->addressEdit->setText(QStringLiteral("黄石"));
            d->managingBodyEdit->setText(QStringLiteral("渔场"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(fixture.column("select qyid || '|' || manage from fish where reservoir = '磁湖'"), saved);
    }

    // Sets out how a region text is resolved. A region's real name comes first, provided only one
    // region has it; then the text of a list entry. A name shared by several regions gets its own
    // message, different from the one for a name that matches nothing. An empty "saved" means that
    // no row may be written.
    void typedRegionTexts_data()
    {
        QTest::addColumn<QString>("extraRegions");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("notice");
        const QString several = QStringLiteral("名为“开发区”的区域不止一个，请从列表中选择所属区域。");
        const QString unknown = QStringLiteral("所选区域不正确或未被收录，请重新选择。");
        // Adds a real region whose name is exactly the text the list would show for region 5. The
        // typed text then means region 6, under 湖北省, and the entry for region 5 has to take the
        // longer form 开发区（湖北省/黄石市） to remain distinguishable.
        const QString literal = QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (6, '开发区（黄石市）', 1);");
        QTest::newRow("a shared name is refused") << "" << "开发区" << "" << several;
        QTest::newRow("an entry's text") << "" << "开发区（黄石市）" << "5|黄石市渔场" << "";
        QTest::newRow("a unique name, as before") << "" << "黄石市" << "4|湖北省渔场" << "";
        QTest::newRow("a region named like an entry wins") << literal << "开发区（黄石市）" << "6|湖北省渔场" << "";
        QTest::newRow("the entry beside it") << literal << "开发区（湖北省/黄石市）" << "5|黄石市渔场" << "";
        QTest::newRow("no such region") << "" << "开发区（火星）" << "" << unknown;
    }
    void typedRegionTexts()
    {
        QFETCH(QString, extraRegions);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, notice);
        Fixture fixture(kNamesakes + extraRegions);
        MainWindowHarness w;
        QVERIFY(w.tree()->focusRegion(QStringLiteral("3")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            // The focused region's entry is replaced by the text typed over it.
            fill(d, {typed, "磁湖", "中", "", "", "优", "黄石", "渔场", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            // A row with a notice must keep the dialog open, return the focus to the region box
            // and leave the typed text in place for correction; a row without one must close it.
            QCOMPARE(d->isVisible(), !notice.isEmpty());
            if (!notice.isEmpty()) {
                QCOMPARE(d->focusWidget(), d->regionBox);
                QCOMPARE(d->regionBox->currentText(), typed);
            }
        }));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QCOMPARE(shown[0].text, notice);
        QCOMPARE(fixture.column("select qyid || '|' || manage from fish where reservoir = '磁湖'"), saved);
    }

    // The region box was filled when the editor opened and still offers region 5 after its
    // deletion. The save therefore has to check the region against the database at that moment;
    // trusting the loaded list would store a spot under a missing region.
    void aRegionGoneSinceTheEditorOpenedIsRefused()
    {
        Fixture fixture(kNamesakes);
        MainWindowHarness w;
        QVERIFY(w.tree()->focusRegion(QStringLiteral("5")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            fill(d, {d->regionBox->currentText(), "磁湖", "中", "", "", "优", "黄石", "", ""});
            fixture.exec(QStringLiteral("DELETE FROM qy WHERE id = 5"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
        }));
        // value(0) yields a default entry when the list is empty, so a missing message shows up as
        // a failed comparison and not as an out-of-range access.
        QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("所选区域不正确或未被收录，请重新选择。"));
        QCOMPARE(fixture.column("select count(*) from fish"), QStringLiteral("1"));
    }

    // No region is focused beforehand, and the other required inputs are filled, so the region is
    // the only thing left to refuse.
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

    // Inserting and updating report separate codes, so the code alone tells which of the two
    // statements failed.
    void failedSavesRollBackAndKeepTheInputs_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("code");
        QTest::newRow("insert") << false << "错误代码: 0x030001";
        QTest::newRow("update") << true << "错误代码: 0x030002";
    }
    // Uses the triggers to make the database refuse a save that the editor accepted. Three things
    // must then hold: the user's inputs are still there, no transaction is left open, and the ids,
    // names and managing bodies in the table match the snapshot taken before.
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
            // With this box ticked a successful save empties the edit boxes. Ticking it here shows
            // that a failed save does not take that path and lose the inputs.
            d->keepAddingCheck->setChecked(true);
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            // Copied out of the callback so that the comparison does not depend on the dialog
            // still existing.
            kept = inputTexts(d);
        }));
        QCOMPARE(kept, (QStringList{bad.region, bad.name, bad.scale, bad.contact, bad.phone, bad.fishSituation,
                                    bad.address, bad.managingBody, bad.remarks}));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Plain);
        QCOMPARE(shown[0].caption, applicationTitle());
        // The code, and on a second line why, in Chinese.
        QCOMPARE(shown[0].text, code + QStringLiteral("\n内容不符合钓场库文件中定义的约束，没有保存任何内容。"));
        QVERIFY(!w.database->connection().inTransaction());
        QCOMPARE(fixture.column("select group_concat(id || reservoir || manage) from fish"), before);
    }

    // Adds two spots from one dialog. After the first save the three combo boxes keep their texts
    // while the edit boxes are emptied, so the second spot needs only a name and an address. Its
    // row must show the carried-over values 差 and 大.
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
            QCOMPARE(d->focusWidget(), d->nameEdit); // the next spot's name
            d->nameEdit->setText(QStringLiteral("后湖"));
            d->addressEdit->setText(QStringLiteral("某地"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QCOMPARE(fixture.column("select reservoir || yq || scale from fish where id > 5"),
                 QStringLiteral("武湖差大|后湖差大"));
    }

    // Separates a failed save from a failed refresh after a good save. The row is committed first
    // and then the list's query breaks, so the editor must close as usual and the error must be
    // the list's own; a save error here would invite the user to add the spot twice.
    void aFailureAfterTheCommitIsNotASaveError()
    {
        Fixture fixture(Fixture::smallDirectory());
        // In the query below, id - id - 9223372036854775807 - 1 comes to the smallest 64-bit
        // integer, whose absolute value does not fit, so SQLite's abs() raises an overflow error.
        // That part matters only for a row named late; "or 1" lets the other rows through.
        MainWindowHarness w;
        // A list whose re-run fails once a spot called "late" exists.
        w.spots()->shownSpots()->show(
            {QStringLiteral("select * from fish where reservoir = 'late' and abs(id - id - 9223372036854775807 - 1) > 0 or 1"), {}},
            QStringLiteral("late"));
        // The first run succeeds because there is no spot called late yet. Its rows are kept to
        // compare with the grid after the failed run.
        QVERIFY(w.settle());
        const QStringList before = gridRows(w);
        // Added to a region the tree does not show yet: the list on show is
        // read again.
        fixture.exec(QStringLiteral("INSERT INTO qy (id, qy, pid) VALUES (20, '新区', 1);"));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            fill(d, {"新区", "late", "小", "", "", "优", "某地", "", ""});
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible()); // saved: the editor closes as after any save
        }));
        QVERIFY(w.settle());
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // The kind also tells the two failures apart: an error from the editor's own save is shown
        // as Plain, as failedSavesRollBackAndKeepTheInputs expects.
        QCOMPARE(shown[0].kind, MessageBox::Critical);
        // The list's own failure (an integer overflow), not the editor's code.
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("读写钓场库“")), qPrintable(shown[0].text));
        // Code 1 is SQLite's general SQLITE_ERROR, which is what the overflow in abs() produces.
        QVERIFY2(shown[0].text.contains(QStringLiteral("数据库引擎报告了错误（代码 1）")), qPrintable(shown[0].text));
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = 'late'"), QStringLiteral("1"));
        QVERIFY(!w.database->connection().inTransaction());
        QCOMPARE(gridRows(w), before); // the list that failed to run again left the one shown
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the .moc file has
// to be included after it.
TENKARO_TEST_MAIN(TestSpotEditor)
#include "tst_spoteditor.moc"
