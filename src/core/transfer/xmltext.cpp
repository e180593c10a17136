/*
 * Copies the text in one pass over its UTF-16 units, deciding for each whether to keep, replace or
 * drop it, so the result is never longer than the input.
 */
#include "core/transfer/xmltext.h"

namespace XmlText {

QString sanitized(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // Pairs are tested first, so only halves without a partner reach the next branch.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
        } else if (c.isSurrogate()) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else if (u == u'\r') {
            out.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF) {
            continue;
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace XmlText
