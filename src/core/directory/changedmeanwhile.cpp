#include "core/directory/changedmeanwhile.h"

#include "core/text/excerpt.h"

namespace ChangedMeanwhile {

namespace {

// A region as the user knows it: its name, and its key when the name alone
// does not tell the two apart. A key that names no region is none for a
// parent (the region stands at the top of the tree); a spot's region it
// names by its key.
enum class Role { SpotRegion, Parent };

QString regionShown(const QString &name, const QString &key, bool withKey, Role role)
{
    if (key.isEmpty() || (name.isEmpty() && role == Role::Parent))
        return QStringLiteral("（无）");
    if (name.isEmpty())
        return QStringLiteral("（编号 %1，没有这个区域）").arg(key);
    return withKey ? QStringLiteral("%1（编号 %2）").arg(name, key) : name;
}

// At most 60 characters of `text` on one line: values from a file are shown
// in messages, never whole.
QString oneLine(const QString &text)
{
    QString line = excerpt(text, 60);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return line;
}

// "30.5184, 114.3108" (latitude first, as the editor's note shows it), or
// none.
QString positionShown(const std::optional<GeoPosition> &position)
{
    return position ? position->text() : QStringLiteral("（无）");
}

void compare(QList<FieldChange> &changes, const QString &title, const QString &loaded, const QString &stored)
{
    if (loaded != stored)
        changes.append({title, loaded, stored});
}

} // namespace

QList<FieldChange> ofSpot(const DirectoryStore::StoredSpot &loaded, const DirectoryStore::StoredSpot &stored)
{
    QList<FieldChange> changes;
    const SpotFields &a = loaded.fields;
    const SpotFields &b = stored.fields;
    if (loaded.regionKey != stored.regionKey) {
        const bool sameName = a.region == b.region;
        compare(changes, QStringLiteral("所属区域"), regionShown(a.region, loaded.regionKey, sameName, Role::SpotRegion),
                regionShown(b.region, stored.regionKey, sameName, Role::SpotRegion));
    }
    compare(changes, QStringLiteral("水域名称"), a.name, b.name);
    compare(changes, QStringLiteral("钓场规模"), a.scale, b.scale);
    compare(changes, QStringLiteral("联系人"), a.contact, b.contact);
    compare(changes, QStringLiteral("联系电话"), a.phone, b.phone);
    compare(changes, QStringLiteral("鱼情资源"), a.fishSituation, b.fishSituation);
    compare(changes, QStringLiteral("具体地址"), a.address, b.address);
    compare(changes, QStringLiteral("管理单位"), a.managingBody, b.managingBody);
    compare(changes, QStringLiteral("备注"), a.remarks, b.remarks);
    if (a.position != b.position)
        changes.append({QStringLiteral("经纬度"), positionShown(a.position), positionShown(b.position)});
    return changes;
}

QList<FieldChange> ofRegion(const RegionRow &loaded, const QString &loadedParentName, const RegionRow &stored,
                            const QString &storedParentName)
{
    QList<FieldChange> changes;
    compare(changes, QStringLiteral("区域名称"), loaded.name, stored.name);
    if (loaded.parentId != stored.parentId) {
        const bool sameName = loadedParentName == storedParentName;
        // Two keys that both name no region both stand for the top of the tree.
        compare(changes, QStringLiteral("所属区域"), regionShown(loadedParentName, loaded.parentId, sameName, Role::Parent),
                regionShown(storedParentName, stored.parentId, sameName, Role::Parent));
    }
    return changes;
}

QString question(const QString &what, const QList<FieldChange> &changes)
{
    QString text = QStringLiteral("这个%1在您打开之后已被修改（可能是另一个窗口或程序），您的修改还没有保存。\n\n").arg(what);
    for (const FieldChange &change : changes)
        text += QStringLiteral("%1：打开时为“%2”，现在为“%3”\n")
                    .arg(change.title, oneLine(change.loaded), oneLine(change.stored));
    text += QStringLiteral("\n“重新载入”：以上各项换成现在保存的内容，您在其他栏目中的修改保留，核对后可再保存。\n"
                           "“保留我的修改”：用您填写的内容覆盖保存。");
    return text;
}

} // namespace ChangedMeanwhile
