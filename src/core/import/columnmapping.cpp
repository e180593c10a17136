/*
 * Works out from a sheet's titles which column feeds which field of a spot. fromTitles ranks each
 * title through matchRank and records the winners through setField, which keeps a field on one
 * column at most. columnOf and value then look up that column to read a row's cell.
 */
#include "core/import/columnmapping.h"

#include "core/directory/spotcolumns.h"

#include <QHash>

namespace {

// Other titles clubs' sheets use, already in the form normalized() gives.
struct Variant {
    const char16_t *title;
    ImportField field;
};
// Searched only after the export's titles, and the first equal entry wins. An entry must be
// written as normalized() would leave it: "Tel" here would never match, because the key compared
// with it is "tel".
constexpr Variant kVariants[] = {
    {u"名称", ImportField::Name}, {u"水域", ImportField::Name}, {u"水域名", ImportField::Name},
    {u"钓场", ImportField::Name}, {u"钓场名称", ImportField::Name}, {u"钓场名", ImportField::Name},
    {u"垂钓水域名称", ImportField::Name}, {u"钓点", ImportField::Name}, {u"钓点名称", ImportField::Name},
    {u"name", ImportField::Name},
    {u"规模", ImportField::Scale}, {u"水域规模", ImportField::Scale}, {u"面积", ImportField::Scale},
    {u"scale", ImportField::Scale}, {u"size", ImportField::Scale},
    {u"管理", ImportField::ManagingBody}, {u"管理方", ImportField::ManagingBody},
    {u"经营单位", ImportField::ManagingBody}, {u"所属单位", ImportField::ManagingBody},
    {u"地址", ImportField::Address}, {u"详细地址", ImportField::Address}, {u"具体位置", ImportField::Address},
    {u"位置", ImportField::Address}, {u"地点", ImportField::Address}, {u"address", ImportField::Address},
    {u"负责人", ImportField::Contact}, {u"联络人", ImportField::Contact}, {u"联系人姓名", ImportField::Contact},
    {u"contact", ImportField::Contact},
    {u"电话", ImportField::Phone}, {u"手机", ImportField::Phone}, {u"手机号", ImportField::Phone},
    {u"手机号码", ImportField::Phone}, {u"电话号码", ImportField::Phone}, {u"联系方式", ImportField::Phone},
    {u"phone", ImportField::Phone}, {u"tel", ImportField::Phone}, {u"telephone", ImportField::Phone},
    {u"mobile", ImportField::Phone},
    {u"鱼情资源", ImportField::FishSituation}, {u"鱼种", ImportField::FishSituation},
    {u"鱼类", ImportField::FishSituation}, {u"fish", ImportField::FishSituation},
    {u"日期", ImportField::AddedDate}, {u"时间", ImportField::AddedDate}, {u"加入日期", ImportField::AddedDate},
    {u"添加时间", ImportField::AddedDate}, {u"添加日期", ImportField::AddedDate},
    {u"录入时间", ImportField::AddedDate}, {u"录入日期", ImportField::AddedDate},
    {u"登记日期", ImportField::AddedDate}, {u"date", ImportField::AddedDate},
    {u"说明", ImportField::Remarks}, {u"备注说明", ImportField::Remarks}, {u"附注", ImportField::Remarks},
    {u"描述", ImportField::Remarks}, {u"其他", ImportField::Remarks}, {u"remark", ImportField::Remarks},
    {u"remarks", ImportField::Remarks}, {u"note", ImportField::Remarks}, {u"notes", ImportField::Remarks},
    {u"区域", ImportField::Region}, {u"地区", ImportField::Region}, {u"所在区域", ImportField::Region},
    {u"所在地区", ImportField::Region}, {u"所属地区", ImportField::Region}, {u"行政区", ImportField::Region},
    {u"行政区域", ImportField::Region}, {u"region", ImportField::Region}, {u"area", ImportField::Region},
};

// Marks that templates put around titles: required-field stars, colons.
bool isMark(QChar c)
{
    // U+FEFF is the byte order mark, which can stick to the first title of a text file and is not
    // counted as a space.
    return c == u'*' || c == u':' || c == u'：' || c == u'＊' || c == u'\uFEFF';
}

// A title in the form titles are compared in.
QString normalized(const QString &title)
{
    // Compatibility form: full-width letters and digits and the ideographic
    // space become their plain forms.
    const QString plain = title.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(plain.size());
    for (QChar c : plain) {
        // Blanks inside a title go too, so "联 系 人" is compared as "联系人".
        if (c.isSpace() || isMark(c))
            continue;
        // Only ASCII letters are lowered. "Ｔｅｌ：" first becomes "Tel:" in the compatibility form,
        // then loses its colon and ends as "tel".
        out.append(c.unicode() < 0x80 ? c.toLower() : c);
    }
    return out;
}

// The export's own titles: exact, before any variant.
QString exportTitle(ImportField field)
{
    // Region has no entry in kSpotColumns, so it must be answered before the table is indexed.
    if (field == ImportField::Region)
        return QStringLiteral("所属区域");
    // The field's number is used as the index, so the order of ImportField and that of
    // kSpotColumns must stay in step. ImportField::None must not get here; importFieldTitle tests
    // for it first.
    return QString::fromUtf16(kSpotColumns[int(field)].title);
}

// 0: the export's title, 1: a variant, 2: no match.
int matchRank(const QString &title, ImportField &field)
{
    const QString key = normalized(title);
    for (int f = 0; f < kImportFieldCount; ++f) {
        // The export's title is compared as it stands, so it too must already be in normalized
        // form.
        if (key == exportTitle(ImportField(f))) {
            field = ImportField(f);
            return 0;
        }
    }
    for (const Variant &v : kVariants) {
        if (key == QStringView(v.title)) {
            field = v.field;
            return 1;
        }
    }
    field = ImportField::None;
    return 2;
}

} // namespace

QString importFieldTitle(ImportField field)
{
    return field == ImportField::None ? QStringLiteral("不导入") : exportTitle(field);
}

ImportField ColumnMapping::fieldForTitle(const QString &title)
{
    // Left unset here because matchRank assigns it on every path, with None when nothing matches.
    ImportField field;
    matchRank(title, field);
    return field;
}

ColumnMapping ColumnMapping::fromTitles(const QStringList &titles)
{
    ColumnMapping mapping;
    mapping.m_titles = titles;
    mapping.m_fields = QList<ImportField>(titles.size(), ImportField::None);
    int bestRank[kImportFieldCount];
    // Starts at the rank for no match, so that either kind of match beats it.
    std::fill(std::begin(bestRank), std::end(bestRank), 2);
    for (int column = 0; column < titles.size(); ++column) {
        ImportField field;
        const int rank = matchRank(titles[column], field);
        // None is tested first so that it is never used as an index. An equal rank does not
        // replace an earlier column, but a better one does: with "电话", "手机", "联系电话", column 0
        // takes Phone at rank 1, column 1 is passed over, and column 2 takes it at rank 0.
        if (field == ImportField::None || rank >= bestRank[int(field)])
            continue;
        bestRank[int(field)] = rank;
        mapping.setField(column, field);
    }
    return mapping;
}

ImportField ColumnMapping::fieldOf(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : ImportField::None;
}

int ColumnMapping::columnOf(ImportField field) const
{
    // Many columns can hold None at once, so looking for it would give just the first unused
    // column.
    return field == ImportField::None ? -1 : int(m_fields.indexOf(field));
}

void ColumnMapping::setField(int column, ImportField field)
{
    if (column < 0 || column >= m_fields.size())
        return;
    // Takes the field away from the column that had it, which becomes unmatched. None is exempt
    // because any number of columns may be left out.
    if (field != ImportField::None)
        for (ImportField &f : m_fields)
            if (f == field)
                f = ImportField::None;
    m_fields[column] = field;
}

QList<int> ColumnMapping::unmatchedColumns() const
{
    QList<int> columns;
    // Includes columns whose title was recognised but whose field went to another column.
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == ImportField::None)
            columns.append(c);
    return columns;
}

QString ColumnMapping::value(const QStringList &cells, ImportField field) const
{
    // QStringList::value gives an empty text for an index out of range, which covers both a field
    // without a column (-1) and a row shorter than the titles.
    return cells.value(columnOf(field));
}
