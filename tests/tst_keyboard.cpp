/*
 * Drives the main window and its editors by keyboard, with a few mouse clicks, and checks focus,
 * current items, listed rows and stored data. Each test builds a Fixture first and a
 * MainWindowHarness after it, so the window is destroyed before the data under it. Input goes in
 * through QTest; where it starts a read, settle() comes before the checks on rows. Dialogs are
 * handled by withDialog, which takes one lambda that opens the dialog and one that works in it.
 * Message boxes are answered from a queue filled beforehand and read back with takeShown().
 */
#include "gui/dialogs/regioneditor.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/shownlist.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The popup menu up at the moment, if any.
QMenu *openMenu()
{
    // The cast gives null both when nothing is popped up and when the popup is no QMenu, such as
    // the drop-down list of a combo box.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Closes the menu up at the moment; false when none was up.
bool closeMenu()
{
    QMenu *menu = openMenu();
    if (!menu)
        return false;
    // A test that opens two menus in turn closes the first through here, or openMenu() could still
    // find it when the second is checked.
    menu->close();
    return true;
}

// activateWindow() only asks; the window system answers later, so the wait is needed. Tests that
// check hasFocus() or send shortcuts depend on it, since a widget has the focus only while its
// window is active.
bool activate(const MainWindowHarness &w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w.window.get());
}

// Where a menu opened from the keyboard should appear: just under the left
// part of `cell`, in global coordinates.
bool menuIsAt(const QMenu *menu, const QWidget *viewport, const QRect &cell)
{
    // `cell` is in viewport coordinates, as visualRect() returns it. A cell at (0, 40), 200 wide
    // and 20 high, has bottom() 59, so the menu is expected at (8, 59) of the viewport. The two
    // offsets may add up to 2 pixels: (1, 1) passes, (2, 1) does not.
    const QPoint expected = viewport->mapToGlobal(QPoint(cell.left() + 8, cell.bottom()));
    return (menu->pos() - expected).manhattanLength() <= 2;
}

} // namespace

// QtTest runs the private slots one by one; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Since each run makes its own fixture, two tests can
// both add 梁子湖 and both count exactly 1.
class TestKeyboard : public TenkaroTest {
    Q_OBJECT
private slots:
    void arrowKeysListTheNodeAfterAPause()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("武汉市")));
        w.tree()->setFocus();
        // Made after the window is up and the region focused, so that the count covers only reads
        // started by the keys below.
        QSignalSpy reads(&w.spots()->shownSpots()->list(), &ShownList::started);
        // 武汉市 → 江夏区 → 黄陂区, keys faster than the pause: nothing read yet.
        QTest::keyClick(w.tree(), Qt::Key_Down);
        QTest::keyClick(w.tree(), Qt::Key_Down);
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("黄陂区"));
        QVERIFY(w.spots()->isKeyListPending());
        QCOMPARE(reads.count(), 0);
        // The end of the pending state means only that the pause is over and the read has been
        // started. The rows arrive later, hence settle() before the title and the rows are
        // compared.
        QVERIFY(QTest::qWaitFor([&] { return !w.spots()->isKeyListPending(); }, 5000));
        QVERIFY(w.settle());
        // Only the node the keys stopped on was read.
        QCOMPARE(reads.count(), 1);
        QCOMPARE(w.spots()->shownSpots()->title(), QStringLiteral("黄陂区"));
        QCOMPARE(gridRows(w), QStringList{"木兰湖"});

        // A key that does not move the node starts nothing.
        QTest::keyClick(w.tree(), Qt::Key_Shift);
        QVERIFY(!w.spots()->isKeyListPending());
    }

    void enterAndSpaceListTheNodeAtOnce_data()
    {
        // Values streamed into a row must have exactly the column's type, hence the explicit
        // int(...) and Qt::KeyboardModifiers(...) in the rows. The test turns the int back into a
        // Qt::Key.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    }
    void enterAndSpaceListTheNodeAtOnce()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("武汉市")));
        w.tree()->setFocus();
        QTest::keyClick(w.tree(), Qt::Key_Down); // 江夏区, listed after the pause
        // Makes sure that a list is waiting; otherwise the check after the key would pass even if
        // the key did nothing.
        QVERIFY(w.spots()->isKeyListPending());
        QTest::keyClick(w.tree(), Qt::Key(key), modifiers);
        // Checked straight after the key, with no wait between: the waiting list is gone and the
        // read is already under way, so it was the key and not the end of the pause that started
        // it.
        QVERIFY(!w.spots()->isKeyListPending());
        QVERIFY(w.spots()->shownSpots()->isLoading());
        QVERIFY(w.settle());
        QCOMPARE(w.spots()->shownSpots()->title(), QStringLiteral("江夏区"));
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "斧头湖"}));
        // Enter and Space list the node but must not move the tree off it.
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("江夏区"));
    }

    void menuKeysOpenTheMenusAtTheCurrentItem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    void menuKeysOpenTheMenusAtTheCurrentItem()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(activate(w));

        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        w.tree()->setFocus();
        QTest::keyClick(w.tree(), Qt::Key(key), modifiers);
        // This works only because the menu is shown without blocking: keyClick() has returned
        // while the menu is still up.
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("regionMenu"));
        QVERIFY(menuIsAt(menu, w.tree()->viewport(), w.tree()->visualRect(w.tree()->currentIndex())));
        QVERIFY(closeMenu());

        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key(key), modifiers);
        menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("spotMenu"));
        // The current cell may be in any column, but the menu belongs at the start of the row, so
        // the position is measured from column 0.
        QVERIFY(menuIsAt(menu, w.grid()->viewport(), w.grid()->visualRect(w.grid()->currentIndex().siblingAtColumn(0))));
        QVERIFY(closeMenu());
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void enterAndDoubleClickOpenTheCurrentSpot()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        w.grid()->setFocus();
        // A failing QVERIFY or QCOMPARE inside a lambda returns from that lambda only; the test
        // function itself goes on after it.
        QVERIFY(withDialog<SpotEditor>([&] { QTest::keyClick(w.grid(), Qt::Key_Return); }, [](SpotEditor *d) {
            QCOMPARE(d->saveButton->text(), QStringLiteral("修改"));
            QCOMPARE(d->nameEdit->text(), QStringLiteral("洪湖"));
        }));
        // Row 2 is 木兰湖, not the current 洪湖, and column 3 is not the first one. The double-click
        // therefore has to move the current row as well as open the editor, which the check of
        // w.current() below confirms.
        const QRect cell = w.grid()->visualRect(w.grid()->model()->index(2, 3));
        QVERIFY(withDialog<SpotEditor>(
            [&] { QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, cell.center()); },
            [](SpotEditor *d) { QCOMPARE(d->nameEdit->text(), QStringLiteral("木兰湖")); }));
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("木兰湖"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void addingFromASearchShowsTheNewSpotInItsRegion()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(activate(w));
        // No region listed yet: a search, its row in 黄陂区 current.
        w->searchEdit()->setText(QStringLiteral("木兰"));
        QTest::mouseClick(w->searchButton(), Qt::LeftButton);
        QVERIFY(w.settle());
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("木兰湖"));
        // The keys start in the tree, so the check at the end that the grid has the focus can't
        // pass merely because it was there all along.
        w.tree()->setFocus();
        QVERIFY(withDialog<SpotEditor>([&] { QTest::keyClick(w.tree(), Qt::Key_N, Qt::ControlModifier); },
                                       [](SpotEditor *d) {
                                           QCOMPARE(d->focusWidget(), d->nameEdit);
                                           // With no region listed, the editor takes its region
                                           // from the search's current row.
                                           QCOMPARE(d->regionBox->currentText(), QStringLiteral("黄陂区"));
                                           typeText(d->nameEdit, QStringLiteral("后湖"));
                                           d->addressEdit->setText(QStringLiteral("黄陂"));
                                           QTest::keyClick(d->addressEdit, Qt::Key_Return);
                                           QVERIFY(!d->isVisible());
                                       }));
        QVERIFY(w.settle());
        // Its region listed, the new spot current, the keys in the grid.
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("黄陂区"));
        // 黄陂区 held only 木兰湖, so with 后湖 added the line must say 2.
        QCOMPARE(w->statusText(), QStringLiteral("当前共收录黄陂区 2 处垂钓水域。 "));
        QCOMPARE(w.current(QStringLiteral("reservoir")), QStringLiteral("后湖"));
        QVERIFY(activate(w)); // the window back from the editor
        QVERIFY(w.grid()->hasFocus());
    }

    void theSpotEditorOpensInTheWaterName()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); },
                                       [](SpotEditor *d) { QCOMPARE(d->focusWidget(), d->nameEdit); }));
        // With 继续添加, the next spot starts there too.
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            d->keepAddingCheck->setChecked(true);
            d->nameEdit->setText(QStringLiteral("梁子湖"));
            d->addressEdit->setText(QStringLiteral("鄂州"));
            // Moves the focus away from the name first, so that finding it there after saving
            // shows that the editor put it back.
            d->regionBox->setFocus();
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->nameEdit);
        }));
        QVERIFY(w.settle());
        // The spot was stored although the editor stayed open, and stored once.
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = '梁子湖'"), QStringLiteral("1"));
    }

    void tabGoesThroughAnEditorInTheOrderOfItsInputs()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // Tab from the first to the last and round again; an editable box
        // takes the focus in its edit box.
        auto tabsThrough = [](QDialog *d, const QList<QWidget *> &order) {
            // The expected stops are the order shifted by one: for the region editor's parentBox,
            // nameEdit, okButton, cancelButton they are nameEdit, okButton, cancelButton,
            // parentBox. Four Tabs thus also prove that the round closes.
            order.first()->setFocus();
            QList<QWidget *> expected = order.mid(1);
            expected.append(order.first());
            for (QWidget *next : expected) {
                // Sent to the widget that really has the focus, which may be the edit box inside a
                // combo box rather than the box listed in `order`.
                QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
                QWidget *now = d->focusWidget();
                if (now != next && !next->isAncestorOf(now)) {
                    // The lambda returns a bool, so QVERIFY, which returns nothing, can't be used
                    // in it. The warning names both widgets, and the caller's QVERIFY fails on the
                    // false.
                    qWarning() << "Tab went to" << now << "instead of" << next;
                    return false;
                }
            }
            return true;
        };
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [&](SpotEditor *d) {
            // Tab skips widgets that are hidden, disabled or take no Tab focus, so each of these
            // 15 must be reachable in a newly opened editor for adding.
            QVERIFY(tabsThrough(d, {d->regionBox, d->nameEdit, d->scaleBox, d->contactEdit, d->phoneEdit,
                                    d->fishSituationBox, d->addressEdit, d->managingBodyEdit, d->remarksEdit,
                                    d->longitudeEdit, d->latitudeEdit, d->pickOnMapButton, d->keepAddingCheck,
                                    d->saveButton, d->cancelButton}));
        }));
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->addRegion(); }, [&](RegionEditor *d) {
            QVERIFY(tabsThrough(d, {d->parentBox, d->nameEdit, d->okButton, d->cancelButton}));
        }));
    }

    void aShortcutPutsTheCursorInTheSearchBox()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(activate(w));
        w->searchEdit()->setText(QStringLiteral("old"));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(w->searchEdit()->hasFocus());
        // The old text is selected, so typing replaces it at once.
        QCOMPARE(w->searchEdit()->selectedText(), QStringLiteral("old"));
        // Compared in native form because the text differs by platform: "Ctrl+K" on Linux and
        // Windows, symbols on macOS.
        QVERIFY(w->searchEdit()->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText)));
    }

    void menuItemsShowTheirKeys()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const SpotCommands *c = w.commands();
        const QList<QPair<QAction *, QKeySequence>> keyed{
            {c->addSpotAction(), QKeySequence(Qt::CTRL | Qt::Key_N)},
            {c->modifySpotAction(), QKeySequence(Qt::Key_Enter)},
            {c->deleteSpotAction(), QKeySequence(Qt::Key_Delete)},
            {c->exportAction(), QKeySequence(Qt::CTRL | Qt::Key_E)},
            {c->backUpAction(), QKeySequence(Qt::CTRL | Qt::Key_B)}};
        auto *menu = w->findChild<QMenu *>(QStringLiteral("spotMenu"));
        for (const auto &[action, keys] : keyed) {
            QVERIFY2(menu->actions().contains(action), qPrintable(action->text()));
            QCOMPARE(action->shortcut(), keys);
            // Having a shortcut is not enough: Qt can leave shortcuts out of context menus, and
            // this property decides whether the key is shown there.
            QVERIFY(action->isShortcutVisibleInContextMenu());
        }
    }

    void editorsTakeEnterAndEsc()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        // Enter in an input presses 添加.
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            // In a QDialog, Return in a line edit presses the default button, so this property is
            // what the key press below relies on.
            QVERIFY(d->saveButton->isDefault());
            d->nameEdit->setText(QStringLiteral("梁子湖"));
            d->scaleBox->setEditText(QStringLiteral("大"));
            d->fishSituationBox->setEditText(QStringLiteral("优"));
            d->addressEdit->setText(QStringLiteral("鄂州"));
            QTest::keyClick(d->addressEdit, Qt::Key_Return);
            QVERIFY(!d->isVisible());
        }));
        // Read before settle(): the row must be stored by the time the editor has closed.
        QCOMPARE(fixture.column("select count(*) from fish where reservoir = '梁子湖'"), QStringLiteral("1"));
        QVERIFY(w.settle());

        // Esc on an editor nothing was changed in closes it without a word.
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            QTest::keyClick(d->nameEdit, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        }));
        // Covers the save above too, as no messages were taken since the start of the test.
        QVERIFY(MessageBox::takeShown().isEmpty());

        // The region editor: Enter presses 确定.
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->addRegion(); }, [](RegionEditor *d) {
            QVERIFY(d->okButton->isDefault());
            d->nameEdit->setText(QStringLiteral("纸坊街"));
            QTest::keyClick(d->nameEdit, Qt::Key_Return);
        }));
        QCOMPARE(fixture.column("select count(*) from qy where qy = '纸坊街'"), QStringLiteral("1"));
        QVERIFY(w.settle());
    }

    void changedEditorsAskBeforeClosing_data()
    {
        QTest::addColumn<bool>("regionEditor");
        QTest::addColumn<QString>("how");
        // Three ways of leaving for two editors give six rows. The names hold Chinese text, so
        // they are decoded as UTF-8 before the test compares them.
        for (const char *how : {"Esc", "取消", "close"}) {
            QTest::addRow("spot editor, %s", how) << false << QString::fromUtf8(how);
            QTest::addRow("region editor, %s", how) << true << QString::fromUtf8(how);
        }
    }
    void changedEditorsAskBeforeClosing()
    {
        QFETCH(bool, regionEditor);
        QFETCH(QString, how);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        // Takes the common base DirectoryEditor, so one sequence serves both editors; each caller
        // passes the input to change and its own cancel button.
        auto check = [&](DirectoryEditor *d, QLineEdit *edit, QPushButton *cancel) {
            auto leave = [&] {
                if (how == QLatin1String("Esc"))
                    QTest::keyClick(edit, Qt::Key_Escape);
                else if (how == QLatin1String("close"))
                    d->close();
                else
                    QTest::mouseClick(cancel, Qt::LeftButton);
            };
            // An editor filled with existing values must not count as changed, or it would ask on
            // every close.
            QVERIFY(!d->hasChanges());
            edit->setText(edit->text() + QStringLiteral("改"));
            QVERIFY(d->hasChanges());
            // The answer has to be queued before leave(), because the question is asked and
            // answered within that call.
            MessageBox::queueAnswer(MessageBox::Cancel);
            leave();
            QVERIFY(d->isVisible()); // kept, with its changes
            QVERIFY(edit->text().endsWith(QStringLiteral("改")));
            MessageBox::queueAnswer(MessageBox::Ok);
            leave();
            QVERIFY(!d->isVisible());
        };
        if (regionEditor)
            QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); },
                                             [&](RegionEditor *d) { check(d, d->nameEdit, d->cancelButton); }));
        else
            QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); },
                                           [&](SpotEditor *d) { check(d, d->remarksEdit, d->cancelButton); }));
        const auto shown = MessageBox::takeShown();
        // One question for each call of leave(): the first answered with Cancel, which keeps the
        // editor, the second with Ok, which discards.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, MessageBox::Confirmation);
        QCOMPARE(shown[0].text, DirectoryEditor::kDiscardQuestion);
        // Nothing was saved.
        QCOMPARE(fixture.column("select count(*) from fish where bz like '%改' or reservoir like '%改'"),
                 QStringLiteral("0"));
        QCOMPARE(fixture.column("select count(*) from qy where qy like '%改'"), QStringLiteral("0"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it;
// without that the class's meta-object would be missing at link time.
TENKARO_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
