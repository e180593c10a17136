/*
 * Turns a GPX document into table rows as a stream: a title row first, then one row for each
 * waypoint or route point. next() drives the XML reader and hands each child element to readPoint
 * or skipElement, which consume it through its end tag, so next() itself meets just the ends of
 * routes and of the root. A bad coordinate or overlong text is noted in the row and reading goes
 * on, while a wrong root element throws. Track points are counted, not returned.
 */
#include "core/transfer/gpxreader.h"

#include "core/geo/geoposition.h"
#include "core/geo/positionproblem.h"
#include "core/directory/addeddate.h"
#include "core/database/databaseerror.h"
#include "core/transfer/waypointtext.h"

#include <QDateTime>
#include <QIODevice>

namespace {

// Characters of the file's own text shown in a message.
constexpr qsizetype kShownCharacters = 40;

QString shown(const QString &text)
{
    return text.size() > kShownCharacters ? text.left(kShownCharacters) + QStringLiteral("…") : text;
}

// The problem of one coordinate attribute; empty when it is fine.
QString coordinateProblem(const QString &text, bool latitude, qint64 &units)
{
    const QString name = latitude ? QStringLiteral("纬度（lat）") : QStringLiteral("经度（lon）");
    // Null stands for a missing attribute; one that is present but empty goes on to the parser.
    if (text.isNull())
        return QStringLiteral("本航点缺少%1。").arg(name);
    const std::optional<qint64> value = GeoPosition::parseDecimal(text.trimmed());
    if (!value)
        return QStringLiteral("本航点的%1“%2”不是数。").arg(name, shown(text));
    if (latitude ? !GeoPosition::latitudeInRange(*value) : !GeoPosition::longitudeInRange(*value))
        return PositionProblems::sentence(latitude ? PositionProblem::LatitudeOutOfRange
                                                   : PositionProblem::LongitudeOutOfRange);
    // Written on success alone, so on a problem the caller's value stays as it was.
    units = *value;
    return {};
}

} // namespace

QStringList GpxReader::titles()
{
    QStringList titles;
    // Titles follow the numeric order of ImportField, the same numbers readPoint uses to index
    // cells, so the two must stay in step.
    for (int field = 0; field < kExportFieldCount; ++field)
        titles.append(importFieldTitle(ImportField(field)));
    titles << QStringLiteral("航点类型");
    return titles;
}

bool GpxReader::looksLikeGpx(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    // Past the XML declaration, comments and processing instructions, the
    // first element must be <gpx ...>.
    qsizetype at = 0;
    for (;;) {
        at = head.indexOf('<', at);
        if (at < 0 || at + 1 >= head.size())
            return false;
        const char next = head[at + 1];
        if (next != '?' && next != '!')
            break;
        ++at;
    }
    const QByteArrayView rest = head.sliced(at + 1);
    // The character after the name must end it: "<gpxdata>" is refused, and so is a head cut off
    // right after "gpx".
    return rest.startsWith("gpx") && rest.size() > 3 &&
           (rest[3] == '>' || rest[3] == ' ' || rest[3] == '\t' || rest[3] == '\r' || rest[3] == '\n' || rest[3] == '/');
}

// The read callback keeps the bare device pointer, so the device must outlive the reader. A
// sequential device has no known size; 0 is stored and progress() then stays at 0.
GpxReader::GpxReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options)
    : m_fileName(fileName), m_size(device->isSequential() ? 0 : device->size()),
      m_stream({.read = [device](char *into, qint64 size) { return device->read(into, size); },
                .readFailure = QStringLiteral("读取时出错。"),
                .ended = {},
                .fileName = fileName,
                .subject = QStringLiteral("文件"),
                .kind = QStringLiteral("GPX 文件"),
                .sizeQualifier = {},
                .notXml = QStringLiteral("这不是 GPX 文件（内容不是有效的 XML）。"),
                .maxBytes = kMaxFileBytes,
                .blockBytes = 256 * 1024,
                .cancel = options.cancel}),
      m_xml(m_stream.xml())
{
}

double GpxReader::progress() const
{
    return m_size > 0 ? qMin(1.0, double(m_stream.bytesRead()) / double(m_size)) : 0.0;
}

QString GpxReader::leftOut() const
{
    // The count grows as next() passes over tracks, so it is complete once next() has returned
    // false.
    if (m_trackPoints == 0)
        return {};
    return QStringLiteral("文件中的 %1 个航迹点没有导入：航迹是走过的路线，不是钓场。").arg(m_trackPoints);
}

void GpxReader::fail(const QString &what) const
{
    throw DatabaseError(DatabaseError::Kind::Import, m_fileName, 0, 0, what);
}

// Stops just inside the root element, so the next token read belongs to its content.
void GpxReader::startDocument()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"gpx")
                fail(QStringLiteral("这不是 GPX 文件（最外层的元素是 <%1>，而不是 <gpx>）。")
                         .arg(shown(m_xml.name().toString())));
            return;
        }
        if (token == QXmlStreamReader::EndDocument)
            fail(QStringLiteral("这不是 GPX 文件（其中没有 <gpx> 元素）。"));
    }
}

void GpxReader::skipElement()
{
    // The start tag is already read, hence depth 1. In trk > trkseg > trkpt the point is met as
    // depth reaches 3, and the loop ends at the end tag of trk.
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (m_xml.name() == u"trkpt")
                ++m_trackPoints;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// Gathers the text of the current element, nested elements included, through its end tag. `cut` is
// set but never cleared, so one flag can serve several calls.
QString GpxReader::readText(bool &cut)
{
    QString text;
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            const QStringView piece = m_xml.text();
            // A piece that would pass the limit is dropped whole, yet reading continues so that
            // the stream still ends up after the element.
            if (text.size() + piece.size() > kMaxTextCharacters)
                cut = true;
            else
                text.append(piece);
        }
    }
    return text;
}

void GpxReader::readPoint(SheetRow &row, const QString &kind)
{
    row.number = ++m_number;
    row.cells = QStringList(kColumns, QString());
    row.problem.clear();
    row.cells[kKindColumn] = kind;
    const QString lat = m_stream.attribute(u"lat"), lon = m_stream.attribute(u"lon");
    qint64 latUnits = 0, lonUnits = 0;
    const QString latProblem = coordinateProblem(lat, true, latUnits);
    const QString lonProblem = coordinateProblem(lon, false, lonUnits);
    // A good coordinate is rewritten in the program's own form; a bad one stays as the file has
    // it, beside the problem.
    row.cells[kLatitudeColumn] = latProblem.isEmpty() ? GeoPosition::unitsText(latUnits) : lat;
    row.cells[kLongitudeColumn] = lonProblem.isEmpty() ? GeoPosition::unitsText(lonUnits) : lon;
    row.problem = !latProblem.isEmpty() ? latProblem : lonProblem;

    QString name, description, comment, time;
    bool cut = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = readNext();
        // Children are consumed whole below, so an end tag seen here is the point's own.
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = m_xml.name();
        if (element == u"name")
            name = readText(cut);
        else if (element == u"desc")
            description = readText(cut);
        else if (element == u"cmt")
            comment = readText(cut);
        else if (element == u"time")
            time = readText(cut);
        else
            skipElement();
    }
    if (cut && row.problem.isEmpty())
        row.problem = QStringLiteral("本航点的文字超过 %1 个字符，无法完整读取。").arg(kMaxTextCharacters);

    QStringList &cells = row.cells;
    cells[int(ImportField::Name)] = name;
    QString remarks;
    // Recognised fields overwrite cells, so this must follow the setting of Name; otherwise the
    // whole description becomes remarks.
    if (const auto described = WaypointText::fields(description)) {
        for (const auto &[field, value] : *described)
            cells[int(field)] = value;
        remarks = cells[int(ImportField::Remarks)];
    } else {
        remarks = description;
    }
    // A comment repeating the description is dropped: "A" and "A" give "A", while "A" and "B" give
    // two lines.
    if (!comment.isEmpty() && comment != description)
        remarks = remarks.isEmpty() ? comment : remarks + u'\n' + comment;
    cells[int(ImportField::Remarks)] = remarks;
    // The point's time is a fallback for a missing date, taken as the local day:
    // 2026-05-08T20:00:00Z is 9 May at UTC+8.
    if (cells[int(ImportField::AddedDate)].isEmpty() && !time.isEmpty()) {
        const QDateTime when = QDateTime::fromString(time.trimmed(), Qt::ISODateWithMs);
        if (when.isValid())
            cells[int(ImportField::AddedDate)] = AddedDate::text(when.toLocalTime().date());
    }
}

bool GpxReader::next(SheetRow &row)
{
    // The first call yields the titles as row 0; points are numbered from 1.
    if (!m_started) {
        startDocument();
        m_started = true;
        row.number = 0;
        row.cells = titles();
        row.problem.clear();
        return true;
    }
    while (!m_done) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (m_inRoute)
                m_inRoute = false; // </rte>
            else
                m_done = true; // </gpx>
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = m_xml.name();
        if (!m_inRoute && element == u"wpt") {
            readPoint(row, QStringLiteral("航点"));
            return true;
        }
        if (m_inRoute && element == u"rtept") {
            readPoint(row, QStringLiteral("航线点"));
            return true;
        }
        // A route is entered rather than skipped, so its points pass through this same loop.
        // Elsewhere a wpt inside a route, or an rtept outside one, is skipped.
        if (!m_inRoute && element == u"rte")
            m_inRoute = true;
        else
            skipElement();
    }
    return false;
}
