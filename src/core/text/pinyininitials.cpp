#include "core/text/pinyininitials.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace {

struct Range {
    int low;
    int high;
};

// One entry per letter A..Z. I, U and V start no pinyin syllable and never match.
constexpr std::array<Range, 26> kLetterRanges = {{
    {1601, 1636}, {1637, 1832}, {1833, 2077}, {2078, 2273}, {2274, 2301}, {2302, 2432},
    {2433, 2593}, {2594, 2786}, {9999, 0},    {2787, 3105}, {3106, 3211}, {3212, 3471},
    {3472, 3634}, {3635, 3722}, {3723, 3729}, {3730, 3857}, {3858, 4026}, {4027, 4085},
    {4086, 4389}, {4390, 4557}, {9999, 0},    {9999, 0},    {4558, 4683}, {4684, 4924},
    {4925, 5248}, {5249, 5589},
}};

// What a UTF-16 unit contributes, for all 65536 of them, worked out once from
// the system's code page 936 converter: its initial, nothing (0: a two-byte
// character outside every range) or the unit itself.
constexpr char kKeep = 1;

// The GB2312 area-position code (area * 100 + position) of one UTF-16 unit
// encoded in code page 936, or -1 when the encoding is one byte long, fails,
// or has a byte below 0xA0. A unit the code page cannot hold (a lone surrogate
// among them) becomes "?", a byte below 0xA0, so it gives -1 too.
int areaPosition(iconv_t cd, char16_t unit)
{
    char in[2] = {char(unit & 0xff), char(unit >> 8)};
    unsigned char out[8] = {};
    char *inPtr = in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = 2;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == size_t(-1) || sizeof out - outLeft < 2 || out[0] < 160 || out[1] < 160)
        return -1;
    return (out[0] - 160) * 100 + (out[1] - 160);
}

std::array<char, 0x10000> &codeTable()
{
    static std::array<char, 0x10000> table;
    static std::once_flag once;
    std::call_once(once, [] {
        iconv_t cd = iconv_open("CP936", "UTF-16LE");
        for (std::uint32_t u = 0; u < 0x10000; ++u) {
            const int code = cd != iconv_t(-1) ? areaPosition(cd, char16_t(u)) : -1;
            table[u] = code < 0 ? kKeep : InitialForAreaPosition(code);
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    });
    return table;
}

} // namespace

char InitialForAreaPosition(int code)
{
    for (std::size_t i = 0; i < kLetterRanges.size(); ++i)
        if (kLetterRanges[i].low <= code && code <= kLetterRanges[i].high)
            return char('A' + i);
    return 0;
}

QString PinyinInitials(const QString &name)
{
    const auto &table = codeTable();
    QString code;
    code.reserve(name.size());
    for (QChar c : name) {
        const char entry = table[c.unicode()];
        if (entry == kKeep)
            code.append(c);
        else if (entry != 0)
            code.append(QLatin1Char(entry));
    }
    return code;
}
