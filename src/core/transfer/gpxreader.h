#pragma once

#include "core/import/guardedxmlstream.h"
#include "core/import/sheetreader.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QIODevice;

// The waypoints of a GPX file (1.0 or 1.1, from a GPS receiver, a fish finder
// or a mapping program) as rows an import checks like a spreadsheet's. The
// first row, number 0, holds the titles (titles()): the export's ten
// columns, then 经度, 纬度 and 航点类型, so that ColumnMapping matches them
// by itself. Each waypoint follows as a row numbered from 1 in file order:
// - <wpt> directly under <gpx> is a 航点; <rtept> of a <rte> a 航线点 (a
//   route's named stops); <trkpt> of a track are a recorded trail, not
//   spots: they are left out and counted (trackPoints());
// - its <name> is the 水域名称; a <desc> this program wrote
//   (WaypointText) gives the fields back, any other <desc> and a <cmt> that
//   differs from it become the 备注; <time> gives the 加入时间 (the local
//   date) unless the description does; <ele> and the rest are passed over;
// - lat and lon are GeoPosition's text; a waypoint without them, or with
//   text that is no number or out of range, has that as its problem, and so
//   does one whose text passes kMaxTextCharacters (the rest is not kept).
//
// The file is a stranger's: it is read as it streams (one waypoint in
// memory), guarded as GuardedXmlStream says, kMaxFileBytes being its bound.
// Everything that ends the reading is thrown as SheetReader says, naming
// the file, in Chinese.
class GpxReader : public SheetReader {
public:
    static constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024 * 1024;
    static constexpr qsizetype kMaxTextCharacters = 1024 * 1024;
    // The columns after the export's ten.
    static constexpr int kLongitudeColumn = 10;
    static constexpr int kLatitudeColumn = 11;
    static constexpr int kKindColumn = 12;
    static constexpr int kColumns = 13;

    static QStringList titles();
    // Whether a file's first bytes (a few kilobytes) are a GPX document: its
    // first element is <gpx>.
    static bool looksLikeGpx(QByteArrayView head);

    // Reads from `device`, open for reading and left to the caller;
    // `fileName` is how messages name the file.
    GpxReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options = {});

    bool next(SheetRow &row) override;
    double progress() const override;

    // Track points read past so far.
    qint64 trackPoints() const { return m_trackPoints; }
    bool holdsWaypoints() const override { return true; }
    QString leftOut() const override;

private:
    QXmlStreamReader::TokenType readNext() { return m_stream.readNext(); }
    [[noreturn]] void fail(const QString &what) const;
    void startDocument();
    void skipElement();
    QString readText(bool &cut);
    void readPoint(SheetRow &row, const QString &kind);

    QString m_fileName;
    qint64 m_size = 0;
    GuardedXmlStream m_stream;
    QXmlStreamReader &m_xml;
    bool m_started = false; // the title row and <gpx> are behind
    bool m_done = false;    // </gpx> is behind
    bool m_inRoute = false;
    qint64 m_number = 0;
    qint64 m_trackPoints = 0;
};
