/*
 * Decides which spot field each column of an imported sheet fills. A title is reduced to a plain
 * form, then compared with the export's own titles and after those with a table of variants, which
 * yields a field and a rank. fromTitles() uses the ranks to settle columns that compete for a
 * field and assigns through setField(), which also serves later changes and keeps a field from
 * having two columns.
 */
#include "core/import/columnmapping.h"

#include "core/directory/spotcolumns.h"

#include <algorithm>

namespace {

// Other titles clubs' sheets use, already in the form normalized() gives.
struct Variants {
    ImportField field;
    std::initializer_list<const char16_t *> titles;
};
// An entry must be lower case in ASCII, with half-width brackets and commas and no blanks, or no
// title can equal it: "经度（E）" is looked up as "经度(e)". A title listed under two fields would go to
// the earlier one.
const Variants kVariants[] = {
    {ImportField::Name,
     {u"名称", u"水域", u"水域名", u"钓场", u"钓场名称", u"钓场名", u"垂钓水域名称", u"钓点", u"钓点名称", u"name"}},
    {ImportField::Scale, {u"规模", u"水域规模", u"面积", u"scale", u"size"}},
    {ImportField::ManagingBody, {u"管理", u"管理方", u"经营单位", u"所属单位"}},
    {ImportField::Address, {u"地址", u"详细地址", u"具体位置", u"位置", u"地点", u"address"}},
    {ImportField::Contact, {u"负责人", u"联络人", u"联系人姓名", u"contact"}},
    {ImportField::Phone,
     {u"电话", u"手机", u"手机号", u"手机号码", u"电话号码", u"联系方式", u"phone", u"tel", u"telephone", u"mobile"}},
    {ImportField::FishSituation, {u"鱼情资源", u"鱼种", u"鱼类", u"fish"}},
    {ImportField::AddedDate,
     {u"日期", u"时间", u"加入日期", u"添加时间", u"添加日期", u"录入时间", u"录入日期", u"登记日期", u"date"}},
    {ImportField::Remarks,
     {u"说明", u"备注说明", u"附注", u"描述", u"其他", u"remark", u"remarks", u"note", u"notes"}},
    {ImportField::Region,
     {u"区域", u"地区", u"所在区域", u"所在地区", u"所属地区", u"行政区", u"行政区域", u"region", u"area"}},
    {ImportField::Longitude, {u"lng", u"lon", u"long", u"longitude", u"东经", u"经度(e)"}},
    {ImportField::Latitude, {u"lat", u"latitude", u"北纬", u"纬度(n)"}},
    {ImportField::Position,
     {u"坐标", u"位置坐标", u"经纬度坐标", u"gps", u"gps坐标", u"经度/纬度", u"纬度/经度", u"经度,纬度", u"纬度,经度",
      u"lng/lat", u"lat/lng", u"lng,lat", u"lat,lng", u"lon/lat", u"lat/lon", u"lonlat", u"latlng", u"lnglat",
      u"coordinates"}},
};

// Marks that templates put around titles: required-field stars, colons.
bool isMark(QChar c)
{
    // normalized() has already folded the full-width star and colon to ASCII when it asks. U+FEFF
    // is listed because isSpace() does not cover it.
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
        if (c.isSpace() || isMark(c))
            continue;
        // Blanks and marks go wherever they stand, not just at the ends: "* Ｎａｍｅ ：" becomes
        // "name".
        out.append(c.unicode() < 0x80 ? c.toLower() : c);
    }
    return out;
}

// The export's own titles: exact, before any variant.
QString exportTitle(ImportField field)
{
    switch (field) {
    case ImportField::Region:
        return QStringLiteral("所属区域");
    case ImportField::Longitude:
        return QStringLiteral("经度");
    case ImportField::Latitude:
        return QStringLiteral("纬度");
    case ImportField::Position:
        return QStringLiteral("经纬度");
    default:
        // The field's number is the index into kSpotColumns, so the fields without a case above
        // must keep the same order as that table. A field that has no column there needs its own
        // case.
        return QString::fromUtf16(kSpotColumns[int(field)].title);
    }
}

// 0: the export's title, 1: a variant, 2: no match.
int matchRank(const QString &title, ImportField &field)
{
    const QString key = normalized(title);
    for (int f = 0; f < kImportFieldCount; ++f) {
        if (key == exportTitle(ImportField(f))) {
            field = ImportField(f);
            return 0;
        }
    }
    for (const Variants &v : kVariants) {
        for (const char16_t *title : v.titles) {
            if (key == QStringView(title)) {
                field = v.field;
                return 1;
            }
        }
    }
    // The field is set on each path out, so callers may pass an uninitialised variable.
    field = ImportField::None;
    return 2;
}

} // namespace

QString importFieldTitle(ImportField field)
{
    // None is answered here because exportTitle() would use it as an index.
    return field == ImportField::None ? QStringLiteral("不导入") : exportTitle(field);
}

ImportField ColumnMapping::fieldForTitle(const QString &title)
{
    ImportField field;
    matchRank(title, field);
    return field;
}

ColumnMapping ColumnMapping::fromTitles(const QStringList &titles)
{
    ColumnMapping mapping;
    mapping.m_titles = titles;
    mapping.m_fields = QList<ImportField>(titles.size(), ImportField::None);
    // Starts at the rank for no match, and only a strictly lower rank takes a field, so the first
    // of equals stays. With 区域, 所属区域, 所属区域 the first column gets Region at rank 1, the second
    // takes it over at rank 0, and the third is passed by.
    int bestRank[kImportFieldCount];
    std::fill(std::begin(bestRank), std::end(bestRank), 2);
    for (int column = 0; column < titles.size(); ++column) {
        ImportField field;
        const int rank = matchRank(titles[column], field);
        // None is tested first so that it never indexes bestRank.
        if (field == ImportField::None || rank >= bestRank[int(field)])
            continue;
        bestRank[int(field)] = rank;
        mapping.setField(column, field);
    }
    return mapping;
}

void ColumnMapping::setField(int column, ImportField field)
{
    if (column < 0 || column >= m_fields.size())
        return;
    // The old holder must be cleared before the assignment below; afterwards, this would wipe the
    // new column too.
    if (field != ImportField::None)
        std::replace(m_fields.begin(), m_fields.end(), field, ImportField::None);
    m_fields[column] = field;
}

// matchedCount() is worked out from the length of this list, so a column must appear here exactly
// when its field is None.
QList<int> ColumnMapping::unmatchedColumns() const
{
    QList<int> columns;
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == ImportField::None)
            columns.append(c);
    return columns;
}
