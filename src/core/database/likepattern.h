#pragma once

#include <optional>
#include <string>
#include <string_view>

// The engine's LIKE, answered without its backtracking: "%" matches any run
// of characters, "_" exactly one character, letters A to Z match without
// regard to case and every other character only itself; no escape character.
// Both texts are UTF-8 (a byte that starts no valid sequence counts as one
// character, equal only to itself). Neither text is copied or decoded into
// memory of its own: it runs once per row of a search. The
// engine's own matcher takes time exponential in the number of "%" signs
// (a search for "a%a%a%a%a%a%b" in a long name runs for minutes, inside one
// step that nothing can interrupt); this one takes at most
// length(pattern) * length(text) steps.
namespace LikePattern {

bool matches(std::string_view pattern, std::string_view text);

// A pattern looked at once, for matching many texts: a search runs the same
// pattern against every row.
class Compiled {
public:
    explicit Compiled(std::string_view pattern);
    bool matches(std::string_view text) const;

private:
    std::string m_pattern;
    // Set for "%words%" patterns whose words hold no wildcard: the words.
    std::optional<std::string> m_containedLiteral;
};

} // namespace LikePattern
