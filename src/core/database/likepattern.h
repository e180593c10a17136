#pragma once

#include <string_view>

// The engine's LIKE, answered without its backtracking: "%" matches any run
// of characters, "_" exactly one character, letters A to Z match without
// regard to case and every other character only itself; no escape character.
// Both texts are UTF-8 (invalid bytes count as one character each). The
// engine's own matcher takes time exponential in the number of "%" signs
// (a search for "a%a%a%a%a%a%b" in a long name runs for minutes, inside one
// step that nothing can interrupt); this one takes at most
// length(pattern) * length(text) steps.
namespace LikePattern {

bool matches(std::string_view pattern, std::string_view text);

} // namespace LikePattern
