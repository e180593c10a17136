// Waypoint files: GPX and KML as written (every text escaped, what XML
// cannot hold dropped), and GPX files read back as rows for the import,
// from this program and from strangers.

#include "core/database/databaseerror.h"
#include "core/import/columnmapping.h"
#include "core/import/importpass.h"
#include "core/transfer/gpxreader.h"
#include "core/transfer/waypointtext.h"
#include "core/transfer/waypointwriter.h"
#include "support/coretest.h"

#include <QBuffer>
#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>

namespace {

// Longitude comes first here, while a wpt element writes lat first. The parsed result is
// dereferenced without a check, so both texts must be numbers within range.
GeoPosition at(const char *longitude, const char *latitude)
{
    return *GeoPosition::fromText(QString::fromLatin1(longitude), QString::fromLatin1(latitude));
}

// Runs the writer through its whole order of calls: begin with the list's name and time, write
// once per waypoint, finish, and then the buffer is read. The default time is the
// 2025-05-09T02:30:00Z that gpxAsWritten expects in its metadata.
QByteArray written(WaypointWriter::Format format, const QList<Waypoint> &waypoints,
                   const QDateTime &time = QDateTime(QDate(2025, 5, 9), QTime(2, 30), QTimeZone::utc()))
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto writer = WaypointWriter::create(format, &buffer);
    writer->begin(QStringLiteral("江夏区的钓场"), time);
    for (const Waypoint &w : waypoints)
        writer->write(w);
    writer->finish();
    // Asked after finish, so that an error while closing the document counts too. QCOMPARE and
    // QVERIFY leave by a plain return and do not fit a function that returns bytes, hence qFatal.
    if (writer->failed())
        qFatal("writing to a buffer failed");
    return buffer.data();
}

// Every row the reader gives; throws as it does.
QList<SheetRow> readAll(const QByteArray &bytes, qint64 *trackPoints = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The name given here is the one quoted in the messages, as in the prefix refusedFiles
    // expects.
    GpxReader reader(&buffer, QStringLiteral("钓点.gpx"));
    QList<SheetRow> rows;
    SheetRow row;
    while (reader.next(row))
        rows.append(row);
    // Taken after the loop: in strangersFile the track stands behind the last point that gives a
    // row, so the count is complete only when the reading has ended.
    if (trackPoints)
        *trackPoints = reader.trackPoints();
    return rows;
}

// The message the reading ends with; empty when it ends well.
QString failureOf(const QByteArray &bytes, int *rowsBefore = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    GpxReader reader(&buffer, QStringLiteral("钓点.gpx"));
    SheetRow row;
    int rows = 0;
    // Counts the rows handed out before the exception. The row of titles is one of them, so a file
    // that breaks inside its second waypoint gives 2, and one refused before any row gives 0.
    try {
        while (reader.next(row))
            ++rows;
    } catch (const DatabaseError &e) {
        if (rowsBefore)
            *rowsBefore = rows;
        return e.message();
    }
    // A file that reads to its end leaves rowsBefore untouched, which is why refusedFiles starts
    // it at -1: a missing failure cannot pass for a failure at row 0.
    return {};
}

QString cell(const SheetRow &row, ImportField field)
{
    // The field's number is also its column. value() gives an empty text for a column the row does
    // not have, where operator[] would assert or read out of bounds.
    return row.cells.value(int(field));
}

QByteArray gpx(const QByteArray &body, const QByteArray &version = "1.1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"" + version +
           "\" creator=\"Fish finder\" xmlns=\"http://www.topografix.com/GPX/" + (version == "1.0" ? "1/0" : "1/1") +
           "\">\n" + body + "</gpx>\n";
}

// An exported row: the grid's nine columns and the region's path.
const QList<QByteArray> kEastLakeRow = {
    "东湖",        "大型",       "武汉东湖生态旅游风景区管理委员会", "武汉市武昌区沿湖大道16号",
    "张三",        "027-12345678", "鲫鱼、鲤鱼",                     "2015-3-4",
    "第一行\n鱼情：第二行也是备注", "湖北省/武汉市",
};

// The views own no bytes: the list passed in must outlive them. A temporary list, as in
// descriptionFields, lasts until the end of the full expression, which is long enough for a call
// within it.
QList<QByteArrayView> views(const QList<QByteArray> &cells)
{
    QList<QByteArrayView> v;
    for (const QByteArray &c : cells)
        v.append(c);
    return v;
}

} // namespace

// Tests the writer against exact bytes, the reader against hand-written files, and the two
// together in roundTrip. Qt Test runs each private slot as a test, and a slot whose name ends in
// _data supplies the rows for the slot without that ending. Rows from the reader begin with the
// row of titles, so the first point is rows[1].
class TestWaypoints : public QObject {
    Q_OBJECT
private slots:
    // Pins the whole file, spaces included. The order time, name, desc within a wpt is the one the
    // GPX 1.1 schema prescribes, so reordering the elements would make the file invalid even
    // though many programs would still read it.
    void gpxAsWritten()
    {
        const Waypoint lake{at("114.3108", "30.5184"), QStringLiteral("东湖"), QStringLiteral("钓场规模：大型\n鱼情：鲫鱼"),
                            QDateTime(QDate(2015, 3, 4), QTime(0, 0), QTimeZone::utc())};
        // Without a description or a valid time: the desc and time elements are left out, not
        // written empty.
        const Waypoint bare{at("-0.0001", "-33.8568"), QStringLiteral("A & B"), QString(), QDateTime()};
        const QByteArray expected =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "version=\"1.1\" creator=\"Tenkaro\" xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
            "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
            "  <metadata>\n"
            "    <name>江夏区的钓场</name>\n"
            "    <time>2025-05-09T02:30:00Z</time>\n"
            "  </metadata>\n"
            "  <wpt lat=\"30.5184\" lon=\"114.3108\">\n"
            "    <time>2015-03-04T00:00:00Z</time>\n"
            "    <name>东湖</name>\n"
            "    <desc>钓场规模：大型\n鱼情：鲫鱼</desc>\n"
            "  </wpt>\n"
            "  <wpt lat=\"-33.8568\" lon=\"-0.0001\">\n"
            "    <name>A &amp; B</name>\n"
            "  </wpt>\n"
            "</gpx>\n";
        QCOMPARE(QString::fromUtf8(written(WaypointWriter::Format::Gpx, {lake, bare})), QString::fromUtf8(expected));
    }

    // A KML description is HTML inside XML, so its text is escaped twice: "<b>" becomes
    // "&lt;b&gt;" as HTML and then "&amp;lt;b&amp;gt;" as XML, and a line break becomes "<br>",
    // written "&lt;br&gt;". The name is plain text and escaped once. Coordinates are longitude
    // first, the reverse of the attributes in GPX.
    void kmlAsWritten()
    {
        const Waypoint lake{at("114.3108", "30.5184"), QStringLiteral("东湖 <大>"),
                            QStringLiteral("鱼情：<b>鲫鱼</b>\n备注：\"好\""),
                            QDateTime(QDate(2015, 3, 4), QTime(0, 0), QTimeZone::utc())};
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                                    "  <Document>\n"
                                    "    <name>江夏区的钓场</name>\n"
                                    "    <Placemark>\n"
                                    "      <name>东湖 &lt;大&gt;</name>\n"
                                    "      <description>鱼情：&amp;lt;b&amp;gt;鲫鱼&amp;lt;/b&amp;gt;&lt;br&gt;备注："
                                    "&amp;quot;好&amp;quot;</description>\n"
                                    "      <TimeStamp>\n"
                                    "        <when>2015-03-04T00:00:00Z</when>\n"
                                    "      </TimeStamp>\n"
                                    "      <Point>\n"
                                    "        <coordinates>114.3108,30.5184</coordinates>\n"
                                    "      </Point>\n"
                                    "    </Placemark>\n"
                                    "  </Document>\n"
                                    "</kml>\n";
        QCOMPARE(QString::fromUtf8(written(WaypointWriter::Format::Kml, {lake})), QString::fromUtf8(expected));
        // The format follows the ending of the file name, whatever its case; a name without an
        // ending gives GPX.
        QCOMPARE(WaypointWriter::formatFor(QStringLiteral("/tmp/a.KML")), WaypointWriter::Format::Kml);
        QCOMPARE(WaypointWriter::formatFor(QStringLiteral("/tmp/a.gpx")), WaypointWriter::Format::Gpx);
        QCOMPARE(WaypointWriter::formatFor(QStringLiteral("/tmp/a")), WaypointWriter::Format::Gpx);
    }

    // Markup stays text; what XML 1.0 cannot hold goes, a broken surrogate
    // becomes U+FFFD; every file stays well-formed.
    void hostileTexts()
    {
        // The closing tag would end the name element early if it were written raw. The "&amp;" at
        // the end is literal text and must come back as those five characters, not as "&".
        const QString name = QStringLiteral("</name><script>alert(1)</script>&amp;");
        // U+0001, U+001B, U+FFFE and U+FFFF are to vanish, the lone surrogate U+D800 is to become
        // U+FFFD, and the tab stays. Both "\r\n" and the single "\r" come back as one line feed,
        // which gives "abc", U+FFFD, "d", tab, line feed, "e", line feed, "f".
        const QString controls = QStringLiteral("a") + QChar(0x01) + QChar(0x1B) + u'b' + QChar(0xFFFE) +
                                 QChar(0xFFFF) + u'c' + QChar(0xD800) + u'd' + u'\t' + QStringLiteral("\r\ne\rf");
        const Waypoint w{at("114.3108", "30.5184"), name, controls, QDateTime()};
        for (WaypointWriter::Format format : {WaypointWriter::Format::Gpx, WaypointWriter::Format::Kml}) {
            const QByteArray bytes = written(format, {w});
            QXmlStreamReader xml(bytes);
            QString readName, readDescription;
            QStringList elements;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                elements.append(xml.name().toString());
                if (xml.name() == u"wpt" || xml.name() == u"Placemark") {
                    // Steps through the direct children of the waypoint and stops at its end tag.
                    // Each branch must consume its child whole, or the loop would go down into it.
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"name")
                            readName = xml.readElementText();
                        else if (xml.name() == u"desc" || xml.name() == u"description")
                            readDescription = xml.readElementText();
                        else
                            xml.skipCurrentElement();
                    }
                }
            }
            // atEnd() is also true after an error, so the loop alone proves nothing. An unescaped
            // "</name>" in the text would leave a closing tag without a partner and show up here.
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QVERIFY(!elements.contains(QStringLiteral("script")));
            QCOMPARE(readName, name);
            // The XML reader undoes just the outer escaping, so the KML description is compared in
            // its HTML form, with "<br>" for each line feed.
            const QString clean = QStringLiteral("abc") + QChar(QChar::ReplacementCharacter) + QStringLiteral("d\t\ne\nf");
            if (format == WaypointWriter::Format::Gpx)
                QCOMPARE(readDescription, clean);
            else
                QCOMPARE(readDescription, clean.toHtmlEscaped().split(u'\n').join(QStringLiteral("<br>")));
        }
    }

    void deviceThatFails()
    {
        QFile full(QStringLiteral("/dev/full"));
        // Linux's /dev/full fails each write as if the disk were full. Unbuffered, so that the
        // error arises at the write itself and not at a later flush, after failed() has been
        // asked.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        const auto writer = WaypointWriter::create(WaypointWriter::Format::Gpx, &full);
        writer->begin(QStringLiteral("x"), {});
        writer->write({at("1", "2"), QStringLiteral("n"), QString(), QDateTime()});
        writer->finish();
        // The three calls before it return normally on the failing device; the error is learned
        // from failed() alone, so a caller has to ask.
        QVERIFY(writer->failed());
    }

    // A list exported as GPX and read back gives every field again.
    void roundTrip()
    {
        const Waypoint w = WaypointText::fromExportRow(views(kEastLakeRow), at("114.3108", "30.5184"));
        QCOMPARE(w.name, QStringLiteral("东湖"));
        // The date becomes local midnight, and the reader turns a time back into a local date, so
        // the day survives in any time zone. At UTC+8 that midnight is 16:00 UTC on 3 March, and a
        // date taken in UTC would be a day early.
        QCOMPARE(w.time, QDate(2015, 3, 4).startOfDay());
        const QList<SheetRow> rows = readAll(written(WaypointWriter::Format::Gpx, {w}));
        QCOMPARE(rows.size(), 2);
        // The row of titles has number 0, and the points are counted from 1.
        QCOMPARE(rows[0].number, 0);
        QCOMPARE(rows[0].cells, GpxReader::titles());
        const SheetRow &row = rows[1];
        QCOMPARE(row.number, 1);
        QVERIFY(row.problem.isEmpty());
        // The remarks hold a second line that looks like a field, "鱼情：…". It stays in the remarks
        // because the fish field has already been given by then, the rule shown in
        // descriptionFields.
        for (int field = 0; field < kSpotTextFieldCount; ++field)
            QCOMPARE(row.cells[field], QString::fromUtf8(kEastLakeRow[field]));
        QCOMPARE(row.cells[GpxReader::kLongitudeColumn], QStringLiteral("114.3108"));
        QCOMPARE(row.cells[GpxReader::kLatitudeColumn], QStringLiteral("30.5184"));
        QCOMPARE(row.cells[GpxReader::kKindColumn], QStringLiteral("航点"));
    }

    // The titles row lets the import match every column by itself.
    void rowsFitTheImport()
    {
        const QStringList titles = GpxReader::titles();
        QVERIFY(ColumnMapping::fromTitles(titles).matchedCount() >= 2); // taken as the row of titles
        const ColumnMapping mapping = ColumnMapping::fromTitles(titles);
        // Each title must lead to the column with the field's own number; cell() and the loop in
        // roundTrip index the rows by field on that ground.
        for (int field = 0; field < kExportFieldCount; ++field)
            QCOMPARE(mapping.columnOf(ImportField(field)), field);
        // The kind of point (航点 or 航线点) has no field to go to, so its column is the one left over.
        QCOMPARE(mapping.unmatchedColumns(), QList<int>{GpxReader::kKindColumn});
    }

    // A file from a fish finder: GPX 1.0, its own elements, a route and a track.
    void strangersFile()
    {
        const QByteArray file = gpx("<wpt lat=\"30.5\" lon=\"114.25\">\n"
                                    "  <ele>21.4</ele><time>2024-06-01T23:30:00Z</time>\n"
                                    "  <name>WPT001</name><cmt>深水区 &amp; 草</cmt><desc>深水区 &amp; 草</desc>\n"
                                    "  <sym>Fishing Area</sym><extensions><name>not this</name></extensions>\n"
                                    "</wpt>\n"
                                    "<wpt lat=\"30.6\" lon=\"114.2\"><name>码头</name>"
                                    "<desc>Good spot\nnear the dam</desc><cmt>carp</cmt></wpt>\n"
                                    "<rte><name>route</name><rtept lat=\"30.7\" lon=\"114.1\"><name>R1</name></rtept></rte>\n"
                                    "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"1\" lon=\"2\"/>"
                                    "<trkpt lat=\"1\" lon=\"2\"><name>x</name></trkpt></trkseg></trk>\n",
                                    "1.0");
        qint64 trackPoints = 0;
        const QList<SheetRow> rows = readAll(file, &trackPoints);
        // The titles, two waypoints and one route point. The three track points are counted but
        // give no row, not even the one with a name.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(trackPoints, 3);
        const SheetRow &first = rows[1];
        // The name inside extensions must not replace the waypoint's own.
        QCOMPARE(cell(first, ImportField::Name), QStringLiteral("WPT001"));
        // The comment repeats the description: said once.
        QCOMPARE(cell(first, ImportField::Remarks), QStringLiteral("深水区 & 草"));
        // 23:30 UTC on 1 June is already 2 June at UTC+8, so the expected text is worked out in
        // the zone of the machine running the test.
        QCOMPARE(cell(first, ImportField::AddedDate),
                 AddedDateText(QDateTime(QDate(2024, 6, 1), QTime(23, 30), QTimeZone::utc())));
        QCOMPARE(first.cells[GpxReader::kLongitudeColumn], QStringLiteral("114.25"));
        QCOMPARE(first.cells[GpxReader::kLatitudeColumn], QStringLiteral("30.5"));
        // A description in another program's form is not split into fields: it goes whole into the
        // remarks, and the other fields stay empty.
        QCOMPARE(cell(first, ImportField::Scale), QString());
        QCOMPARE(cell(rows[2], ImportField::Remarks), QStringLiteral("Good spot\nnear the dam\ncarp"));
        QCOMPARE(cell(rows[3], ImportField::Name), QStringLiteral("R1"));
        QCOMPARE(rows[3].cells[GpxReader::kKindColumn], QStringLiteral("航线点"));
        // Numbers run on from the waypoints into the route points.
        QCOMPARE(rows[3].number, 3);
    }

    void badPositions_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no lat") << QByteArray("lon=\"114\"") << "本航点缺少纬度（lat）。";
        QTest::newRow("no lon") << QByteArray("lat=\"30\"") << "本航点缺少经度（lon）。";
        QTest::newRow("lat no number") << QByteArray("lat=\"北纬30\" lon=\"114\"") << "本航点的纬度（lat）“北纬30”不是数。";
        QTest::newRow("lat past 90") << QByteArray("lat=\"95\" lon=\"114\"") << "纬度应在 -90 到 90 之间。";
        QTest::newRow("lon past 180") << QByteArray("lat=\"30\" lon=\"-181\"") << "经度应在 -180 到 180 之间。";
    }
    // A bad position costs one row, not the file: the row carries the problem and still has its
    // name, by which the user can find the point, and the row after it is read as usual.
    void badPositions()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QString, problem);
        const QList<SheetRow> rows =
            readAll(gpx("<wpt " + attributes + "><name>坏点</name></wpt><wpt lat=\"1\" lon=\"2\"><name>好点</name></wpt>"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].problem, problem);
        QCOMPARE(cell(rows[1], ImportField::Name), QStringLiteral("坏点"));
        QVERIFY(rows[2].problem.isEmpty());
    }

    void longTextIsCut()
    {
        // One character over the limit, the smallest text that must be cut. The row reports the
        // limit and keeps a shortened text, and the reading goes on with the next waypoint.
        const QByteArray big(GpxReader::kMaxTextCharacters + 1, 'x');
        const QList<SheetRow> rows =
            readAll(gpx("<wpt lat=\"1\" lon=\"2\"><name>a</name><desc>" + big + "</desc></wpt>"
                        "<wpt lat=\"1\" lon=\"2\"><name>b</name></wpt>"));
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[1].problem.contains(QString::number(GpxReader::kMaxTextCharacters)));
        QVERIFY(cell(rows[1], ImportField::Remarks).size() <= GpxReader::kMaxTextCharacters);
        QVERIFY(rows[2].problem.isEmpty());
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsBefore");
        const QString prefix = QStringLiteral("无法导入“钓点.gpx”：");
        // Two small entities that would expand to just 100 characters: the declaration itself is
        // refused, whatever its size, and before any row is given.
        QTest::newRow("DTD with entities")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<gpx><wpt lat=\"1\" lon=\"2\"><name>&b;</name></wpt></gpx>")
            << prefix + "文件声明了文档类型（DTD）。GPX 文件从不需要它，而它可以让很小的文件展开成极多的文字，因此不读取这个文件。"
            << 0;
        // The length is passed because the bytes contain zeros; without it the array would end at
        // the first one, after eight bytes.
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                 << prefix + "这不是 GPX 文件（内容不是有效的 XML）。" << 0;
        QTest::newRow("a CSV file") << QByteArray("名称,地址\n东湖,武汉\n") << prefix + "这不是 GPX 文件（内容不是有效的 XML）。"
                                    << 0;
        QTest::newRow("KML") << QByteArray("<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"/>")
                             << prefix + "这不是 GPX 文件（最外层的元素是 <kml>，而不是 <gpx>）。" << 0;
        QTest::newRow("empty") << QByteArray() << prefix + "文件是空的。" << 0;
        // Eight bytes off the end are the seven of the closing gpx line and the "a" of "<na", so
        // the file ends inside a tag. The rows before it are the titles and the first waypoint.
        QTest::newRow("cut off") << gpx("<wpt lat=\"1\" lon=\"2\"><name>a</name></wpt><wpt lat=\"3\" lon=\"4\"><na")
                                        .chopped(8)
                                 << prefix + "文件不完整（XML 在中途结束）。" << 2;
        // The first waypoint takes 41 columns and the second opening tag 21, so the "</name>" that
        // matches nothing fills columns 63 to 69, and its last character is the place named.
        QTest::newRow("broken") << gpx("<wpt lat=\"1\" lon=\"2\"><name>a</name></wpt><wpt lat=\"3\" lon=\"4\"></name>")
                                << prefix + "文件已损坏（第 3 行第 69 列附近不是有效的 XML）。" << 2;
        // "&lol;" fills columns 28 to 32. The waypoint holding it is not given, so the titles are
        // the one row before the failure.
        QTest::newRow("undeclared entity") << gpx("<wpt lat=\"1\" lon=\"2\"><name>&lol;</name></wpt>")
                                           << prefix + "文件已损坏（第 3 行第 32 列附近不是有效的 XML）。" << 1;
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, rowsBefore);
        int rows = -1;
        QCOMPARE(failureOf(bytes, &rows), message);
        QCOMPARE(rows, rowsBefore);
    }

    void tooLongAToken()
    {
        // One attribute value well past kMaxTokenBytes (the reader counts
        // the bytes it feeds in blocks): refused, not held.
        const QByteArray file = gpx("<wpt lat=\"1\" lon=\"2\" x=\"" + QByteArray(GuardedXmlStream::kMaxTokenBytes + 1024 * 1024, 'y') +
                                    "\"/>");
        // The message states 16 MB in words while the input grows with kMaxTokenBytes, so a change
        // of that limit needs a change of this text as well. Unlike a long description, such a
        // token ends the reading.
        QCOMPARE(failureOf(file), QStringLiteral("无法导入“钓点.gpx”：文件中有一个标记或一段文字超过 16 MB，无法读取。"));
    }

    // The samples are beginnings of files, with elements left open: the decision has to be made
    // without a well-formed document. The gpx element must be the first one, and its name must end
    // there, so "<gpxdata>" is not enough.
    void recognised_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("gpx");
        QTest::newRow("declaration and comment")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- by a GPS -->\n<gpx version=\"1.1\">") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<gpx>") << true;
        QTest::newRow("line break after the name") << QByteArray("<gpx\n version=\"1.0\">") << true;
        QTest::newRow("KML") << QByteArray("<?xml version=\"1.0\"?><kml>") << false;
        QTest::newRow("another element first") << QByteArray("<root><gpx>") << false;
        QTest::newRow("a longer name") << QByteArray("<gpxdata>") << false;
        QTest::newRow("CSV") << QByteArray("名称,地址\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void recognised()
    {
        QFETCH(QByteArray, head);
        // Within this slot the name stands for the expected answer and hides the helper gpx().
        QFETCH(bool, gpx);
        QCOMPARE(GpxReader::looksLikeGpx(head), gpx);
    }

    void descriptionFields()
    {
        // Only a description in this program's form gives fields.
        QVERIFY(!WaypointText::fields(QStringLiteral("Good spot")));
        // One good line does not make up for the first: a description that opens with an unknown
        // title gives no fields at all.
        QVERIFY(!WaypointText::fields(QStringLiteral("说明：不是字段\n鱼情：鲫鱼")));
        const auto fields = WaypointText::fields(QStringLiteral("鱼情：鲫鱼\r\n备注：一\n二\n鱼情：又一行"));
        QVERIFY(fields);
        QCOMPARE(fields->size(), 2);
        QCOMPARE(fields->at(0), std::make_pair(ImportField::FishSituation, QStringLiteral("鲫鱼")));
        // A title seen already continues the value before it.
        QCOMPARE(fields->at(1), std::make_pair(ImportField::Remarks, QStringLiteral("一\n二\n鱼情：又一行")));
        // The name is not part of the description, and empty cells give no line. The row stops
        // after seven cells, and the columns it lacks count as empty.
        QCOMPARE(WaypointText::description(views({"东湖", "", "", "", "", "", "鲫鱼"})), QStringLiteral("鱼情：鲫鱼"));
    }

private:
    // The expected text of an added date: the local day, with month and day not padded, as in
    // "2015-3-4".
    static QString AddedDateText(const QDateTime &utc)
    {
        const QDate local = utc.toLocalTime().date();
        return QStringLiteral("%1-%2-%3").arg(local.year()).arg(local.month()).arg(local.day());
    }
};

TENKARO_CORE_TEST_MAIN(TestWaypoints)
#include "tst_waypoints.moc"
