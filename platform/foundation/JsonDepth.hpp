#pragma once
// How deeply the arrays and objects of a JSON text nest, counted on the text before it is parsed:
// the parser and the parsed value's copy, comparison, dump and destructor recurse, so a text that
// nests too deeply is refused before any of them sees it. Replies and the user-defaults file use it.

#include <cstddef>
#include <string_view>

namespace kit {

// The deepest nesting of `text`; counting stops once it is past `limit`, so the result is at most
// limit + 1. Brackets inside strings do not count, and a stray closing bracket never goes below 0.
std::size_t jsonTextDepth(std::string_view text, std::size_t limit);

}  // namespace kit
