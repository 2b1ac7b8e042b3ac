/*
 * Compares kit::parsePlainJson and kit::writePlainJson with nlohmann's full parser and dump().
 * Whatever the plain parser accepts must equal nlohmann::json::parse down to each number's type.
 * Whatever the plain writer writes must equal dump() byte for byte. Anything outside the plain
 * kind, valid JSON or not, must give nullopt so the caller can fall back to nlohmann.
 */
#include "platform/foundation/PlainJson.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Equal and of the same types all the way down: nlohmann compares 7 and 7u as equal.
bool sameTyped(const nlohmann::json& a, const nlohmann::json& b) {
  // type() tells signed, unsigned and float numbers apart, so a plain parser that gave 7u where
  // parse gives 7 is caught here.
  if (a.type() != b.type())
    return false;
  if (a.is_object()) {
    if (a.size() != b.size())
      return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      // Equal sizes plus every key of a found in b with a same-typed value mean b has no extra
      // keys either.
      if (!b.contains(it.key()) || !sameTyped(it.value(), b.at(it.key())))
        return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size())
      return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameTyped(a[i], b[i]))
        return false;
    }
    return true;
  }
  // Scalars reach here only once their types match, so == compares values alone.
  return a == b;
}

// nested(2) is "[[5]]"; 31 levels must parse as plain and 33 must not.
std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + "5" +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(PlainJsonTest, APlainTextReadsAsTheFullParserReadsIt) {
  const std::string texts[] = {
      R"({"status":"success","message":"ok","data":{"id":"42","username":"ada","count":7}})",
      R"( { "list" : [ 3 , -41 , true , false , null , [ ] , { } , "" ] , "n" : 123456789012345678 } )",
      "\t[\r\n{\"a\":[[\"x~\x7f\"]],\"b\":-987654321098765432}]\n",
      R"("just text")",
      "0",
      "-8",
      "true",
      "null",
      "[]",
      nested(31),
  };
  // ASSERT stops the test at the first text the plain parser refuses, so plain is never
  // dereferenced empty.
  for (const auto& text : texts) {
    const auto plain = kit::parsePlainJson(text);
    ASSERT_TRUE(plain.has_value()) << text;
    // With exceptions off, a failed parse returns a discarded value instead of throwing, which the
    // next line checks.
    const auto full = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(full.is_discarded()) << text;
    EXPECT_TRUE(sameTyped(*plain, full))
        << text << "\nplain: " << plain->dump() << "\nfull:  " << full.dump();
  }
}

// Every text here must give nullopt, whether it is valid JSON beyond the plain kind or not JSON at
// all.
TEST(PlainJsonTest, WhatItDoesNotTakeIsLeftToTheFullParser) {
  const std::string texts[] = {
      // Valid JSON beyond the plain kind.
      R"({"name":"Zo\u00eb"})",
      R"({"quote":"a\"b"})",
      "{\"name\":\"Zo\xc3\xab\"}",
      "\xef\xbb\xbf{\"bom\":1}",
      "[1.5]",
      "[2e3]",
      "[-0]",
      "[1234567890123456789]",
      R"({"a":1,"a":2})",
      nested(33),
      // Not JSON at all.
      "",
      "   ",
      R"({"a":1,})",
      "[1 2]",
      "tru",
      "nul",
      R"({"a" 1})",
      "[01]",
      "[-]",
      R"({"a":1}x)",
      "[",
      R"({"a":"b)",
      "[\"tab\there\"]",
      R"({1:2})",
      "}",
  };
  for (const auto& text : texts)
    EXPECT_FALSE(kit::parsePlainJson(text).has_value()) << text;
}

// Builds the value nested(depth) would parse to, e.g. nestedValue(2) is [[5]]; 32 levels must be
// written and 33 refused.
nlohmann::json nestedValue(int depth) {
  nlohmann::json value = 5;
  for (int i = 0; i < depth; ++i)
    value = nlohmann::json::array({value});
  return value;
}

TEST(PlainJsonTest, APlainValueIsWrittenAsDumpWritesIt) {
  // Signed and unsigned numbers, including the int64 and uint64 extremes and 0 next to 0u, must
  // print as dump prints them.
  const std::vector<nlohmann::json> values = {
      {{"keyword", "coat"}, {"offset", 20}, {"user_id", "u-42"}},
      {{"b", {1u, -2, true, false, nullptr, nlohmann::json::array(), nlohmann::json::object()}},
       {"a", ""},
       {"c ~", "x y~"}},
      nlohmann::json::array({std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::uint64_t>::max(), 0, 0u, -1, 10u, 907}),
      "text",
      nullptr,
      nestedValue(32),
      // Longer than the writer's first room, once in one piece and once in many.
      {{"caption", std::string(300, 'x')}, {"tags", std::vector<int>(100, 907)}},
  };
  for (const auto& value : values) {
    const auto plain = kit::writePlainJson(value);
    ASSERT_TRUE(plain.has_value()) << value.dump();
    // dump() prints compactly with object keys in sorted order, so the writer must match both.
    EXPECT_EQ(*plain, value.dump());
  }
}

TEST(PlainJsonTest, WhatItDoesNotWriteIsLeftToDump) {
  // Each value holds something the writer leaves out: a float, non-ASCII bytes in a value or key,
  // a quote, backslash, line break or DEL, binary data, or 33 levels of nesting.
  const std::vector<nlohmann::json> values = {
      {{"latitude", 51.25}}, {{"name", "Zo\xc3\xab"}},
      {{"quote", "a\"b"}},   {{"slash", "a\\b"}},
      {{"line", "a\nb"}},    {{"delete", "a\x7f"}},
      {{"k\xc3\xab", 1}},    nlohmann::json::binary({1, 2}),
      nestedValue(33),
  };
  for (const auto& value : values)
    EXPECT_FALSE(kit::writePlainJson(value).has_value()) << value.dump();
}

}  // namespace
