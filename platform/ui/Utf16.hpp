#pragma once
// Text is held as UTF-8 but the platform counts and addresses it in UTF-16 code units (ranges of
// text-field edits, attributed-text runs). These helpers translate between the two.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A range of UTF-16 code units.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;

  bool operator==(const TextRange&) const = default;
  std::size_t end() const { return location + length; }
  bool contains(std::size_t index) const { return index >= location && index < end(); }
};

struct Utf16 {
  // Number of UTF-16 code units of UTF-8 text (malformed bytes count as one unit each).
  static std::size_t length(std::string_view utf8);
  // Byte offset in `utf8` of UTF-16 index `index`; none past the end or inside a surrogate pair.
  static std::optional<std::size_t> byteOffset(std::string_view utf8, std::size_t index);
  // `utf8` with `range` replaced by `replacement`; none when the range does not fit the text.
  static std::optional<std::string> replacing(std::string_view utf8,
                                              TextRange range,
                                              std::string_view replacement);
  // How many user-perceived characters (grapheme clusters) `utf8` holds once `range` is replaced
  // by `replacement`: what a text limit checks before an edit, in the one unit it counts in. A
  // range past the end is cut to the text; one that splits a character counts as if nothing were
  // removed, so such an edit is never let past a limit.
  static std::size_t characterCountReplacing(std::string_view utf8,
                                             TextRange range,
                                             std::string_view replacement);
  static std::optional<std::string> substring(std::string_view utf8, TextRange range);
  // `range` cut down to fit the text (a selection set from outside).
  static TextRange clamped(std::string_view utf8, TextRange range);
  // What a backspace with `selection` removes: the selection, else the character before the
  // caret; none at the start of the text.
  static std::optional<TextRange> backwardDeletion(std::string_view utf8, TextRange selection);
  // Decodes one code point at `offset`, advancing it; U+FFFD for a malformed byte.
  static char32_t decode(std::string_view utf8, std::size_t& offset);
  static void append(std::string& utf8, char32_t codePoint);
  static std::size_t unitsOf(char32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }
};

}  // namespace kit
