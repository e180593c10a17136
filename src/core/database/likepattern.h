#pragma once

#include <cstddef>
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
// length(pattern) * length(text) steps, and a match that runs long asks
// now and then whether to go on, so that a search can be stopped inside it.
namespace LikePattern {

// Asked every kStepsBetweenAsks steps of one match; true gives up on it.
// Empty: the match runs to its end.
struct Stop {
    bool (*ask)(void *context) = nullptr;
    void *context = nullptr;
};
constexpr std::size_t kStepsBetweenAsks = std::size_t(1) << 16;

enum class Result { NoMatch, Match, Stopped };

bool matches(std::string_view pattern, std::string_view text);
Result match(std::string_view pattern, std::string_view text, Stop stop);

// A pattern looked at once, for matching many texts: a search runs the same
// pattern against every row.
class Compiled {
public:
    explicit Compiled(std::string_view pattern);
    bool matches(std::string_view text) const;
    Result match(std::string_view text, Stop stop) const;

private:
    std::string m_pattern;
    // Set for "%words%" patterns whose words hold no wildcard: the words.
    std::optional<std::string> m_containedLiteral;
};

} // namespace LikePattern
