/*
 * Paints two right-aligned lines of text, the second in red, in a strip of fixed height. The width
 * may shrink to nothing, but below the natural width paintEvent leaves the strip blank, and
 * isShown applies the same width test, so the two must change together.
 */
#include "gui/main/scancaption.h"

#include "gui/artwork.h"
#include "gui/designfont.h"

#include <QPainter>

namespace {
constexpr QSize kNaturalSize(206, 71);
// The second line, drawn red on a light background.
const QColor kRed(0xc0, 0x39, 0x2b);
} // namespace

ScanCaption::ScanCaption(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scanCaption"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kNaturalSize.height());
    setMaximumWidth(kNaturalSize.width());
    // Pictures only: a screen reader has the account's code to read.
    setAccessibleName(QStringLiteral("微信扫一扫右侧二维码，关注Brevisk公众号"));
}

QSize ScanCaption::sizeHint() const
{
    return kNaturalSize;
}

QSize ScanCaption::minimumSizeHint() const
{
    return {0, kNaturalSize.height()};
}

bool ScanCaption::isShown() const
{
    return isVisible() && width() >= kNaturalSize.width();
}

void ScanCaption::paintEvent(QPaintEvent *)
{
    if (width() < kNaturalSize.width())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor background = palette().color(QPalette::Window);
    // Colours are taken from the palette at each paint, so a change of theme shows at the next
    // one.
    p.setPen(Artwork::readableOn(palette().color(QPalette::WindowText), background));
    QFont bold = designFont(11);
    bold.setBold(true);
    p.setFont(bold);
    // At a height of 71, half is 35: the first line gets y 6 to 37 and the second 35 to 64. Both
    // end 6 pixels short of the right edge.
    const int half = height() / 2;
    p.drawText(QRect(0, 6, width() - 6, half - 4), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("微信扫一扫右侧二维码"));
    p.setPen(Artwork::readableOn(kRed, background));
    p.setFont(designFont(10));
    p.drawText(QRect(0, half, width() - 6, half - 6), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("关注Brevisk公众号 ➜"));
}
