#pragma once
// Unicode text helpers the field readers, search and text screens rely on. Texts are UTF-8;
// every rule here is the same on every machine, whatever its locale.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct Text {
  // Removes Unicode white space and line breaks (tab, line feed ... carriage return, space, NEL,
  // no-break space, the Unicode spaces, line and paragraph separators) from both ends. Bytes that
  // are not valid UTF-8 count as text, never as space.
  static std::string trimmingWhitespacesAndNewlines(std::string_view text);
  // The same white space removed from the start only; the end stays as typed.
  static std::string trimmingLeadingWhitespaces(std::string_view text);

  // Unicode lower case with the root rules (no Turkish or other locale tailoring); ß and other
  // letters with full mappings may change length.
  static std::string lowercased(std::string_view text);
  // Unicode upper case with the root rules, likewise ("ß" becomes "SS").
  static std::string uppercased(std::string_view text);

  // Unicode full case folding, the form two texts are compared in when letter case must not
  // matter: "Élodie" and "éLODIE" fold alike, and so do "Straße" and "STRASSE".
  static std::string caseFolded(std::string_view text);
  // Whether `text` begins with, or holds, `part` when both are case folded.
  static bool hasPrefixIgnoringCase(std::string_view text, std::string_view prefix);
  static bool containsIgnoringCase(std::string_view text, std::string_view part);

  // An optional '+' or '-' followed by ASCII digits only, nothing else (no white space); none on
  // anything else or when the value leaves the signed 64-bit range.
  static std::optional<std::int64_t> parseInt64(std::string_view text);

  // The whole text must be one decimal number: optional sign, digits with an optional '.', an
  // optional exponent ("1.5", "-2", "1e3", ".5"). Never locale-dependent ("1,5" is none), no
  // white space, no hexadecimal, infinity or NaN; a value beyond the double range is none, one
  // too small to represent becomes 0.
  static std::optional<double> parseDouble(std::string_view text);

  // UTF-16 code units, as text views count characters and ranges. Invalid UTF-8 becomes U+FFFD.
  static std::size_t utf16Length(std::string_view text);
  static std::u16string toUtf16(std::string_view text);
  static std::string fromUtf16(std::u16string_view text);

  // User-perceived characters (extended grapheme clusters): "é" written as e + accent is one.
  static std::size_t characterCount(std::string_view text);
};

}  // namespace kit
