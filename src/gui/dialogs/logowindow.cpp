/*
 * Shows a frameless picture of fixed size in the middle of the screen and, in about mode, lays a
 * title, a notice and three links over it. The constructor makes only the picture; showEvent()
 * adds the labels once the window is placed. A click on the picture closes the window in about
 * mode and does nothing for the splash. A click on a link runs the callback given to its
 * LinkLabel, which leads to openBlog(), writeToSupport() or openHelp().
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

// A label that opens an address through the desktop's default handler.
class LinkLabel : public QLabel {
public:
    // A stored callback stands in for a signal, so the class needs no Q_OBJECT and can live in
    // this source file. The callbacks capture the window, which as parent outlives its labels.
    LinkLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The widget that was pressed also receives the release, wherever the pointer is by then.
        // Checking the position lets the user drag off the link to cancel. The callback comes last
        // because it may close the window.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};
} // namespace

void PictureLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

LogoWindow::LogoWindow(Mode mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_mode(mode)
{
    setObjectName(QStringLiteral("logoWindow"));
    setWindowTitle(QStringLiteral("logo"));
    setFont(windowFont());
    setFixedSize(kWindowSize);
    picture = new PictureLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(0, 0, kWindowSize.width(), kWindowSize.height());
    picture->setPixmap(Artwork::splashPicture(kWindowSize));
    connect(picture, &PictureLabel::clicked, this, [this] {
        if (m_mode == Mode::About)
            close();
    });
}

void LogoWindow::showEvent(QShowEvent *event)
{
    // Works because the fixed size is already set. On a free area of 1920 by 1040 at the origin
    // the centre is (959, 519), the window's own is (254, 165), and the window goes to (705, 354).
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. They are passed over so that they add no second set of labels.
    if (!event->spontaneous() && m_mode == Mode::About)
        addAboutLabels();
}

QLabel *LogoWindow::addLabel(const QString &text, const QPoint &position)
{
    auto *label = new QLabel(text, this);
    label->move(position);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->adjustSize();
    // A child created after its window has become visible stays hidden until it is shown
    // explicitly.
    label->show();
    return label;
}

void LogoWindow::addAboutLabels()
{
    const int w = width();
    const int h = height();

    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setText(QStringLiteral("Tenkaro Z2015"));
    QFont titleFont = font();
    titleFont.setPointSize(9);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->adjustSize();
    // Centring needs the final size, so the font is set and the label adjusted before this.
    titleLabel->move(w / 2 - titleLabel->width() / 2, h / 2 - titleLabel->height() / 2);
    QPalette red = titleLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    titleLabel->setPalette(red);
    titleLabel->show();

    // There is no layout; positions count from the right and bottom edges. With a window of 509 by
    // 332 this label sits at (314, 292), and the links stand above it at y = 272, 252 and 232.
    noticeLabel = addLabel(QStringLiteral("微信扫描右上角二维码关注Brevisk"), QPoint(w - 195, h - 40));
    noticeLabel->setObjectName(QStringLiteral("noticeLabel"));

    // The links are children of the window, not of the picture, so a click on one does not count
    // as a click on the picture.
    blogLabel = new LinkLabel(QStringLiteral("新浪微博：") + QLatin1String(Deployment::kBlogDisplayed),
                              this, [this] { openBlog(); });
    supportLabel = new LinkLabel(QStringLiteral("技术支持：") + QLatin1String(Deployment::kSupportEmail),
                                 this, [this] { writeToSupport(); });
    helpLabel = new LinkLabel(QStringLiteral("使用说明（F1）"), this, [this] { openHelp(); });
    blogLabel->setObjectName(QStringLiteral("blogLabel"));
    supportLabel->setObjectName(QStringLiteral("supportLabel"));
    helpLabel->setObjectName(QStringLiteral("helpLabel"));
    blogLabel->move(w - 195, h - 60);
    supportLabel->move(w - 195, h - 80);
    helpLabel->move(w - 195, h - 100);
    for (QLabel *link : {blogLabel, supportLabel, helpLabel}) {
        link->setPalette(red);
        link->adjustSize();
        link->show();
    }
}

void LogoWindow::openBlog()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(Deployment::kBlogAddress)));
}

void LogoWindow::writeToSupport()
{
    // The subject is written as plain text; QUrl in its default tolerant mode accepts the Chinese
    // characters unencoded.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QLatin1String(Deployment::kSupportEmail)
                                   + QStringLiteral("?subject=软件建议或意见!!")));
}

void LogoWindow::openHelp()
{
    close();
    HelpWindow::open(parentWidget());
}
