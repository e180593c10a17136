#include "core/database/likepattern.h"

#include <cstdint>
#include <vector>

namespace LikePattern {

namespace {

// Code points of UTF-8 text, A-Z folded to a-z. A byte that starts no valid
// sequence stands for itself.
std::vector<char32_t> foldedCodePoints(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = lead;
        if (length > 1 && end - p >= length) {
            c = lead & (0x7F >> length);
            for (int i = 1; i < length; ++i) {
                if ((p[i] & 0xC0) != 0x80) {
                    length = 0;
                    break;
                }
                c = (c << 6) | (p[i] & 0x3F);
            }
        } else if (length > 1) {
            length = 0;
        }
        if (length <= 1) {
            c = lead;
            length = 1;
        }
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        out.push_back(c);
        p += length;
    }
    return out;
}

} // namespace

bool matches(std::string_view pattern, std::string_view text)
{
    const std::vector<char32_t> p = foldedCodePoints(pattern);
    const std::vector<char32_t> s = foldedCodePoints(text);
    std::size_t i = 0; // in s
    std::size_t j = 0; // in p
    // The last "%" seen and where in s its run of characters ends for now.
    std::size_t star = SIZE_MAX;
    std::size_t resume = 0;
    while (i < s.size()) {
        if (j < p.size() && p[j] == U'%') {
            star = j++;
            resume = i;
        } else if (j < p.size() && (p[j] == U'_' || p[j] == s[i])) {
            ++i;
            ++j;
        } else if (star != SIZE_MAX) {
            // Let the last "%" take one more character and try again.
            j = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == U'%')
        ++j;
    return j == p.size();
}

} // namespace LikePattern
