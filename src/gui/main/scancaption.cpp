/*
 * Shows a picture of fixed size as a widget that is painted whole or not at all: a layout may
 * squeeze it to nothing, and a width short of the picture's leaves it blank.
 */
#include "gui/main/scancaption.h"

#include "gui/artwork.h"

#include <QPainter>

ScanCaption::ScanCaption(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scanCaption"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(Artwork::scanCaptionSize().height());
    setMaximumWidth(Artwork::scanCaptionSize().width());
    // Pictures only: a screen reader has the account's code to read.
    setAccessibleName(QStringLiteral("微信扫一扫右侧二维码，关注Brevisk公众号"));
}

QSize ScanCaption::sizeHint() const
{
    return Artwork::scanCaptionSize();
}

QSize ScanCaption::minimumSizeHint() const
{
    // Width 0 lets a layout go below the picture's width, where paintEvent() draws nothing.
    return {0, Artwork::scanCaptionSize().height()};
}

bool ScanCaption::isShown() const
{
    return isVisible() && width() >= Artwork::scanCaptionSize().width();
}

void ScanCaption::paintEvent(QPaintEvent *)
{
    if (width() < Artwork::scanCaptionSize().width())
        return;
    QPainter painter(this);
    Artwork::paintScanCaption(painter, rect(), palette());
}
