/*
 * Shows a frameless picture window of fixed size, centred on its screen, as splash or as about
 * window. The mode given at construction decides the rest: in about mode a click on the picture
 * closes the window, and showing it lays the labels over the picture. addAboutLabels() places them
 * by offsets from the window's edges, with overlay() giving the common look and addLink() making
 * the clickable ones.
 */
#include "gui/dialogs/logowindow.h"

#include "core/settings/deployment.h"
#include "gui/artwork.h"
#include "gui/designfont.h"
#include "gui/dialogs/helpwindow.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

namespace {
const QSize kWindowSize(509, 332);
// Where the column of the about window's notice and links starts.
constexpr int kColumnFromRight = 195;
} // namespace

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The label that was pressed also gets the release when the pointer has left it, so the
    // position is checked: dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

LogoWindow::LogoWindow(Mode mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_mode(mode)
{
    setObjectName(QStringLiteral("logoWindow"));
    setWindowTitle(QStringLiteral("logo"));
    setFont(windowFont());
    setFixedSize(kWindowSize);
    picture = new ClickableLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(0, 0, kWindowSize.width(), kWindowSize.height());
    picture->setPixmap(Artwork::splashPicture(kWindowSize));
    // Connected in both modes; a click on the splash does nothing.
    connect(picture, &ClickableLabel::clicked, this, [this] {
        if (m_mode == Mode::About)
            close();
    });
}

void LogoWindow::showEvent(QShowEvent *event)
{
    // The available area leaves out task bars and docks. The move comes before the base handler
    // and the labels, which are placed relative to the window and not to the screen.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored, and must not add the labels again.
    if (!event->spontaneous() && m_mode == Mode::About)
        addAboutLabels();
}

QLabel *LogoWindow::overlay(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    // Fits the label to its text in the current font, so a special font has to be set before this
    // call.
    label->adjustSize();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    label->show();
    return label;
}

QLabel *LogoWindow::addLink(const QString &text, const QString &name, int fromBottom,
                            const std::function<void()> &open)
{
    auto *link = new ClickableLabel(text, this);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &ClickableLabel::clicked, this, open);
    // With the 509 by 332 window the column starts at x = 314, and 60 from the bottom is y = 272.
    // The offsets 40, 60, 80 and 100 stack the notice and the links upwards, 20 pixels apart.
    link->move(width() - kColumnFromRight, height() - fromBottom);
    return overlay(link, name);
}

void LogoWindow::addAboutLabels()
{
    titleLabel = new QLabel(QStringLiteral("Tenkaro Z2015"), this);
    QFont titleFont = font();
    titleFont.setPointSize(9);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    overlay(titleLabel, QStringLiteral("titleLabel"));
    // Has to follow overlay(), which gives the label its final size: a title 100 wide lands at x =
    // 254 - 50 = 204.
    titleLabel->move(width() / 2 - titleLabel->width() / 2, height() / 2 - titleLabel->height() / 2);

    noticeLabel = overlay(new QLabel(QStringLiteral("微信扫描右上角二维码关注Brevisk"), this),
                          QStringLiteral("noticeLabel"));
    noticeLabel->move(width() - kColumnFromRight, height() - 40);
    blogLabel = addLink(QStringLiteral("新浪微博：") + QLatin1String(Deployment::kBlogDisplayed),
                        QStringLiteral("blogLabel"), 60,
                        [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(Deployment::kBlogAddress))); });
    supportLabel = addLink(QStringLiteral("技术支持：") + QLatin1String(Deployment::kSupportEmail),
                           QStringLiteral("supportLabel"), 80, [] {
                               QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:")
                                                              + QLatin1String(Deployment::kSupportEmail)
                                                              + QStringLiteral("?subject=软件建议或意见!!")));
                           });
    // The guide opens beside the main window, in place of the about window.
    helpLabel = addLink(QStringLiteral("使用说明（F1）"), QStringLiteral("helpLabel"), 100, [this] {
        // close() does not destroy the window on the spot, so parentWidget() can still be read on
        // the next line.
        close();
        HelpWindow::open(parentWidget());
    });
}
