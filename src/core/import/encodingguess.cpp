#include "core/import/encodingguess.h"

namespace {

// Among a file's non-ASCII sequences, valid UTF-8 ones outnumber invalid
// bytes at least this many times in a UTF-8 file.
constexpr qint64 kUtf8Share = 9;

struct Count {
    qint64 valid = 0;   // non-ASCII characters read whole
    qint64 invalid = 0; // bytes that start no character
};

// How `bytes` read as UTF-8. A character cut off at the end counts as
// invalid unless `mayBeCut` (more bytes follow).
Count utf8Count(QByteArrayView bytes, bool mayBeCut)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    Count count;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : low;   // no overlong forms
            high = c == 0xED ? 0x9F : high; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : low;
            high = c == 0xF4 ? 0x8F : high;
        }
        int k = 1;
        for (; k < length && i + k < n; ++k) {
            const unsigned char b = p[i + k];
            if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
                break;
        }
        if (length > 0 && k == length) {
            ++count.valid;
            i += length;
        } else if (length > 0 && i + k == n && mayBeCut) {
            break; // the rest of the character lies past the sample
        } else {
            ++count.invalid;
            ++i;
        }
    }
    return count;
}

// How `bytes` read as GB18030: one byte below 0x80; two, a lead byte
// 0x81-0xFE and a trail 0x40-0x7E or 0x80-0xFE; four, lead, a digit, lead,
// a digit.
qint64 gb18030InvalidBytes(QByteArrayView bytes, bool mayBeCut)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    qint64 invalid = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (isLead(c) && i + 1 < n) {
            const unsigned char b = p[i + 1];
            if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE)) {
                i += 2;
                continue;
            }
            if (isDigit(b) && i + 3 < n && isLead(p[i + 2]) && isDigit(p[i + 3])) {
                i += 4;
                continue;
            }
            if (isDigit(b) && i + 3 >= n && mayBeCut)
                break;
        } else if (isLead(c) && mayBeCut) {
            break;
        }
        ++invalid;
        ++i;
    }
    return invalid;
}

} // namespace

EncodingGuess EncodingGuess::of(QByteArrayView sample, bool moreFollows)
{
    EncodingGuess guess;
    if (sample.isEmpty())
        return guess;
    const Count utf8 = utf8Count(sample, moreFollows);
    guess.utf8Invalid = utf8.invalid;
    guess.gb18030Invalid = gb18030InvalidBytes(sample, moreFollows);
    guess.encoding = utf8.invalid == 0 || utf8.valid >= kUtf8Share * utf8.invalid ? TextEncoding::Utf8
                                                                                 : TextEncoding::Gb18030;
    return guess;
}

QString EncodingGuess::doubt(TextEncoding used) const
{
    const qint64 invalid = used == TextEncoding::Utf8      ? utf8Invalid
                           : used == TextEncoding::Gb18030 ? gb18030Invalid
                                                           : 0;
    if (invalid == 0)
        return {};
    return QStringLiteral("文字编码不能确定：按 %1 读取时，文件开头部分有 %2 个字节无效（显示为“\uFFFD”），"
                          "文字可能是乱码。")
        .arg(textEncodingName(used))
        .arg(invalid);
}
