/*
 * Tests kit::Text helpers on UTF-8 std::string: trimming Unicode white space, lower- and
 * upper-casing by root rules whatever ICU's default locale, matching by case folding, strict
 * parsing of int64 and double, and counting UTF-16 units and user-perceived characters. Bytes that
 * are not valid UTF-8 stay in the text when trimming and turn into U+FFFD when converted to
 * UTF-16. It also checks that kit::UUID text is upper-case version 4 and that 100 of them all
 * differ.
 */
#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/foundation/UUID.hpp"

namespace {

using kit::Text;

TEST(TextTest, TrimsUnicodeWhiteSpaceAndLineBreaksFromBothEndsOnly) {
  // White space here includes the line and paragraph separators, NEL, the ideographic space and
  // U+2000 to U+200A, but not the zero width space.
  const std::vector<std::pair<std::string, std::string>> cases{
      {" 1\n", "1"},
      {"\t\r\n\v\f x y \n", "x y"},
      {"\u00A0nbsp\u00A0", "nbsp"},
      {"\u2028\u2029\u0085\u3000\u202F\u205F\u1680\u2000\u200Aend", "end"},
      {"a\u00A0 b", "a\u00A0 b"},                            // inner space stays
      {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not white space
      {" \n\u00A0", ""},
      {"", ""},
      {" \xFF ", "\xFF"},  // a broken byte is text, the spaces around it are not
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Text::trimmingWhitespacesAndNewlines(input), expected) << "input: " << input;
  }
}

TEST(TextTest, LowerCasesWithTheSameRulesInEveryLocale) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"FoLLowing", "following"},
      {"ÀÉÎÕÜ ΣΑΣ", "àéîõü σας"},  // final sigma
      {"I", "i"},                  // no Turkish dotless i
      {"İ", "i\u0307"},            // full mapping lengthens the text
      {"123 #tag_ÄB", "123 #tag_äb"},
      {"@AZ[`az{ SUCCESS", "@az[`az{ success"},  // the neighbours of the ASCII letters stay
      {"SUCCESS Ä", "success ä"},                // a letter beyond ASCII at the very end
      {"", ""},
  };
  // A Turkish default locale would map "I" to a dotless i; ours must not follow it.
  const std::string previous = uloc_getDefault();
  // ICU calls do nothing if status already holds an error, so it must start as U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  // With tr_TR as ICU's default, locale-sensitive casing would turn "I" into a dotless i; the
  // cases expect a plain "i".
  uloc_setDefault("tr_TR", &status);
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Text::lowercased(input), expected) << "input: " << input;
  }
  // Upper case follows the root rules as well: no dotted capital I, and full mappings lengthen.
  for (const auto& [input, expected] : std::vector<std::pair<std::string, std::string>>{
           {"i", "I"},
           {"straße", "STRASSE"},
           {"summer edit 2024-05-01", "SUMMER EDIT 2024-05-01"},
           {"@AZ[`az{", "@AZ[`AZ{"},
           {"fail straße", "FAIL STRASSE"},
           {"", ""}}) {
    // "straße" becomes "STRASSE": ß upper-cases to two letters, so the result has one more letter
    // than the input.
    EXPECT_EQ(Text::uppercased(input), expected) << "input: " << input;
  }
  // The previous default is put back so later tests in this process see the locale they started
  // with; a failing EXPECT does not return, so this line still runs.
  uloc_setDefault(previous.c_str(), &status);
}

TEST(TextTest, TrimsLeadingWhiteSpaceOnly) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"  dress ", "dress "},
      {"\u3000\u00A0\u2003\nØrsted\u3000", "Ørsted\u3000"},
      {"\u200Bzero", "\u200Bzero"},  // not white space
      {"\u00A0 \u3000", ""},
      {"\xFF x", "\xFF x"},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Text::trimmingLeadingWhitespaces(input), expected) << "input: " << input;
  }
}

// What a person types is matched against names in any letter case, beyond ASCII too.
TEST(TextTest, MatchesIgnoringCaseByUnicodeCaseFolding) {
  // prefix and contains hold the expected results of hasPrefixIgnoringCase and
  // containsIgnoringCase for part within text.
  struct Case {
    std::string text, part;
    bool prefix, contains;
  };
  // Folding maps ß to ss, so "Straße" folds to "strasse" and starts with "strass". An empty part
  // is a prefix of any text, while an empty text holds no non-empty part.
  const std::vector<Case> cases{
      {"Élodie", "él", true, true},
      {"Ørsted", "ør", true, true},
      {"ørsted", "ØR", true, true},
      {"Straße", "STRASS", true, true},
      {"ΣΟΦΊΑ", "σοφ", true, true},
      {"Iris", "i", true, true},
      {"Sundresses", "dre", false, true},
      {"Dresses", "", true, true},
      {"Élodie", "el", false, false},  // an accent is a different letter, not a case
      {"", "a", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text::hasPrefixIgnoringCase(c.text, c.part), c.prefix) << c.text << " / " << c.part;
    EXPECT_EQ(Text::containsIgnoringCase(c.text, c.part), c.contains) << c.text << " / " << c.part;
  }
  EXPECT_EQ(Text::caseFolded("ÉLODIE Straße"), "élodie strasse");
  EXPECT_EQ(Text::caseFolded("@AZ[`az{ Iris"), "@az[`az{ iris");
}

TEST(TextTest, ParsesStrictDecimal64BitIntegers) {
  // Accepted: an optional sign, ASCII digits only, and leading zeros. Refused: any space,
  // fraction, exponent or other digit set, and anything beyond the int64 range, e.g.
  // 9223372036854775808, one past INT64_MAX.
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
      {"12", 12},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
      {"12\n", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"--1", std::nullopt},
      {"\u0661\u0662", std::nullopt},  // Arabic-Indic digits
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Text::parseInt64(input), expected) << "input: " << input;
  }
}

TEST(TextTest, ParsesWholeDecimalNumbersOnly) {
  // "1e-400" underflows and reads as 0.0, while "1e400" overflows and is refused. Hexadecimal, inf
  // and nan are refused, and the whole text must be the number.
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"1.5", 1.5},
      {"-2", -2.0},
      {"+3", 3.0},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"1700000000.25", 1700000000.25},
      {"1e-400", 0.0},
      {"1e400", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"e3", std::nullopt},
      {"1e", std::nullopt},
      {"0x1p3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1.5abc", std::nullopt},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Text::parseDouble(input), expected) << "input: " << input;
  }
}

TEST(TextTest, CountsUtf16UnitsAndCharacters) {
  const std::string text = "a\u00E9\U0001F600e\u0301";  // a, é, an emoji, e + combining accent
  // a, é and e are one unit each, the emoji two surrogates and the combining accent one: 1+1+2+1+1
  // = 6.
  EXPECT_EQ(Text::utf16Length(text), 6u);
  // The characters are a, é, the emoji, and e with its accent counted as one: 4.
  EXPECT_EQ(Text::characterCount(text), 4u);
  EXPECT_EQ(Text::fromUtf16(Text::toUtf16(text)), text);
  // A byte that is not valid UTF-8 becomes a single U+FFFD.
  EXPECT_EQ(Text::toUtf16("\xFF"), u"\uFFFD");
  EXPECT_EQ(Text::utf16Length(""), 0u);
  EXPECT_EQ(Text::characterCount(""), 0u);
}

// 8-4-4-4-12 upper-case hex digits; version 4; variant 10xx.
bool isVersion4Text(const std::string& text) {
  if (text.size() != 36)
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    if (dash != (c == '-'))
      return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
      return false;
  }
  return text[14] == '4' && std::string_view("89AB").find(text[19]) != std::string_view::npos;
}

TEST(UUIDTest, TextIsUpperCaseVersion4AndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string text = kit::UUID().uuidString();
    EXPECT_TRUE(isVersion4Text(text)) << text;
    seen.insert(text);
  }
  // The set holds 100 texts only if no two UUIDs were equal.
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
