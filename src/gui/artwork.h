#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own pictures, drawn at the size they are shown.
namespace Artwork {

// A toolbar picture: the pictogram `glyph` (":/art/<glyph>.svg") with `label`
// drawn beneath it.
QPixmap toolbarPicture(const QString &glyph, const QString &label, QSize size);

// The public account's two-dimensional code, a real QR code of `text`.
QPixmap accountCode(const QByteArray &text, QSize size);

// The caption beside the code, inviting the user to scan it.
QPixmap scanCaption(QSize size);

// The splash and about picture: the program's name over water with a fish.
QPixmap splashPicture(QSize size);

} // namespace Artwork
