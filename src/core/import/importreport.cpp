/*
 * Tallies rows into groups of equal outcome and reason, and words the result as a summary line, a
 * table or CSV. Adding a row keeps the groups in the order they first came up and remembers the
 * last one used. The table is made from a copy sorted by outcome, and the CSV from the table, so
 * both show the same order.
 */
#include "core/import/importreport.h"

#include "core/transfer/csvtext.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
const QString kOtherReasons = QStringLiteral("其他原因");

// The group's row numbers kept, "3, 7, 12", with " …" when there were more.
QString rowNumbersText(const ImportReport::Group &group)
{
    QStringList numbers;
    for (qint64 n : group.rowNumbers)
        numbers.append(QString::number(n));
    QString text = numbers.join(QStringLiteral(", "));
    // A group of 1500 skipped rows lists 1000 numbers and then the mark; one without any numbers
    // gives an empty text.
    if (group.rows > group.rowNumbers.size() && !group.rowNumbers.isEmpty())
        text += QStringLiteral(" …");
    return text;
}
} // namespace

QString ImportReport::outcomeName(Outcome outcome)
{
    // Indexed by Outcome, so the order must follow the enum.
    static const char *const kNames[] = {QT_TRANSLATE_NOOP("ImportReport", "新增"),
                                         QT_TRANSLATE_NOOP("ImportReport", "更新"),
                                         QT_TRANSLATE_NOOP("ImportReport", "跳过")};
    return QCoreApplication::translate("ImportReport", kNames[int(outcome)]);
}

void ImportReport::add(Outcome outcome, qint64 rowNumber, const QString &reason)
{
    ++m_rows[int(outcome)];
    // A skipped row always has a reason; a row written has one when there
    // is something to know about it (a date kept as written).
    const auto fits = [&](const Group &g) { return g.outcome == outcome && g.reason == reason; };
    const auto indexOf = [&](auto test) {
        return qsizetype(std::find_if(m_groups.cbegin(), m_groups.cend(), test) - m_groups.cbegin());
    };
    // Rows mostly go where the row before went.
    qsizetype at = m_last < m_groups.size() && fits(m_groups[m_last]) ? m_last : indexOf(fits);
    // With 200 groups, a reason not seen before joins the other-reasons group of its outcome. That
    // group is made on first need even past the limit, so there can be up to 203 in all.
    if (at == m_groups.size() && m_groups.size() >= kGroupsKept)
        at = indexOf([&](const Group &g) { return g.outcome == outcome && g.reason == kOtherReasons; });
    if (at == m_groups.size())
        m_groups.append({outcome, m_groups.size() < kGroupsKept ? reason : kOtherReasons, 0, {}});
    // The index stays valid because groups are only ever appended.
    m_last = at;
    Group *group = &m_groups[at];
    ++group->rows;
    // Rows added plainly are told by their count alone.
    if ((outcome != Outcome::Added || !reason.isEmpty()) && group->rowNumbers.size() < kRowNumbersKept)
        group->rowNumbers.append(rowNumber);
}

QList<ImportReport::Group> ImportReport::groups() const
{
    QList<Group> ordered = m_groups;
    // Stable, so that groups of one outcome stay in the order they came up.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Group &a, const Group &b) { return a.outcome < b.outcome; });
    return ordered;
}

QString ImportReport::summary(const char *counts) const
{
    QString text = QCoreApplication::translate("ImportReport", counts).arg(added()).arg(updated()).arg(skipped());
    if (m_regionsCreated > 0)
        text += QCoreApplication::translate("ImportReport", "；新建区域 %1 个").arg(m_regionsCreated);
    return text;
}

QList<QStringList> ImportReport::table() const
{
    QList<QStringList> rows = {
        {QStringLiteral("结果"), QStringLiteral("原因"), QStringLiteral("行数"), QStringLiteral("行号")}};
    for (const Group &group : groups())
        rows.append({outcomeName(group.outcome), group.reason, QString::number(group.rows), rowNumbersText(group)});
    return rows;
}

QByteArray ImportReport::toCsv() const
{
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8.
    QByteArray out(CsvText::kByteOrderMark);
    for (const QStringList &row : table()) {
        // Owns the bytes that the views passed to CsvText::line point into, so it must live until
        // that call returns.
        QList<QByteArray> cells;
        for (const QString &cell : row)
            cells.append(cell.toUtf8());
        out.append(CsvText::line(QList<QByteArrayView>(cells.begin(), cells.end())));
    }
    return out;
}
