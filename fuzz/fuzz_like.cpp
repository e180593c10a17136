// Any pattern and text (split at the first zero byte): the quick matcher
// agrees with a plain memoised one, run on the same code points, and with
// itself when the pattern is compiled once.
#include "core/database/likepattern.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace {
std::vector<char32_t> codePoints(std::string_view utf8)
{
    std::vector<char32_t> out;
    // Only valid UTF-8 is compared; the matcher's own decoding of invalid
    // bytes is exercised but not judged here.
    for (char32_t c : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4())
        out.push_back(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
    return out;
}

bool reference(const std::vector<char32_t> &p, const std::vector<char32_t> &s, std::size_t i, std::size_t j,
               std::map<std::pair<std::size_t, std::size_t>, bool> &memo)
{
    if (j == p.size())
        return i == s.size();
    const auto key = std::make_pair(i, j);
    if (auto it = memo.find(key); it != memo.end())
        return it->second;
    bool result;
    if (p[j] == U'%')
        result = reference(p, s, i, j + 1, memo) || (i < s.size() && reference(p, s, i + 1, j, memo));
    else
        result = i < s.size() && (p[j] == U'_' || p[j] == s[i]) && reference(p, s, i + 1, j + 1, memo);
    memo[key] = result;
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos || size > 400)
        return 0;
    const std::string_view pattern = input.substr(0, split);
    const std::string_view text = input.substr(split + 1);
    const bool quick = LikePattern::matches(pattern, text);
    if (LikePattern::Compiled(pattern).matches(text) != quick)
        std::abort(); // the pattern looked at once answers as the one-off call
    // Being asked whether to go on, and going on, changes no answer.
    const LikePattern::Stop goOn{[](void *) { return false; }, nullptr};
    if (LikePattern::match(pattern, text, goOn) != (quick ? LikePattern::Result::Match : LikePattern::Result::NoMatch))
        std::abort();
    if (QString::fromUtf8(pattern.data(), qsizetype(pattern.size())).toUtf8() != QByteArray(pattern.data(), qsizetype(pattern.size()))
        || QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() != QByteArray(text.data(), qsizetype(text.size())))
        return 0; // invalid UTF-8: not judged
    std::map<std::pair<std::size_t, std::size_t>, bool> memo;
    if (quick != reference(codePoints(pattern), codePoints(text), 0, 0, memo))
        std::abort();
    return 0;
}
