#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own pictures, drawn at the size and pixel density they are
// shown at, in colours that stand out against the palette's background.
namespace Artwork {

// A toolbar picture: the pictogram `glyph` (":/art/<glyph>.svg") with `label`
// drawn beneath it, in the application palette's colours. The icon draws
// itself afresh for every size and pixel density.
QIcon toolbarIcon(const QString &glyph, const QString &label);

// The public account's two-dimensional code, a real QR code of `text`, for
// a screen of `pixelRatio` device pixels to a pixel.
QPixmap accountCode(const QByteArray &text, QSize size, qreal pixelRatio = 1.0);

// `colour`, made lighter or darker until it stands out against `background`.
QColor readableOn(QColor colour, const QColor &background);

// The splash and about picture: the program's name over water with a fish.
QPixmap splashPicture(QSize size);

} // namespace Artwork
