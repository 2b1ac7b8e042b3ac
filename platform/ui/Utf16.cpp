/*
 * Converts between UTF-8 byte offsets and UTF-16 code-unit indexes by decoding the UTF-8 one code
 * point at a time. Each code point up to U+FFFF counts as one unit, and each above it counts as
 * two. length, byteOffset and backwardDeletion all walk the text with decode. replacing and
 * substring turn a UTF-16 range into two byte offsets, and they give up when either end lies past
 * the text or between the two halves of a surrogate pair. characterCountReplacing clamps the range
 * first and counts graphemes on the result.
 */
#include "platform/ui/Utf16.hpp"

#include <algorithm>

#include "platform/foundation/Text.hpp"

namespace kit {

char32_t Utf16::decode(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  // The high bits of the lead byte give the number of continuation bytes and the bits that carry
  // the value. For C3 A9, C3 & 0xE0 is 0xC0, so one more byte follows, and cp becomes (0x03 << 6)
  // | 0x29 = 0xE9.
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    // A stray continuation byte or an invalid lead byte: one byte is consumed and counts as one
    // replacement character.
    ++i;
    return 0xFFFD;
  }
  // The sequence would run past the end. Only the lead byte is consumed, so the bytes after it are
  // read again, each on its own.
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + k);
    // A lead byte not followed by enough continuation bytes also consumes only itself.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

void Utf16::append(std::string& out, char32_t cp) {
  // This is the inverse of decode. For example, U+00E9 becomes 0xC0 | (0xE9 >> 6) = C3, then 0x80
  // | (0xE9 & 0x3F) = A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Utf16::length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();)
    units += unitsOf(decode(s, i));
  return units;
}

std::optional<std::size_t> Utf16::byteOffset(std::string_view s, std::size_t index) {
  std::size_t units = 0;
  std::size_t i = 0;
  // In "a😀b", index 2 stops after the emoji with units at 3, so the index is refused as lying
  // inside the pair. Index 3 gives byte 5.
  while (units < index && i < s.size())
    units += unitsOf(decode(s, i));
  if (units != index)
    return std::nullopt;
  return i;
}

std::optional<std::string> Utf16::replacing(std::string_view s,
                                            TextRange range,
                                            std::string_view replacement) {
  const auto from = byteOffset(s, range.location);
  const auto to = byteOffset(s, range.end());
  if (!from || !to)
    return std::nullopt;
  std::string out;
  // This reserves the exact final size: the bytes kept before and after the range, plus the
  // replacement.
  out.reserve(s.size() - (*to - *from) + replacement.size());
  out.append(s.substr(0, *from));
  out.append(replacement);
  out.append(s.substr(*to));
  return out;
}

std::size_t Utf16::characterCountReplacing(std::string_view s,
                                           TextRange range,
                                           std::string_view replacement) {
  if (auto after = replacing(s, clamped(s, range), replacement))
    return Text::characterCount(*after);
  // The clamped range still splits a surrogate pair, so the text and the replacement are counted
  // as if nothing were removed.
  return Text::characterCount(s) + Text::characterCount(replacement);
}

std::optional<std::string> Utf16::substring(std::string_view s, TextRange range) {
  const auto from = byteOffset(s, range.location);
  const auto to = byteOffset(s, range.end());
  if (!from || !to)
    return std::nullopt;
  return std::string(s.substr(*from, *to - *from));
}

TextRange Utf16::clamped(std::string_view s, TextRange range) {
  // With 5 units of text, a range at 7 of length 3 becomes location 5 and length 0. The
  // subtraction below cannot wrap, because location is already at most total.
  const std::size_t total = length(s);
  range.location = std::min(range.location, total);
  range.length = std::min(range.length, total - range.location);
  return range;
}

std::optional<TextRange> Utf16::backwardDeletion(std::string_view s, TextRange selection) {
  if (selection.length != 0)
    return selection;
  // The UTF-16 length of the code point that ends at the caret.
  const auto end = byteOffset(s, selection.location);
  // A caret past the end, inside a surrogate pair or at the very start leaves nothing to delete.
  if (!end || *end == 0)
    return std::nullopt;
  // Steps back from the caret's byte over continuation bytes (10xxxxxx) to the lead byte of the
  // code point that ends there. An emoji before the caret gives 2 units, so the result is
  // {location − 2, 2}.
  std::size_t start = *end - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
    --start;
  std::size_t at = start;
  const std::size_t units = unitsOf(decode(s, at));
  return TextRange{selection.location - units, units};
}

}  // namespace kit
