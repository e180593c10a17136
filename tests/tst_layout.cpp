/*
 * Builds a real main window on a small fixture directory in each test and reads back what the user
 * would meet: geometry, kept settings, drawn pixels and the names given to screen readers. Sizes
 * are read only after the event loop has run, since a resize or a change of window state is laid
 * out there. The tests of the kept layout work through QSettings, where one window leaves its
 * state and the next one picks it up. The application palette is the other state shared between
 * tests, so it is remembered once and put back after use.
 */
#include "gui/artwork.h"
#include "gui/dialogs/regioneditor.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/scancaption.h"
#include "gui/main/windowmemory.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/testmain.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Asks the accessibility interface, not the widget's own property, so a name Qt derives from a
// label's text counts too. An object without an interface gives "(none)", which makes a comparison
// fail with a readable message.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(none)");
}

// Whether `child` lies wholly inside the window.
bool inside(const QWidget *window, const QWidget *child)
{
    // mapTo() carries the corner through all parents in between, so a deeply nested child is
    // measured in the window's coordinates. A child at x 1000 that is 30 px wide ends beyond a
    // 1024 px window and fails.
    const QRect at(child->mapTo(window, QPoint(0, 0)), child->size());
    // isVisible() is also false when a parent is hidden, so a control that lost its room
    // altogether fails here as well.
    return child->isVisible() && window->rect().contains(at);
}

// The largest difference in lightness between a drawn pixel of `image` (in
// the rows from `top` to `bottom`) and `background`.
int strongestContrast(const QImage &image, int top, int bottom, const QColor &background)
{
    // An image with nothing opaque in the rows asked for gives 0 and so fails any minimum the
    // callers set.
    int strongest = 0;
    // `bottom` itself is not read; both bounds must lie within the image's height.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Thin, half transparent edges are left out: their colour is not what appears once
            // they are blended with the background.
            if (c.alpha() > 200)
                strongest = std::max(strongest, std::abs(c.lightness() - background.lightness()));
        }
    return strongest;
}

// setColor() without a colour group sets the active, inactive and disabled groups alike, so focus
// does not change the result. The lightness is (32 + 36) / 2 = 34 for the backgrounds and 238 for
// the texts, a distance of 204.
QPalette darkPalette()
{
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor(0x20, 0x20, 0x24));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(0xee, 0xee, 0xee));
    return dark;
}

} // namespace

class TestLayout : public TenkaroTest {
    Q_OBJECT
protected:
    // Restored here and not at the end of the test that changes it, because a failing check
    // returns from that test early and the dark colours would reach the tests after it.
    void cleanupTest() override { QApplication::setPalette(m_palette); }

private slots:
    // Has to be read before any test sets another palette; initTestCase() runs once, ahead of them
    // all.
    void initTestCase() { m_palette = QApplication::palette(); }

    void fitsA1024By768Screen()
    {
        // Declared before the harness, and so destroyed after it: the window is gone before the
        // directory it works on.
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // A long status line does not widen the window.
        w->setStatusText(QString(400, QChar(u'湖')));
        // Room is left for a window manager's frame of up to 12 px a side.
        QVERIFY(w->minimumSizeHint().width() <= 1024 - 24);
        // Of the 768 px, 68 remain for what the desktop puts around the window.
        QVERIFY(w->minimumSizeHint().height() <= 700);
        w->resize(1024, 740);
        QCoreApplication::processEvents();
        // A window cannot be made smaller than its minimum, so a layout that needs more room shows
        // up as a different size.
        QCOMPARE(w->size(), QSize(1024, 740));
        QList<QWidget *> controls{w->searchEdit(), w->searchButton(), w->findChild<QWidget *>("accountCode"),
                                  w.tree(), w.grid(), w->statusBar(), w->pages()->tabBar()};
        // The buttons are collected from the toolbar itself, so one added later is checked without
        // a change here.
        for (QToolButton *b : w->toolbar()->findChildren<QToolButton *>())
            controls << b;
        controls << w->menuBar();
        for (QWidget *control : controls)
            QVERIFY2(inside(w.window.get(), control), qPrintable(control->objectName()));
        // The menu bar sits above the toolbar, which keeps its height.
        QCOMPARE(w->menuBar()->mapTo(w.window.get(), QPoint(0, 0)).y() + w->menuBar()->height(),
                 w->toolbar()->mapTo(w.window.get(), QPoint(0, 0)).y());
        QCOMPARE(w->toolbar()->height(), 73);
        // The caption beside the code gives its room up when it must.
        w->resize(1400, 740);
        QCoreApplication::processEvents();
        // The window was narrow before, so this also shows that the caption comes back when the
        // room does.
        QVERIFY(w->scanCaption()->isShown());
    }

    // Before anything is kept, the window opens maximized; its normal size
    // is the designed one where the screen has room for it and its frame,
    // and smaller where not: taken out of its maximized state it never
    // reaches past the screen.
    void theFirstNormalSizeLeavesRoomForTheFrame()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w(kTestKey, true);
        QVERIFY(w->isMaximized());
        // The width allows 12 px of frame on either side.
        const QSize room = w->screen()->availableGeometry().size() - QSize(24, 48);
        w->showNormal();
        QCoreApplication::processEvents();
        const QSize normal = w->size();
        // With 1024 by 768 available, the room is 1000 by 720 and the designed size shrinks to
        // 1000 by 623. The minimum is applied last, so it wins even where it exceeds the room.
        QCOMPARE(normal, QSize(1026, 623).boundedTo(room).expandedTo(w->minimumSizeHint()));
        QVERIFY(normal.width() < 1026); // the test's screen is narrower than the designed size
    }

    void theLayoutIsKeptBetweenStarts()
    {
        Fixture fixture(Fixture::smallDirectory());
        QPoint framePosition;
        // A settings file of the user's own, compared byte for byte after the first window has
        // closed: keeping the layout must not touch it.
        const QString config = QDir::current().filePath(QStringLiteral("config.ini"));
        {
            QFile file(config);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[setting]\nplace=洪湖\n");
        }
        {
            MainWindowHarness w(kTestKey, true);
            QVERIFY(w->isMaximized()); // nothing kept yet
            // Has to come before setGeometry(), so that the geometry given is that of the normal
            // state and not of a maximized window.
            w->showNormal();
            w->setGeometry(30, 40, 900, 560);
            QCoreApplication::processEvents();
            // Read back instead of assumed to be (30, 40), since that position is the client
            // area's and the frame may begin further up and left.
            framePosition = w->frameGeometry().topLeft();
            w.spots()->setSizes({230, 670});
            QHeaderView *header = w.grid()->horizontalHeader();
            header->resizeSection(1, 120);
            // moveSection() counts by place on screen, resizeSection() by column number; the two
            // still agree here. Column 0 goes to place 3, and columns 1 to 3 each move one to the
            // left.
            header->moveSection(0, 3);
            QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
            w.spots()->listSpotsOfRegion();
            // The listing must have come to rest before the window closes, or the region to be
            // kept might not be the one just asked for.
            QVERIFY(w.settle());
            QCoreApplication::processEvents();
            QVERIFY(w->close());
        }
        QSettings settings;
        QVERIFY(QFile::exists(settings.fileName()));
        // Kept as the region's number, not as the name shown in the tree.
        QCOMPARE(settings.value(WindowMemory::kLastRegionKey).toString(), QStringLiteral("3"));
        for (const QString &key : {WindowMemory::kGeometryKey, WindowMemory::kRegionSplitKey, WindowMemory::kGridColumnsKey})
            QVERIFY2(!settings.value(key).toByteArray().isEmpty(), qPrintable(key));
        // The frame's place, title bar included, is what is kept.
        QCOMPARE(settings.value(WindowMemory::kFramePositionKey).toPoint(), framePosition);
        {
            QFile file(config);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("[setting]\nplace=洪湖\n"));
        }

        MainWindowHarness w(kTestKey, true);
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->size(), QSize(900, 560));
        QCOMPARE(w->frameGeometry().topLeft(), framePosition);
        QCOMPARE(w.spots()->sizes().value(0), 230);
        QHeaderView *header = w.grid()->horizontalHeader();
        QCOMPARE(header->sectionSize(1), 120);
        QCOMPARE(header->visualIndex(0), 3);
        // A header's saved state carries this flag along with widths and order, so restoring could
        // switch it off.
        QVERIFY(header->stretchLastSection());
        // The region listed last is listed again, its node focused; the
        // first list comes as stored, without a marker.
        QCOMPARE(w.spots()->shownSpots()->title(), QStringLiteral("江夏区"));
        QCOMPARE(gridRows(w), (QStringList{"汤逊湖", "斧头湖"}));
        QCOMPARE(w.tree()->focusedRegion().name, QStringLiteral("江夏区"));
        QCOMPARE(header->sortIndicatorSection(), -1);
        QCOMPARE(w->statusText(), SpotsPage::kBuiltInKeyNote);
    }

    // Each value is unusable in its own way: bytes that are no geometry, a state far too long,
    // text in place of a state, and a region that does not exist. The window must still open with
    // its ordinary list and columns, and without a message box.
    void keptValuesThatDoNotFitArePassedOver()
    {
        Fixture fixture(Fixture::smallDirectory());
        {
            // The inner block ends the QSettings, which writes its changes out before the window
            // is built.
            QSettings settings;
            settings.setValue(WindowMemory::kGeometryKey, QByteArray("\x01\x02garbage"));
            settings.setValue(WindowMemory::kRegionSplitKey, QByteArray(100000, 'x'));
            settings.setValue(WindowMemory::kGridColumnsKey, QStringLiteral("<b>not a state</b>"));
            settings.setValue(WindowMemory::kLastRegionKey, QStringLiteral("999"));
        }
        MainWindowHarness w(kTestKey, true);
        QVERIFY(w->isVisible());
        QCOMPARE(w.spots()->shownSpots()->title(), QStringLiteral("钓场资源"));
        QCOMPARE(gridRows(w).size(), 5);
        QCOMPARE(w.grid()->horizontalHeader()->count(), 9);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void toolbarArtIsDrawnForTheScreensDensity()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        const QIcon icon = w.button("addSpotButton")->icon();
        // The size is in logical pixels, so density 2.0 gives 66 * 2 by 64 * 2 device pixels.
        const QPixmap sharp = icon.pixmap(QSize(66, 64), 2.0);
        QCOMPARE(sharp.size(), QSize(132, 128));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        // Drawn at that density, not the single-density picture blown up:
        // many 2x2 blocks are not one colour.
        const QImage image = sharp.toImage();
        // Doubling each pixel would leave every aligned 2x2 block in one colour and the count at
        // 0. The 132 by 128 image has 66 * 64 = 4224 such blocks.
        int mixedBlocks = 0;
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                    ++mixedBlocks;
            }
        QVERIFY2(mixedBlocks > 100, qPrintable(QString::number(mixedBlocks)));

        const QPixmap code = Artwork::accountCode("https://example.org/a", QSize(73, 71), 2.0);
        QCOMPARE(code.size(), QSize(146, 142));
        QCOMPARE(code.devicePixelRatio(), 2.0);
    }

    void captionsStayReadableUnderADarkPalette()
    {
        const QPalette dark = darkPalette();
        // Set before the window exists, so its pictures are made with these colours from the
        // start.
        QApplication::setPalette(dark);
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        // Wide enough for the caption to be shown, which the second half of the test needs.
        w->resize(1400, 740);
        QCoreApplication::processEvents();

        // The toolbar picture: pictogram above, label below, on the button's colour.
        const QImage picture = w.button("addSpotButton")->icon().pixmap(QSize(66, 64)).toImage();
        const QColor button = dark.color(QPalette::Button);
        // With a background lightness of 34, only pixels of 134 or more reach the bound. Black art
        // would reach just 34.
        QVERIFY(strongestContrast(picture, 0, 40, button) >= 100);
        QVERIFY(strongestContrast(picture, 44, 64, button) >= 100);

        // Both lines of the caption beside the code.
        QVERIFY(w->scanCaption()->isShown());
        // The grab includes the widget's own background, which adds no contrast, so what is
        // measured comes from the text.
        const QImage caption = w->scanCaption()->grab().toImage();
        const QColor window = dark.color(QPalette::Window);
        const int half = caption.height() / 2;
        QVERIFY(strongestContrast(caption, 0, half, window) >= 100);
        QVERIFY(strongestContrast(caption, half, caption.height(), window) >= 100);
    }

    void screenReadersHearNamesWithoutPadding()
    {
        Fixture fixture(Fixture::smallDirectory());
        MainWindowHarness w;
        QCOMPARE(accessibleName(w.tree()), QStringLiteral("区域列表"));
        QCOMPARE(accessibleName(w.grid()), QStringLiteral("钓场列表"));
        QCOMPARE(accessibleName(w->searchEdit()), QStringLiteral("查询"));

        QVERIFY(selectSpot(w, QStringLiteral("洪湖")));
        // The first function opens the dialog, the second looks at it. A check that fails in there
        // leaves only the inner function, though the test is still marked as failed.
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [](SpotEditor *d) {
            // The spaces that line the captions up stay on the screen; only the accessible name
            // goes without them.
            QCOMPARE(d->remarksLabel->text(), QStringLiteral("备        注："));
            QCOMPARE(accessibleName(d->remarksLabel), QStringLiteral("备注："));
            QCOMPARE(accessibleName(d->contactLabel), QStringLiteral("联系人："));
            QCOMPARE(accessibleName(d->remarksEdit), QStringLiteral("备注"));
            QCOMPARE(accessibleName(d->nameEdit), QStringLiteral("水域名称"));
            // The line edit inside an editable box is a widget of its own and takes the focus, so
            // it needs the name too.
            QCOMPARE(accessibleName(d->scaleBox->lineEdit()), QStringLiteral("钓场规模"));
            for (QLabel *label : d->findChildren<QLabel *>())
                QVERIFY2(!accessibleName(label).contains(u' '), qPrintable(label->text()));
        }));
        QVERIFY(focusRegion(w, QStringLiteral("江夏区")));
        QVERIFY(withDialog<RegionEditor>([&] { w.regionCommands()->modifyRegion(); }, [](RegionEditor *d) {
            QCOMPARE(accessibleName(d->nameEdit), QStringLiteral("修改区域"));
            QCOMPARE(d->parentBox->accessibleName(), QStringLiteral("所属区域"));
            QCOMPARE(accessibleName(d->parentBox->lineEdit()), QStringLiteral("所属区域"));
        }));
    }

private:
    QPalette m_palette;
};

TENKARO_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
