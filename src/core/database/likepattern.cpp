#include "core/database/likepattern.h"

#include <cstdint>

namespace LikePattern {

namespace {

// Counts the steps of one match and asks the stop when enough have passed.
class Steps {
public:
    explicit Steps(Stop stop) : m_stop(stop), m_left(stop.ask ? kStepsBetweenAsks : SIZE_MAX) {}

    // Counts `n` more steps; false once the stop has said to give up.
    bool take(std::size_t n)
    {
        if (n < m_left) {
            m_left -= n;
            return true;
        }
        if (m_stop.ask && m_stop.ask(m_stop.context))
            return false;
        m_left = kStepsBetweenAsks;
        return true;
    }

private:
    Stop m_stop;
    std::size_t m_left;
};

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The length of the character that starts at `p`: a whole UTF-8 sequence, or
// 1 for a byte that starts no valid sequence (it stands for itself).
std::size_t characterLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length <= 1 || std::size_t(end - p) < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    return length;
}

// One character of the text compared with one of the pattern, both given as
// bytes: equal when their bytes are, A-Z folded to a-z.
bool sameCharacter(const unsigned char *a, std::size_t aLength, const unsigned char *b, std::size_t bLength)
{
    if (aLength != bLength)
        return false;
    for (std::size_t i = 0; i < aLength; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// Whether `literal` (no wildcard in it) appears in `text`. Only bytes below
// 0x80 fold, and they never occur inside a multi-byte character; a literal
// made of whole characters that starts with no continuation byte therefore
// matches bytes at a character boundary of the text, character by
// character, exactly when its bytes match.
Result containsLiteral(std::string_view literal, std::string_view text, Steps &steps)
{
    if (literal.empty())
        return Result::Match;
    if (literal.size() > text.size())
        return Result::NoMatch;
    const auto *l = reinterpret_cast<const unsigned char *>(literal.data());
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t last = text.size() - literal.size();
    const unsigned char first = foldAscii(l[0]);
    for (std::size_t start = 0; start <= last; ++start) {
        if (foldAscii(t[start]) != first)
            continue;
        std::size_t i = 1;
        while (i < literal.size() && foldAscii(t[start + i]) == foldAscii(l[i]))
            ++i;
        if (i == literal.size())
            return Result::Match;
        if (!steps.take(i))
            return Result::Stopped;
    }
    return Result::NoMatch;
}

// Whether `text` is whole characters (by characterLength, no lone byte
// standing for itself) and holds neither "%" nor "_".
bool isPlainLiteral(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        if (*p == '%' || *p == '_')
            return false;
        const std::size_t length = characterLength(p, end);
        if (length == 1 && *p >= 0x80)
            return false;
        p += length;
    }
    return true;
}

// The words of a "%words%" pattern with no wildcard among them.
std::optional<std::string_view> containedLiteral(std::string_view pattern)
{
    if (pattern.size() >= 2 && pattern.front() == '%' && pattern.back() == '%') {
        const std::string_view literal = pattern.substr(1, pattern.size() - 2);
        if (isPlainLiteral(literal))
            return literal;
    }
    return std::nullopt;
}

Result matchesStepwise(std::string_view pattern, std::string_view text, Steps &steps)
{
    const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t pn = pattern.size();
    const std::size_t sn = text.size();
    std::size_t i = 0; // byte offset in the text
    std::size_t j = 0; // byte offset in the pattern
    // The last "%" seen and where in the text its run of characters ends
    // for now.
    std::size_t star = SIZE_MAX;
    std::size_t resume = 0;
    while (i < sn) {
        if (!steps.take(1))
            return Result::Stopped;
        const std::size_t textLength = characterLength(s + i, s + sn);
        const std::size_t patternLength = j < pn ? characterLength(p + j, p + pn) : 0;
        if (j < pn && p[j] == '%') {
            star = j++;
            resume = i;
        } else if (j < pn && (p[j] == '_' || sameCharacter(s + i, textLength, p + j, patternLength))) {
            i += textLength;
            j += patternLength;
        } else if (star != SIZE_MAX) {
            // Let the last "%" take one more character and try again.
            j = star + 1;
            resume += characterLength(s + resume, s + sn);
            i = resume;
        } else {
            return Result::NoMatch;
        }
    }
    while (j < pn && p[j] == '%')
        ++j;
    return j == pn ? Result::Match : Result::NoMatch;
}

} // namespace

Result match(std::string_view pattern, std::string_view text, Stop stop)
{
    Steps steps(stop);
    // The common search, "%words%", is a substring search.
    if (const auto literal = containedLiteral(pattern))
        return containsLiteral(*literal, text, steps);
    return matchesStepwise(pattern, text, steps);
}

bool matches(std::string_view pattern, std::string_view text)
{
    return match(pattern, text, {}) == Result::Match;
}

Compiled::Compiled(std::string_view pattern) : m_pattern(pattern)
{
    if (const auto literal = containedLiteral(pattern))
        m_containedLiteral = std::string(*literal);
}

Result Compiled::match(std::string_view text, Stop stop) const
{
    Steps steps(stop);
    return m_containedLiteral ? containsLiteral(*m_containedLiteral, text, steps)
                              : matchesStepwise(m_pattern, text, steps);
}

bool Compiled::matches(std::string_view text) const
{
    return match(text, {}) == Result::Match;
}

} // namespace LikePattern
