/*
 * Implements the text helpers on ICU, the C library's POSIX locale and hand-written scanners.
 * Trimming walks UTF-8 code points in from each end with ICU's byte macros. Case mapping tries an
 * ASCII-only pass and falls back to an ICU case map in the root locale. Number parsing checks the
 * grammar itself before converting. UTF-16 conversion measures first and then fills, and character
 * counting walks grapheme boundaries; the only state kept between calls is the POSIX locale
 * handle.
 */
#include "platform/foundation/Text.hpp"

#include <locale.h>
#include <unicode/brkiter.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace kit {

namespace {

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The POSIX locale, made once: strtod_l reads '.' as the decimal point whatever the process's
// locale says.
locale_t posixLocale() {
  // Created on first call, once, under the language's rules for function statics, and kept for the
  // process.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

// Checks the decimal grammar; strtod alone would also take white space, hex, "inf" and "nan".
bool isDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-'))
    ++i;
  // Digits before and after the point count together, so ".5" and "5." pass but "." or a lone sign
  // fail at the check below.
  std::size_t digits = 0;
  while (i < n && isAsciiDigit(text[i]))
    ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isAsciiDigit(text[i]))
      ++i, ++digits;
  }
  if (digits == 0)
    return false;
  // An exponent needs at least one digit: "1e" and "1e+" fail, "1e3" passes.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
      ++i;
    std::size_t exponentDigits = 0;
    while (i < n && isAsciiDigit(text[i]))
      ++i, ++exponentDigits;
    if (exponentDigits == 0)
      return false;
  }
  // Anything left over fails the text, e.g. "0x1" stops at 'x' and a trailing space stops there
  // too.
  return i == n;
}

}  // namespace

namespace {

// The byte offset of the first character of `text` that is not Unicode white space.
int32_t leadingWhitespaceEnd(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    // U8_NEXT moves next past one code point and gives a negative c for an ill-formed sequence,
    // which ends the scan so such bytes stay as text.
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c))
      break;
    start = next;
  }
  return start;
}

}  // namespace

std::string Text::trimmingWhitespacesAndNewlines(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t start = leadingWhitespaceEnd(text);
  int32_t end = static_cast<int32_t>(text.size());
  while (end > start) {
    int32_t previous = end;
    UChar32 c;
    // U8_PREV steps back one code point but never below start, so the leading space already
    // skipped is not read again; an all-space text ends with end equal to start and gives empty
    // text.
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c))
      break;
    end = previous;
  }
  // start and end sit on code-point boundaries, so the result never splits a UTF-8 sequence.
  return std::string(text.substr(start, end - start));
}

std::string Text::trimmingLeadingWhitespaces(std::string_view text) {
  return std::string(text.substr(leadingWhitespaceEnd(text)));
}

namespace {

using CaseMapping = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

enum class AsciiCase { lower, upper };

// Under the root rules an ASCII letter maps to its ASCII partner and nothing else in ASCII
// changes, in lower case, upper case and case folding alike. A text of ASCII alone (statuses,
// keys, most of what people type in searches) is therefore mapped here, without opening ICU's
// case map; any other byte sends the whole text through ICU.
std::optional<std::string> asciiCaseMapped(std::string_view text, AsciiCase to) {
  std::string out(text);
  for (char& c : out) {
    // Any byte of 0x80 or above belongs to a multi-byte character and abandons the copy made so
    // far.
    if (static_cast<unsigned char>(c) >= 0x80)
      return std::nullopt;
    if (to == AsciiCase::lower && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    else if (to == AsciiCase::upper && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string mapCase(std::string_view text, CaseMapping mapping, AsciiCase ascii) {
  if (text.empty())
    return {};
  if (auto mapped = asciiCaseMapped(text, ascii))
    return std::move(*mapped);
  UErrorCode status = U_ZERO_ERROR;
  // "" is ICU's root locale: the same mapping everywhere.
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                           ucasemap_close);
  // If ICU cannot open its case map, the text comes back unchanged.
  if (U_FAILURE(status))
    return std::string(text);
  // First guess: the input size plus 16 bytes, enough when a mapping grows the text only a little.
  std::string out(text.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t needed = mapping(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                   text.data(), static_cast<int32_t>(text.size()), &status);
    // On overflow ICU reports the full length it needs; the buffer is sized to exactly that for
    // the second attempt.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(needed), '\0');
      continue;
    }
    if (U_FAILURE(status))
      return std::string(text);
    out.resize(static_cast<std::size_t>(needed));
    return out;
  }
  // Reached only when the second attempt still overflows; the text is then returned unmapped.
  return std::string(text);
}

}  // namespace

std::string Text::lowercased(std::string_view text) {
  return mapCase(text, ucasemap_utf8ToLower, AsciiCase::lower);
}

std::string Text::uppercased(std::string_view text) {
  return mapCase(text, ucasemap_utf8ToUpper, AsciiCase::upper);
}

std::string Text::caseFolded(std::string_view text) {
  // Folding ASCII is the same as lowering it, so the ASCII pass lowers.
  return mapCase(text, ucasemap_utf8FoldCase, AsciiCase::lower);
}

bool Text::hasPrefixIgnoringCase(std::string_view text, std::string_view prefix) {
  // Each side is folded on its own, so a prefix whose folding changes length still matches:
  // "STRASSE" begins with "straß", as both fold to "strasse".
  return caseFolded(text).starts_with(caseFolded(prefix));
}

bool Text::containsIgnoringCase(std::string_view text, std::string_view part) {
  return caseFolded(text).find(caseFolded(part)) != std::string::npos;
}

std::optional<std::int64_t> Text::parseInt64(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  // An empty text or a lone sign has no digits and gives none.
  if (i == text.size())
    return std::nullopt;
  // Accumulate as a negative number: its range holds INT64_MIN.
  std::int64_t value = 0;
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  for (; i < text.size(); ++i) {
    if (!isAsciiDigit(text[i]))
      return std::nullopt;
    const int digit = text[i] - '0';
    // Checks that value * 10 - digit stays at or above min without overflowing: from
    // -922337203685477580 a digit 8 reaches INT64_MIN exactly, while a digit 9 is refused because
    // (min + 9) / 10 rounds toward zero to -922337203685477579.
    if (value < (min + digit) / 10)
      return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // INT64_MIN has no positive partner, so "9223372036854775808" gives none while
    // "-9223372036854775808" is kept.
    if (value == min)
      return std::nullopt;
    value = -value;
  }
  return value;
}

std::optional<double> Text::parseDouble(std::string_view text) {
  if (!isDecimalNumber(text))
    return std::nullopt;
  const std::string copy(text);
  // The grammar check already rejected trailing text, so the end pointer is not needed; the copy
  // supplies the terminating zero that strtod_l reads up to.
  const double value = strtod_l(copy.c_str(), nullptr, posixLocale());
  // strtod_l gives HUGE_VAL on overflow, so "1e400" is none, while "1e-400" underflows toward zero
  // and is kept.
  if (std::isinf(value))
    return std::nullopt;
  return value;
}

std::size_t Text::utf16Length(std::string_view text) {
  // Counts by building the whole UTF-16 copy, so it costs as much as toUtf16.
  return toUtf16(text).size();
}

std::u16string Text::toUtf16(std::string_view text) {
  if (text.empty())
    return {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  // Preflight with no buffer: ICU stores the needed length and reports a buffer overflow, the
  // expected outcome here rather than a failure.
  u_strFromUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    return {};
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  // The same U+FFFD substitution as the preflight, into a buffer of exactly the measured length.
  u_strFromUTF8WithSub(out.data(), needed, nullptr, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
  if (U_FAILURE(status))
    return {};
  return out;
}

std::string Text::fromUtf16(std::u16string_view text) {
  if (text.empty())
    return {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  // The same measure-then-fill pattern in the other direction, with U+FFFD in place of unpaired
  // surrogates.
  u_strToUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                     nullptr, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, nullptr, text.data(), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  if (U_FAILURE(status))
    return {};
  return out;
}

std::size_t Text::characterCount(std::string_view text) {
  if (text.empty())
    return 0;
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without a break iterator the count falls back to code points, so e plus a combining accent
  // would count as two.
  if (U_FAILURE(status))
    return static_cast<std::size_t>(unicode.countChar32());
  characters->setText(unicode);
  std::size_t count = 0;
  // Each boundary after the first closes one cluster: for e plus accent the boundaries are 0 and
  // 2, giving a count of 1.
  characters->first();
  while (characters->next() != icu::BreakIterator::DONE)
    ++count;
  return count;
}

}  // namespace kit
