#include "gui/artwork.h"

#include "gui/designfont.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPalette>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <qrencode.h>

// The pictures are compiled into a static library, whose resources are only
// linked in when something asks for them by name.
static void ensureArtResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(art);
        return true;
    }();
    Q_UNUSED(done);
}

namespace Artwork {

namespace {
// A font as high, in pixels, as `pixels`: pictures scale with their size.
QFont pixelFont(qreal pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, qRound(pixels)));
    return font;
}

// The pictogram's SVG with its inks made readable on `background`.
QByteArray glyphSvg(const QString &glyph, const QColor &background)
{
    QFile file(QStringLiteral(":/art/%1.svg").arg(glyph));
    QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const char *ink : {"#1d5f8a", "#b23a2e"})
        svg.replace(ink, readableOn(QColor(QLatin1String(ink)), background).name().toLatin1());
    return svg;
}

void paintToolbarPicture(QPainter &p, const QRect &rect, const QString &glyph, const QString &label,
                         const QPalette &palette)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = rect.height();
    const qreal labelHeight = h / 3;
    const qreal glyphSide = h - labelHeight - h / 16;
    QSvgRenderer svg(glyphSvg(glyph, palette.color(QPalette::Button)));
    svg.render(&p, QRectF(rect.x() + (rect.width() - glyphSide) / 2.0, rect.y() + h / 32, glyphSide, glyphSide));
    p.setPen(palette.color(QPalette::ButtonText));
    // As high as a 9-point label on the 64-pixel picture at 96 dots an inch.
    p.setFont(pixelFont(h * 12 / 64));
    p.drawText(QRectF(rect.x(), rect.y() + h - labelHeight, rect.width(), labelHeight), Qt::AlignCenter, label);
    p.restore();
}

class ToolbarIconEngine : public QIconEngine {
public:
    ToolbarIconEngine(const QString &glyph, const QString &label) : m_glyph(glyph), m_label(label) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QPalette palette = QGuiApplication::palette();
        if (mode == QIcon::Disabled)
            palette.setCurrentColorGroup(QPalette::Disabled);
        paintToolbarPicture(*painter, rect, m_glyph, m_label, palette);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` is in device pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QIconEngine *clone() const override { return new ToolbarIconEngine(m_glyph, m_label); }
    QString key() const override { return QStringLiteral("TenkaroToolbarIcon"); }

private:
    QString m_glyph;
    QString m_label;
};
} // namespace

QColor readableOn(QColor colour, const QColor &background)
{
    // Lighter colours lose saturation once they are as bright as they go,
    // so this ends at white or black at the latest.
    const bool darkBackground = background.lightness() < 128;
    for (int i = 0; i < 16 && std::abs(colour.lightness() - background.lightness()) < 110; ++i)
        colour = darkBackground ? colour.lighter(125) : colour.darker(125);
    return colour;
}

QIcon toolbarIcon(const QString &glyph, const QString &label)
{
    ensureArtResources();
    return QIcon(new ToolbarIconEngine(glyph, label));
}

QPixmap accountCode(const QByteArray &text, QSize logicalSize, qreal pixelRatio)
{
    const QSize size = logicalSize * pixelRatio;
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    pixmap.setDevicePixelRatio(pixelRatio);
    QRcode *code = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return pixmap;
    // Whole device pixels a module, so that the code stays sharp.
    QPainter p(&pixmap);
    p.scale(1 / pixelRatio, 1 / pixelRatio);
    const int quiet = 2; // modules of white margin around the code
    const int modules = code->width + 2 * quiet;
    const int side = std::min(size.width(), size.height());
    const int cell = std::max(1, side / modules);
    const int origin = (side - cell * modules) / 2;
    const int left = (size.width() - side) / 2 + origin + quiet * cell;
    const int top = (size.height() - side) / 2 + origin + quiet * cell;
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect(left + x * cell, top + y * cell, cell, cell, Qt::black);
    QRcode_free(code);
    return pixmap;
}

QPixmap splashPicture(QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h * 0.55);
    sky.setColorAt(0, QColor(0xfd, 0xf3, 0xe1));
    sky.setColorAt(1, QColor(0xf6, 0xd8, 0xa8));
    p.fillRect(QRectF(0, 0, w, h * 0.55), sky);
    QLinearGradient water(0, h * 0.55, 0, h);
    water.setColorAt(0, QColor(0x4a, 0x8d, 0xb7));
    water.setColorAt(1, QColor(0x16, 0x3f, 0x63));
    p.fillRect(QRectF(0, h * 0.55, w, h * 0.45), water);

    // The sun low over the water and its reflection.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0x9e, 0x4c));
    p.drawEllipse(QPointF(w * 0.78, h * 0.47), h * 0.09, h * 0.09);
    p.setBrush(QColor(0xf2, 0x9e, 0x4c, 90));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(w * 0.72 + i * 6, h * (0.58 + i * 0.05), w * 0.12 - i * 12, 3), 1.5, 1.5);

    // Ripples.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
    for (int i = 0; i < 6; ++i) {
        const qreal y = h * (0.62 + i * 0.06);
        QPainterPath wave;
        wave.moveTo(w * 0.05, y);
        for (qreal x = w * 0.05; x < w * 0.6; x += 40)
            wave.quadTo(x + 10, y - 4, x + 20, y), wave.quadTo(x + 30, y + 4, x + 40, y);
        p.drawPath(wave);
    }

    // A rod from the left bank, its line running down into the water.
    p.setPen(QPen(QColor(0x3b, 0x2a, 0x1a), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.02, h * 0.62), QPointF(w * 0.42, h * 0.12));
    p.setPen(QPen(QColor(0x3b, 0x2a, 0x1a, 200), 1));
    p.drawLine(QPointF(w * 0.42, h * 0.12), QPointF(w * 0.52, h * 0.66));
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.52, h * 0.66), 4, 6);

    // A fish below the float.
    QPainterPath fish;
    const QPointF c(w * 0.36, h * 0.84);
    fish.moveTo(c + QPointF(-38, 0));
    fish.cubicTo(c + QPointF(-20, -22), c + QPointF(22, -20), c + QPointF(34, 0));
    fish.cubicTo(c + QPointF(22, 20), c + QPointF(-20, 22), c + QPointF(-38, 0));
    fish.moveTo(c + QPointF(30, 0));
    fish.lineTo(c + QPointF(52, -14));
    fish.lineTo(c + QPointF(48, 0));
    fish.lineTo(c + QPointF(52, 14));
    fish.closeSubpath();
    p.setBrush(QColor(0xe8, 0xb0, 0x5a, 220));
    p.drawPath(fish);
    p.setBrush(QColor(0x16, 0x3f, 0x63));
    p.drawEllipse(c + QPointF(-24, -4), 3, 3);

    // A light card in the lower right corner, where the about window lays its
    // red notice, contact lines and the way to the guide.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfd, 0xf6, 0xea, 230));
    p.drawRoundedRect(QRectF(w - 205, h - 108, 198, 92), 8, 8);

    // The name.
    p.setPen(QColor(0x16, 0x3f, 0x63));
    QFont name = designFont(30);
    name.setBold(true);
    p.setFont(name);
    p.drawText(QRectF(w * 0.45, h * 0.08, w * 0.52, h * 0.2), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Tenkaro"));
    p.setFont(designFont(12));
    p.drawText(QRectF(w * 0.40, h * 0.27, w * 0.57, h * 0.1), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("相濡以沫，相记于江湖"));
    return pixmap;
}

} // namespace Artwork
