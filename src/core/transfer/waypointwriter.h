#pragma once

#include "core/transfer/waypoint.h"

#include <QString>
#include <QXmlStreamWriter>

#include <memory>

class QIODevice;

// Writes waypoints to a device one at a time, so that a list of any length
// streams: begin(), write() for each, finish(). Every text goes through
// XmlText::sanitized and the XML writer's escaping, so a name such as
// "</name><script>" stays text. The device is the caller's (a PartialFile's
// device, a buffer); failed() says whether it refused a write.
class WaypointWriter {
public:
    enum class Format {
        Gpx, // GPX 1.1: GPS receivers, fish finders, most mapping programs
        Kml, // KML 2.2: Google Earth and other mapping programs
    };
    // .kml for KML, anything else GPX.
    static Format formatFor(const QString &path);
    static std::unique_ptr<WaypointWriter> create(Format format, QIODevice *device);

    virtual ~WaypointWriter() = default;

    // `title` names the collection (the list's title); `time` is when the
    // file is made (invalid to leave it out).
    virtual void begin(const QString &title, const QDateTime &time) = 0;
    virtual void write(const Waypoint &waypoint) = 0;
    virtual void finish() = 0;

    bool failed() const { return m_xml.hasError(); }

protected:
    explicit WaypointWriter(QIODevice *device);
    // A text element, left out when the text is empty.
    void textElement(const QString &name, const QString &text);
    // Date and time as UTC in ISO 8601 ("2025-05-09T02:30:00Z").
    static QString utcText(const QDateTime &time);

    QXmlStreamWriter m_xml;
};
