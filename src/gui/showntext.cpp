/*
 * Shortens text for display and wraps tooltips as escaped HTML.
 */
#include "gui/showntext.h"

#include "core/database/rowset.h"

namespace ShownText {

namespace {
// "…" after a prefix when something was left out.
QString withEllipsis(const QString &prefix, bool cut)
{
    return cut ? prefix + QChar(0x2026) : prefix;
}
} // namespace

QString bounded(const QString &text)
{
    if (text.size() <= kLimit)
        return text;
    qsizetype end = kLimit;
    // Never splits a surrogate pair: if one starts at index 999, the cut moves back to 999 units.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return withEllipsis(text.left(end), true);
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Cutting comes before escaping, so no escape sequence is cut in half.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + bounded(text).toHtmlEscaped()
        + QStringLiteral("</p>");
}

QString forView(const RowSet &rows, int row, int field, int role)
{
    bool cut = false;
    const QString prefix = rows.textPrefix(row, field, kLimit, &cut);
    const QString shown = withEllipsis(prefix, cut);
    // A cut prefix of 1000 units plus "…" is 1001, so bounded() trims the mark and adds it again.
    return role == Qt::ToolTipRole ? plainToolTip(shown) : shown;
}

} // namespace ShownText
