/*
 * Streams a KML document: begin() leaves <kml> and <Document> open, each write() adds one closed
 * Placemark, and finish() ends both, so that order of calls is required.
 */
#include "core/transfer/kmlwriter.h"

#include "core/transfer/xmltext.h"

#include <QStringList>

void KmlWriter::begin(const QString &title, const QDateTime &time)
{
    Q_UNUSED(time); // KML has no place for when a document was made
    m_xml.writeStartDocument();
    m_xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
    m_xml.writeStartElement(QStringLiteral("kml"));
    m_xml.writeStartElement(QStringLiteral("Document"));
    textElement(QStringLiteral("name"), title);
}

void KmlWriter::write(const Waypoint &waypoint)
{
    m_xml.writeStartElement(QStringLiteral("Placemark"));
    textElement(QStringLiteral("name"), waypoint.name);
    QStringList lines = XmlText::sanitized(waypoint.description).split(u'\n');
    // Escaped line by line before the join, since escaping afterwards would turn the <br> into
    // visible text: "a<b", a line break and "c" become "a&lt;b<br>c".
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    textElement(QStringLiteral("description"), lines.join(QStringLiteral("<br>")));
    // Checked around the whole group, so an invalid time leaves no empty <TimeStamp>.
    if (waypoint.time.isValid()) {
        m_xml.writeStartElement(QStringLiteral("TimeStamp"));
        m_xml.writeTextElement(QStringLiteral("when"), utcText(waypoint.time));
        m_xml.writeEndElement();
    }
    m_xml.writeStartElement(QStringLiteral("Point"));
    // KML fixes longitude first; swapping the two would move the spot.
    m_xml.writeTextElement(QStringLiteral("coordinates"),
                           waypoint.position.longitudeText() + u',' + waypoint.position.latitudeText());
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void KmlWriter::finish()
{
    m_xml.writeEndDocument();
}
