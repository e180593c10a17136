#pragma once

#include <QString>

// How a long value (from a file, the directory or the user) is quoted in a
// message, a preview or a label: at most `limit` UTF-16 units of it, never
// half a surrogate pair, and "…" after them when something was left out.
inline QString excerpt(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}
