/*
 * Streams a GPX document: begin() leaves the root element open, each write() adds one complete
 * waypoint inside it, and finish() closes the root, so the calls must come in that order.
 */
#include "core/transfer/gpxwriter.h"

namespace {
const QString kNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");
}

void GpxWriter::begin(const QString &title, const QDateTime &time)
{
    m_xml.writeStartDocument();
    // Declared before the root starts, so the declaration lands on <gpx> and its name needs no
    // prefix; the unprefixed elements written later fall into the same namespace.
    m_xml.writeDefaultNamespace(kNamespace);
    m_xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    m_xml.writeStartElement(kNamespace, QStringLiteral("gpx"));
    m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    m_xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Tenkaro"));
    // The value is a pair, the namespace and then its schema's address, parted by the blank that
    // leads the second literal.
    m_xml.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation"),
                         kNamespace + QStringLiteral(" http://www.topografix.com/GPX/1/1/gpx.xsd"));
    m_xml.writeStartElement(QStringLiteral("metadata"));
    textElement(QStringLiteral("name"), title);
    if (time.isValid())
        m_xml.writeTextElement(QStringLiteral("time"), utcText(time));
    m_xml.writeEndElement();
}

void GpxWriter::write(const Waypoint &waypoint)
{
    m_xml.writeStartElement(QStringLiteral("wpt"));
    m_xml.writeAttribute(QStringLiteral("lat"), waypoint.position.latitudeText());
    m_xml.writeAttribute(QStringLiteral("lon"), waypoint.position.longitudeText());
    if (waypoint.time.isValid())
        m_xml.writeTextElement(QStringLiteral("time"), utcText(waypoint.time));
    textElement(QStringLiteral("name"), waypoint.name);
    textElement(QStringLiteral("desc"), waypoint.description);
    m_xml.writeEndElement();
}

void GpxWriter::finish()
{
    // Ends every element still open, here <gpx>.
    m_xml.writeEndDocument();
}
