/*
 * Turns an export row into a waypoint, and a waypoint's description back into fields. Both
 * directions take their titles from kDescribed, importFieldTitle and kColon, so a changed title or
 * colon keeps descriptions written earlier from being recognised.
 */
#include "core/transfer/waypointtext.h"

#include "core/directory/addeddate.h"

#include <algorithm>

namespace {

// The export's columns after the name, in order.
constexpr ImportField kDescribed[] = {
    ImportField::Scale,         ImportField::ManagingBody, ImportField::Address,
    ImportField::Contact,       ImportField::Phone,        ImportField::FishSituation,
    ImportField::AddedDate,     ImportField::Remarks,      ImportField::Region,
};

const QString kColon = QStringLiteral("：");

} // namespace

namespace WaypointText {

QString description(const QList<QByteArrayView> &cells)
{
    QStringList lines;
    // cells[0] is the name, so cells[i] pairs with kDescribed[i - 1]: cells[1] is the scale. A
    // short row ends the loop early and extra cells are ignored.
    for (qsizetype i = 1; i < cells.size() && i <= qsizetype(std::size(kDescribed)); ++i) {
        const QString value = QString::fromUtf8(cells[i]);
        if (!value.isEmpty())
            lines.append(importFieldTitle(kDescribed[i - 1]) + kColon + value);
    }
    return lines.join(u'\n');
}

Waypoint fromExportRow(const QList<QByteArrayView> &cells, const GeoPosition &position)
{
    Waypoint waypoint{position, cells.isEmpty() ? QString() : QString::fromUtf8(cells[0]), description(cells), {}};
    // The enum's value serves as the column index, so ImportField's numbering has to match the
    // order of the export's columns.
    const qsizetype dateColumn = qsizetype(ImportField::AddedDate);
    if (dateColumn < cells.size()) {
        const QDate date = AddedDate::date(QString::fromUtf8(cells[dateColumn]));
        if (date.isValid())
            waypoint.time = date.startOfDay();
    }
    return waypoint;
}

std::optional<QList<std::pair<ImportField, QString>>> fields(const QString &description)
{
    // Line ends as XML readers give them, and as other programs write them.
    QString text = description;
    // CRLF goes first; replacing the lone CR before it would turn each CRLF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    QList<std::pair<ImportField, QString>> found;
    for (const QString &line : lines) {
        ImportField field = ImportField::None;
        for (ImportField candidate : kDescribed) {
            const QString title = importFieldTitle(candidate) + kColon;
            if (line.startsWith(title)) {
                const bool seen = std::any_of(found.cbegin(), found.cend(),
                                              [&](const auto &f) { return f.first == candidate; });
                // A title that was already found does not start a field again: "备注：a" followed by
                // "备注：b" gives one remark of two lines.
                if (!seen)
                    field = candidate;
                break;
            }
        }
        if (field != ImportField::None) {
            found.append({field, line.mid(importFieldTitle(field).size() + kColon.size())});
        } else if (found.isEmpty()) {
            // No field is open yet to take this line. An empty description ends here too, since
            // splitting it gives one empty line.
            return std::nullopt;
        } else {
            found.last().second += u'\n' + line;
        }
    }
    return found;
}

} // namespace WaypointText
