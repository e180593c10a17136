#include "core/import/nonspotrow.h"

#include <QRegularExpression>

namespace NonSpotRow {

namespace {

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

} // namespace

QString totalMessage()
{
    return QStringLiteral("不是钓场：合计行。");
}

QString noteMessage()
{
    return QStringLiteral("不是钓场：表格下方的说明。");
}

QString reasonFor(const QStringList &cells)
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
        return totalMessage();
    if (filled.size() == 1
        && startsWithAny(filled.front(), {u"注：", u"注:", u"注 ", u"备注：", u"备注:", u"说明：", u"说明:", u"附注",
                                          u"制表", u"填表", u"审核", u"数据来源", u"来源：", u"以上"}))
        return noteMessage();
    return {};
}

} // namespace NonSpotRow
