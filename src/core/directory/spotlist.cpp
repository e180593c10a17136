// The statements of the spot list. All values are bound as text, keys included.
//
// Each has its server form where the two engines differ: a file's rows come
// in the order they are stored (their rowid) unless asked otherwise, a
// server's in no order it promises, so there it is asked for (by key); the
// file's own functions (sort_key, its LIKE) have their server equivalents.

#include "core/directory/spotlist.h"

#include "core/directory/spotcolumns.h"

#include <QRegularExpression>

#include <algorithm>

namespace SpotList {

namespace {
// The server's rows in the order a file gives them.
QString inKeyOrder(const QString &sql, const QString &order = QStringLiteral("id"))
{
    return sql + QStringLiteral("\nORDER BY ") + order;
}

ListRequest keyOrdered(const QString &sql, const SqlParams &params)
{
    return {sql, params, inKeyOrder(sql)};
}
} // namespace

ListRequest firstList()
{
    return keyOrdered(QStringLiteral("select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, "
                                     "fish.phone, fish.yq, fish.add_time, fish.bz, fish.id from fish"),
                      {});
}

ListRequest everySpot()
{
    return keyOrdered(QStringLiteral("select * from fish"), {});
}

ListRequest byRegion(const QString &regionId)
{
    return keyOrdered(QStringLiteral("select * from fish where qyid = :qyid"), {{QStringLiteral("qyid"), regionId}});
}

ListRequest underRegion(const QString &regionId)
{
    // The regions below are found from the top down, a child by its parent
    // key (the engine indexes `pid` for the statement's run); UNION keeps a
    // loop of parents in a damaged file from running forever. The spots are
    // read through the index on their region key.
    // A file reads them region by region (in key order), each region's in
    // key order; `in under` is the file engine's short form of the subquery.
    const QString regions = QStringLiteral("with recursive under(region) as (select id from qy where id = :qyid "
                                           "union select qy.id from under join qy on qy.pid = under.region) ");
    return {regions + QStringLiteral("select * from fish where qyid in under"),
            {{QStringLiteral("qyid"), regionId}},
            inKeyOrder(regions + QStringLiteral("select * from fish where qyid in (select region from under)"),
                       QStringLiteral("qyid, id"))};
}

ListRequest search(const QString &text)
{
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    // The file's LIKE folds the letters A to Z alone and has no escape
    // character; so does ILIKE under the "C" collation with the escape
    // character switched off.
    return {QStringLiteral("select * from fish where reservoir\tlike :res or jm like :jm"),
            {{QStringLiteral("res"), pattern}, {QStringLiteral("jm"), pattern}},
            inKeyOrder(QStringLiteral("select * from fish where reservoir collate \"C\" ilike :res escape '' "
                                      "or jm collate \"C\" ilike :jm escape ''"))};
}

namespace {
// The date a spot was added, stored as "yyyy-m-d" text, as the number
// yyyymmdd; NULL for text that is no such date. Months and days may have one
// digit or two.
QString addedDateKey()
{
    const QString t = kAddTimeColumn;
    const QString rest = QStringLiteral("substr(%1, 6)").arg(t);
    const QString dash = QStringLiteral("instr(%1, '-')").arg(rest);
    const QString year = QStringLiteral("CAST(substr(%1, 1, 4) AS INTEGER)").arg(t);
    const QString month = QStringLiteral("CAST(substr(%1, 1, %2 - 1) AS INTEGER)").arg(rest, dash);
    const QString day = QStringLiteral("CAST(substr(%1, %2 + 1) AS INTEGER)").arg(rest, dash);
    QStringList shapes;
    for (const char *m : {"[0-9]", "[0-9][0-9]"})
        for (const char *d : {"[0-9]", "[0-9][0-9]"})
            shapes << QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9]-%2-%3'").arg(t, QLatin1String(m), QLatin1String(d));
    return QStringLiteral("(CASE WHEN (%1) AND %2 BETWEEN 1 AND 12 AND %3 BETWEEN 1 AND 31 THEN %4 * 10000 + %2 * 100 + %3 END)")
        .arg(shapes.join(QStringLiteral(" OR ")), month, day, year);
}

// The same on a server: the shape checked first, in a CASE of its own (the
// server promises no order for AND, and a cast of text that is no number
// fails there).
QString serverAddedDateKey()
{
    const QString t = kAddTimeColumn;
    const auto part = [&](int n) { return QStringLiteral("split_part(%1, '-', %2)::int").arg(t).arg(n); };
    return QStringLiteral("(CASE WHEN %1 ~ '^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}$' THEN CASE WHEN %3 BETWEEN 1 AND 12 "
                          "AND %4 BETWEEN 1 AND 31 THEN %2 * 10000 + %3 * 100 + %4 END END)")
        .arg(t, part(1), part(2), part(3));
}

ListRequest ordered(const ListRequest &list, const QString &ordering, const QString &serverOrdering)
{
    return {withOrderByLine(list.sql, ordering), list.params, withOrderByLine(list.serverText(), serverOrdering)};
}
} // namespace

QString withOrderByLine(const QString &sql, const QString &ordering)
{
    static const QRegularExpression orderBy(QStringLiteral("^\\s*ORDER BY"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString line = QStringLiteral("ORDER BY ") + ordering;

    QStringList lines = sql.split(u'\n');
    // A trailing line break leaves an empty last line; the ordering goes before it.
    const bool trailingBreak = lines.size() > 1 && lines.last().isEmpty();
    if (trailingBreak)
        lines.removeLast();
    const auto old =
        std::find_if(lines.begin(), lines.end(), [](const QString &l) { return orderBy.match(l).hasMatch(); });
    if (old == lines.end())
        lines.append(line);
    else
        *old = line + (old->endsWith(u'\r') ? QStringLiteral("\r") : QString());
    QString result = lines.join(u'\n');
    if (trailingBreak)
        result += u'\n';
    return result;
}

ListRequest sortedBy(const ListRequest &list, const QString &column, bool descending)
{
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    if (column == kAddTimeColumn) {
        static const QString key = addedDateKey();
        static const QString serverKey = serverAddedDateKey();
        const QString ordering = QStringLiteral("%1 IS NULL, %1%2, ");
        return ordered(list, ordering.arg(key, direction) + QStringLiteral("rowid"),
                       ordering.arg(serverKey, direction) + QStringLiteral("id"));
    }
    for (const SpotColumn &c : kSpotColumns) {
        const QLatin1String field(c.field);
        if (column != field)
            continue;
        // On a server the collation of the directory's schema orders text as
        // the file's sort keys do (ICU's Chinese).
        return ordered(list, QStringLiteral("ifnull(%1, '') = '', sort_key(ifnull(%1, ''))%2, rowid").arg(field, direction),
                       QStringLiteral("coalesce(%1, '') = '', coalesce(%1, '') COLLATE tenkaro_pinyin%2, id")
                           .arg(field, direction));
    }
    return list;
}

} // namespace SpotList
