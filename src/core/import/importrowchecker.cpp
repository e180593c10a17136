#include "core/import/importrowchecker.h"

#include "core/directory/addeddate.h"
#include "core/geo/coordinatetext.h"
#include "core/text/excerpt.h"

#include <QRegularExpression>

namespace {
// Candidates' paths shown in the message about a shared name.
constexpr int kShownCandidates = 3;
// Characters of the file's region text shown in a message.
constexpr int kShownTextLength = 60;

QString shown(const QString &text)
{
    return excerpt(text, kShownTextLength);
}

bool startsWithAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words)
        if (text.startsWith(QStringView(word)))
            return true;
    return false;
}

// A count or a sum: digits with separators, a sign, a unit such as 处.
bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9,.，]*\\s*(处|个|家|%)?$"));
    return number.match(text).hasMatch();
}

// Rows of a spreadsheet that are no spot though they sit among the spots: a
// total ("合计", "总计", "小计", "共计" with numbers beside it at most) and a
// note below the table (one cell, "注：……", "制表人：……"). Such a row is
// told by its cells alone, whether or not it has as many as the titles.
// Empty when the row may be a spot.
QString nonSpotReason(const QStringList &cells)
{
    QStringList filled;
    for (const QString &cell : cells) {
        const QString text = cell.trimmed();
        // A line break: the row may have swallowed those below it (a quote
        // left open), which must not pass for a note.
        if (text.contains(u'\n') || text.contains(u'\r'))
            return {};
        if (!text.isEmpty())
            filled.append(text);
    }
    if (filled.isEmpty())
        return {};
    qsizetype totals = 0, numbers = 0;
    for (const QString &text : std::as_const(filled)) {
        if (startsWithAny(text, {u"合计", u"总计", u"小计", u"共计"}))
            ++totals;
        else if (isNumber(text))
            ++numbers;
    }
    if (totals == 1 && totals + numbers == filled.size())
        return ImportRowChecker::totalMessage();
    if (filled.size() == 1
        && startsWithAny(filled.front(), {u"注：", u"注:", u"注 ", u"备注：", u"备注:", u"说明：", u"说明:", u"附注",
                                          u"制表", u"填表", u"审核", u"数据来源", u"来源：", u"以上"}))
        return ImportRowChecker::noteMessage();
    return {};
}
QString positionText(const std::optional<GeoPosition> &position)
{
    return position ? position->text() : QString();
}

// The fields the row fills with something other than what is stored; an
// empty cell changes nothing.
QList<FieldChange> changesOf(const SpotFields &stored, const SpotFields &row)
{
    QList<FieldChange> changes;
    for (ImportField field : kComparedFields) {
        const QString SpotFields::*member = kImportFieldMembers[int(field)];
        if (!(row.*member).isEmpty() && row.*member != stored.*member)
            changes.append({field, stored.*member, row.*member});
    }
    if (row.position && row.position != stored.position)
        changes.append({ImportField::Position, positionText(stored.position), positionText(row.position)});
    return changes;
}

// The row gives exactly the stored spot: every field (an empty cell for an
// empty field) and the date added (the same day, however written).
bool isStoredSpot(const StoredSpot &stored, const ImportedRow &row)
{
    for (ImportField field : kComparedFields)
        if (stored.fields.*kImportFieldMembers[int(field)] != row.fields.*kImportFieldMembers[int(field)])
            return false;
    if (stored.fields.position != row.fields.position)
        return false;
    if (!row.dateGiven)
        return stored.addedDate.isEmpty();
    if (row.addedDate == stored.addedDate)
        return true;
    const QDate day = AddedDate::date(stored.addedDate);
    return day.isValid() && !row.dateUnreadable && day == AddedDate::date(row.addedDate);
}
} // namespace

ImportRowChecker::ImportRowChecker(const ColumnMapping &mapping, const RegionResolver &regions, SpotFinder findSpot,
                                   const QDate &today)
    : m_mapping(mapping), m_regions(regions), m_findSpot(std::move(findSpot)), m_today(today)
{
}

QString ImportRowChecker::ambiguousNamesakeMessage(qsizetype count, const QString &name)
{
    return QStringLiteral("该区域有 %1 处名为“%2”的钓场，本行与其中任何一处都不完全相同，无法确定是哪一处（均不改动）。")
        .arg(count)
        .arg(shown(name));
}

ImportedRow ImportRowChecker::check(const SheetRow &row)
{
    ImportedRow checked;
    checked.number = row.number;
    SpotFields &f = checked.fields;
    const auto cell = [&](ImportField field) { return m_mapping.value(row.cells, field); };
    // The region's name is set once the region is known.
    for (int field = 0; field < int(ImportField::Region); ++field)
        if (QString SpotFields::*member = kImportFieldMembers[field])
            f.*member = cell(ImportField(field));
    // Blanks around a name are no part of it: stored and compared without them.
    f.name = f.name.trimmed();
    // What the user gave in the preview for the fields the rows leave empty.
    QList<ImportField> filled;
    for (ImportField field : {ImportField::Scale, ImportField::FishSituation, ImportField::Address}) {
        QString SpotFields::*member = kImportFieldMembers[int(field)];
        if ((f.*member).isEmpty() && !(m_fillIns.*member).isEmpty()) {
            f.*member = m_fillIns.*member;
            filled.append(field);
        }
    }
    checked.filledIn = !filled.isEmpty();
    const QString dateCell = cell(ImportField::AddedDate);
    checked.dateGiven = !dateCell.trimmed().isEmpty();
    checked.addedDate = checked.dateGiven ? AddedDate::fromText(dateCell) : AddedDate::text(m_today);
    if (checked.addedDate.isEmpty()) {
        // Never today's date in place of one the row gives: the user decides.
        checked.dateUnreadable = true;
        checked.addedDate = dateCell;
    }

    const QString regionText = cell(ImportField::Region);
    if (m_lastRegionText != regionText) {
        m_lastRegion = m_regions.resolve(regionText);
        m_lastRegionText = regionText;
    }
    checked.region = m_lastRegion;
    if (checked.region.status == RegionMatch::Status::NotGiven && !m_defaultRegionId.isEmpty()
        && m_regions.contains(m_defaultRegionId)) {
        checked.region.status = RegionMatch::Status::Found;
        checked.region.regionId = m_defaultRegionId;
    }

    // A total or a note is seldom as wide as the table: it is told before
    // the reader's complaint about its width.
    checked.reason = nonSpotReason(row.cells);
    if (!checked.reason.isEmpty()) {
        checked.status = ImportStatus::NotASpot;
        return checked;
    }
    if (!row.problem.isEmpty()) {
        checked.reason = row.problem;
        return checked;
    }
    if (const auto empty = SpotRules::firstEmpty(f)) {
        checked.reason = empty->second;
        checked.lacksRequired = empty->first != &SpotFields::name;
        return checked;
    }
    const PositionReading position = readPosition(row.cells);
    if (position.status == PositionReading::Status::Problem) {
        checked.reason = QStringLiteral("经纬度有误：") + position.sentence();
        return checked;
    }
    f.position = position.wgs84();

    switch (checked.region.status) {
    case RegionMatch::Status::NotGiven:
        checked.reason = SpotRules::kUnknownRegion;
        checked.lacksRegion = true;
        return checked;
    case RegionMatch::Status::Ambiguous:
        checked.reason = ambiguousMessage(regionText, checked.region);
        return checked;
    case RegionMatch::Status::Missing:
        if (checked.region.missingNames.contains(QString())) {
            // No region can be made of an empty name ("湖北省//江夏区").
            checked.reason = QStringLiteral("区域“%1”中有空的名称，无法新建。").arg(shown(regionText));
            return checked;
        }
        checked.status = ImportStatus::MissingRegion;
        checked.reason = SpotRules::kUnknownRegion;
        f.region = checked.region.missingNames.value(checked.region.missingNames.size() - 1);
        return checked;
    case RegionMatch::Status::Found:
        break;
    }
    f.region = m_regions.nameOf(checked.region.regionId);
    checked.status = ImportStatus::New;
    matchStored(checked);
    // A value filled in for an empty cell is no change to a stored spot.
    checked.changes.removeIf([&](const FieldChange &change) { return filled.contains(change.field); });
    return checked;
}

PositionReading ImportRowChecker::readPosition(const QStringList &cells) const
{
    // One cell with both wins over two columns.
    if (const int column = m_mapping.columnOf(ImportField::Position); column >= 0) {
        const QString cell = cells.value(column);
        if (!cell.trimmed().isEmpty())
            return CoordinateText::read(cell, CoordinateText::orderForTitle(m_mapping.titles().value(column)));
    }
    return CoordinateText::readColumns(m_mapping.value(cells, ImportField::Longitude),
                                       m_mapping.value(cells, ImportField::Latitude));
}

void ImportRowChecker::matchStored(ImportedRow &checked) const
{
    const QList<StoredSpot> namesakes = m_findSpot ? m_findSpot(checked.region.regionId, checked.fields.name)
                                                   : QList<StoredSpot>();
    if (namesakes.isEmpty())
        return;
    checked.status = ImportStatus::Duplicate;
    const StoredSpot *spot = namesakes.size() == 1 ? &namesakes.front() : nullptr;
    for (qsizetype i = 0; !spot && i < namesakes.size(); ++i)
        if (isStoredSpot(namesakes[i], checked))
            spot = &namesakes[i];
    if (!spot) {
        checked.reason = ambiguousNamesakeMessage(namesakes.size(), checked.fields.name);
        return;
    }
    checked.existingSpotId = spot->id;
    checked.existingFields = spot->fields;
    checked.changes = changesOf(spot->fields, checked.fields);
}

QString ImportRowChecker::ambiguousMessage(const QString &text, const RegionMatch &match) const
{
    QStringList paths;
    // With five candidates the message gives the full count of 5, shows the first three paths and
    // ends the list with 等.
    for (const QString &id : match.candidateIds.mid(0, kShownCandidates))
        paths.append(QStringLiteral("“%1”").arg(shown(m_regions.pathOf(id))));
    // One arg call with three texts fills the places in a single pass, so a "%2" inside the file's
    // own region text is left as it is.
    QString message = QStringLiteral("区域“%1”不能确定：有 %2 个区域与之相符，请写出从顶层起的完整路径，如 %3")
                          .arg(shown(text), QString::number(match.candidateIds.size()), paths.join(QStringLiteral("、")));
    if (match.candidateIds.size() > kShownCandidates)
        message += QStringLiteral(" 等");
    return message + QStringLiteral("。");
}
