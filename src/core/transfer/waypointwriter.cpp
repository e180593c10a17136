/*
 * Holds what the GPX and KML writers share: choosing the format, setting up the indented XML
 * stream, and writing optional text and times.
 */
#include "core/transfer/waypointwriter.h"

#include "core/transfer/gpxwriter.h"
#include "core/transfer/kmlwriter.h"
#include "core/transfer/xmltext.h"

#include <QFileInfo>

WaypointWriter::Format WaypointWriter::formatFor(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("kml"), Qt::CaseInsensitive) == 0 ? Format::Kml
                                                                                             : Format::Gpx;
}

std::unique_ptr<WaypointWriter> WaypointWriter::create(Format format, QIODevice *device)
{
    if (format == Format::Kml)
        return std::make_unique<KmlWriter>(device);
    return std::make_unique<GpxWriter>(device);
}

WaypointWriter::WaypointWriter(QIODevice *device) : m_xml(device)
{
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(2);
}

void WaypointWriter::textElement(const QString &name, const QString &text)
{
    const QString clean = XmlText::sanitized(text);
    // Tested after sanitizing, so text that becomes empty there leaves no empty element.
    if (!clean.isEmpty())
        m_xml.writeTextElement(name, clean);
}

QString WaypointWriter::utcText(const QDateTime &time)
{
    // Converting first makes the text end in "Z": 10:30 at UTC+8 is written as 02:30:00Z.
    return time.toUTC().toString(Qt::ISODate);
}
