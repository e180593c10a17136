// The spot editor's 经度 and 纬度: a position pasted into either fills both,
// what they hold is checked before anything is saved, and it is stored with
// the spot.

#include "gui/dialogs/spoteditor.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Types `text` into `edit` as a paste does: one edit of the whole text.
void paste(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}
} // namespace

class TestPositionEditor : public TenkaroTest {
    Q_OBJECT
private slots:
    void aPastedPositionFillsBothFieldsAndIsSaved()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            QVERIFY(d->longitudeEdit->text().isEmpty());
            paste(d->latitudeEdit, QStringLiteral("https://uri.amap.com/marker?position=114.3108,30.5184"));
            // Converted from Amap's GCJ-02, and said so.
            QCOMPARE(d->longitudeEdit->text(), QStringLiteral("114.3053615"));
            QCOMPARE(d->latitudeEdit->text(), QStringLiteral("30.520835"));
            QCOMPARE(d->positionNote->text(), QStringLiteral("已将高德地图的 GCJ-02 坐标换算为 GPS 坐标（WGS-84）。"));
            paste(d->longitudeEdit, QStringLiteral("31.2, 114.6"));
            QCOMPARE(d->longitudeEdit->text(), QStringLiteral("114.6"));
            QCOMPARE(d->latitudeEdit->text(), QStringLiteral("31.2"));
            QVERIFY(d->positionNote->text().isEmpty());
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(fixture.column("select longitude || ',' || latitude from fish_position where fish_id = 3"),
                 QStringLiteral("114.6,31.2"));
        // Opened again, the fields show what is stored; emptied, it goes.
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            QCOMPARE(d->longitudeEdit->text(), QStringLiteral("114.6"));
            QCOMPARE(d->latitudeEdit->text(), QStringLiteral("31.2"));
            d->longitudeEdit->clear();
            d->latitudeEdit->clear();
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
        }));
        QCOMPARE(fixture.column("select count(*) from fish_position"), QStringLiteral("0"));
    }

    // A field that cannot be saved stops the save with its sentence and the
    // cursor in it; the note says it as it is typed.
    void whatCannotBeSavedIsSaid_data()
    {
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("a latitude past 90") << "114" << "95" << "纬度应在 -90 到 90 之间。" << "latitudeEdit";
        QTest::newRow("the longitude alone") << "114.3" << "" << "只填了经度，还需要纬度。" << "latitudeEdit";
        QTest::newRow("a latitude where the longitude goes")
            << "30N" << "30" << "这里应填经度，写的却是纬度（N、S 或“纬度”）。" << "longitudeEdit";
    }
    void whatCannotBeSavedIsSaid()
    {
        QFETCH(QString, longitude);
        QFETCH(QString, latitude);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("木兰湖")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [&](SpotEditor *d) {
            paste(d->longitudeEdit, longitude);
            paste(d->latitudeEdit, latitude);
            if (!latitude.isEmpty())
                QCOMPARE(d->positionNote->text(), message);
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget()->objectName(), focused);
            MessageBox::queueAnswer(MessageBox::Ok); // leaving without saving
            d->reject();
        }));
        const auto shown = MessageBox::takeShown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown[0].text, message);
        QCOMPARE(fixture.column("select count(*) from sqlite_master where name = 'fish_position'"), QStringLiteral("0"));
    }

    // A new spot keeps what was typed; 继续添加 empties the fields and the note.
    void anAddedSpotKeepsItsPosition()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->addSpot(); }, [](SpotEditor *d) {
            d->nameEdit->setText(QStringLiteral("梁子湖"));
            d->addressEdit->setText(QStringLiteral("江夏区"));
            paste(d->latitudeEdit, QStringLiteral("114.6, 30.25"));
            QCOMPARE(d->positionNote->text(), QStringLiteral("前一个数是经度，已按“经度, 纬度”的顺序读取。"));
            d->keepAddingCheck->setChecked(true);
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QVERIFY(d->longitudeEdit->text().isEmpty() && d->latitudeEdit->text().isEmpty());
            QVERIFY(d->positionNote->text().isEmpty());
            d->reject();
        }));
        QCOMPARE(fixture.column("select p.longitude || ',' || p.latitude from fish f join fish_position p "
                                "on p.fish_id = f.id where f.reservoir = '梁子湖'"),
                 QStringLiteral("114.6,30.25"));
    }
};

TENKARO_TEST_MAIN(TestPositionEditor)
#include "tst_positioneditor.moc"
