/*
 * Table-driven checks of the JSON field readers, each of which takes an object and a key and gives
 * an optional value. A reader gives nothing when the key is missing, when the value's type isn't
 * accepted or when the container is not an object. checkTable puts each raw JSON value under "k"
 * and compares the reader's answer with the expected optional. The tables record, reader by
 * reader, where text, whitespace, fractions and range limits give a value, a default or nothing.
 */
#include "src/model/FieldRules.hpp"

#include <gtest/gtest.h>

#include <limits>

using nlohmann::json;

namespace tavlin {
namespace {

// Every case puts `value` under "k" of an object; `raw` is the JSON text of the value.
template <typename T>
struct Case {
  const char* raw;
  std::optional<T> expected;
};

// Rule may be any callable taking the object and key, and parsing raw lets each case write its
// value as literal JSON.
template <typename T, typename Rule>
void checkTable(const std::vector<Case<T>>& cases, Rule rule) {
  for (const auto& c : cases) {
    json object = {{"k", json::parse(c.raw)}};
    EXPECT_EQ(rule(object, "k"), c.expected) << "value " << c.raw;
  }
}

TEST(FieldRulesTest, Text) {
  // Only JSON strings count, and an empty string is a value, not nothing. textField is wrapped in
  // a lambda because it also has a two-key form, so it can't be passed by name.
  checkTable<std::string>({{R"("abc")", "abc"},
                           {R"("")", ""},
                           {"12", std::nullopt},
                           {"true", std::nullopt},
                           {"null", std::nullopt},
                           {R"(["a"])", std::nullopt},
                           {R"({"a":"b"})", std::nullopt}},
                          [](const json& o, std::string_view k) { return textField(o, k); });
  EXPECT_EQ(textField(json::object(), "k"), std::nullopt);
}

TEST(FieldRulesTest, TextFallbackIsReadOnlyWhenTheFirstKeyYieldsNothing) {
  // The second key is read only when the first yields nothing: an empty string at "a" is kept, a
  // number at "a" falls through to "b", and two numbers give nothing.
  EXPECT_EQ(textField(json{{"a", ""}, {"b", "x"}}, "a", "b"), "");
  EXPECT_EQ(textField(json{{"a", 42}, {"b", "x"}}, "a", "b"), "x");
  EXPECT_EQ(textField(json{{"b", "x"}}, "a", "b"), "x");
  EXPECT_EQ(textField(json{{"a", 1}, {"b", 2}}, "a", "b"), std::nullopt);
}

TEST(FieldRulesTest, Flag) {
  // A string is true only when it reads "1" after whitespace is trimmed, Unicode spaces included;
  // any other string is false, not nothing. A number is true only when it equals 1, with 1.0
  // counted, while a fraction such as 1.5 gives nothing. Booleans pass through, and null, arrays
  // and objects give nothing.
  checkTable<bool>({{R"("1")", true},
                    {R"(" 1\n")", true},
                    {R"("\u00a01\u2028")", true},
                    {R"("0")", false},
                    {R"("true")", false},
                    {R"("")", false},
                    {R"("1 1")", false},
                    {"1", true},
                    {"0", false},
                    {"2", false},
                    {"-1", false},
                    {"1.0", true},
                    {"2.0", false},
                    {"1.5", std::nullopt},
                    {"18446744073709551615", false},
                    {"true", true},
                    {"false", false},
                    {"null", std::nullopt},
                    {"[1]", std::nullopt},
                    {R"({"a":1})", std::nullopt}},
                   flagField);
  EXPECT_EQ(flagField(json::object(), "k"), std::nullopt);
}

TEST(FieldRulesTest, Count) {
  // Accepts whole numbers inside the signed 64-bit range (12.0 counts, but 12.5, 1e30 and one past
  // the maximum do not) and booleans as 1 and 0. A string must be an optional sign and digits
  // only, with no whitespace, decimal point or trailing text.
  checkTable<std::int64_t>({{"12", 12},
                            {"-3", -3},
                            {"12.0", 12},
                            {"12.5", std::nullopt},
                            {"1e30", std::nullopt},
                            {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                            {"9223372036854775808", std::nullopt},
                            {"true", 1},
                            {"false", 0},
                            {R"("12")", 12},
                            {R"("+12")", 12},
                            {R"("-12")", -12},
                            {R"("-9223372036854775808")", std::numeric_limits<std::int64_t>::min()},
                            {R"("9223372036854775808")", std::nullopt},
                            {R"(" 12")", std::nullopt},
                            {R"("12\n")", std::nullopt},
                            {R"("12a")", std::nullopt},
                            {R"("1.0")", std::nullopt},
                            {R"("")", std::nullopt},
                            {R"("-")", std::nullopt},
                            {"null", std::nullopt},
                            {"[12]", std::nullopt}},
                           countField);
}

TEST(FieldRulesTest, TrimmedCountTrimsTextFirst) {
  // Same as countField, except that whitespace around a string is trimmed first; whitespace inside
  // the digits or a blank string still gives nothing.
  checkTable<std::int64_t>({{"12", 12},
                            {"12.0", 12},
                            {"true", 1},
                            {R"(" 12\n")", 12},
                            {R"("\t-7 ")", -7},
                            {R"("1 2")", std::nullopt},
                            {R"("12a")", std::nullopt},
                            {R"("  ")", std::nullopt},
                            {"12.5", std::nullopt},
                            {"null", std::nullopt}},
                           trimmedCountField);
}

TEST(FieldRulesTest, Timestamp) {
  // Gives a double from numbers, from booleans and from strings written as plain decimals or with
  // an exponent; a comma, a leading space or other text gives nothing.
  checkTable<double>({{"1600000000", 1600000000.0},
                      {"1600000000.25", 1600000000.25},
                      {"-1", -1.0},
                      {"true", 1.0},
                      {R"("1600000000.5")", 1600000000.5},
                      {R"("1e3")", 1000.0},
                      {R"("1,5")", std::nullopt},
                      {R"(" 1")", std::nullopt},
                      {R"("abc")", std::nullopt},
                      {R"("")", std::nullopt},
                      {"null", std::nullopt},
                      {"[1]", std::nullopt}},
                     timestampField);
}

TEST(FieldRulesTest, ObjectListNeedsEveryElementToBeAnObject) {
  // Answers a pointer to the array only when every element is an object; an empty array still
  // gives a non-null empty list, while a single non-object element or a non-array value gives
  // null.
  json object = {{"good", json::array({{{"a", 1}}, {{"b", 2}}})},
                 {"empty", json::array()},
                 {"mixed", json::array({{{"a", 1}}, "b"})},
                 {"notList", {{"a", 1}}}};
  ASSERT_NE(objectListField(object, "good"), nullptr);
  EXPECT_EQ(objectListField(object, "good")->size(), 2u);
  ASSERT_NE(objectListField(object, "empty"), nullptr);
  EXPECT_TRUE(objectListField(object, "empty")->empty());
  EXPECT_EQ(objectListField(object, "mixed"), nullptr);
  EXPECT_EQ(objectListField(object, "notList"), nullptr);
  EXPECT_EQ(objectListField(object, "missing"), nullptr);
}

TEST(FieldRulesTest, TextListNeedsEveryElementToBeText) {
  // The same all-or-nothing rule applies to text elements, and the strings come back as a vector.
  json object = {{"good", {"a", ""}}, {"mixed", {"a", 1}}, {"notList", "a"}};
  EXPECT_EQ(textListField(object, "good"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(textListField(json{{"k", json::array()}}, "k"), std::vector<std::string>{});
  EXPECT_EQ(textListField(object, "mixed"), std::nullopt);
  EXPECT_EQ(textListField(object, "notList"), std::nullopt);
}

TEST(FieldRulesTest, EveryRuleGivesNothingWhenTheValueIsNoObject) {
  // Null, an array holding an object with "k", a string and a number: none is an object, so every
  // reader, the two-key text form included, gives nothing.
  for (const json& notObject : {json(), json::array({{{"k", "1"}}}), json("k"), json(1)}) {
    EXPECT_EQ(textField(notObject, "k"), std::nullopt);
    EXPECT_EQ(textField(notObject, "k", "j"), std::nullopt);
    EXPECT_EQ(flagField(notObject, "k"), std::nullopt);
    EXPECT_EQ(countField(notObject, "k"), std::nullopt);
    EXPECT_EQ(trimmedCountField(notObject, "k"), std::nullopt);
    EXPECT_EQ(timestampField(notObject, "k"), std::nullopt);
    EXPECT_EQ(objectListField(notObject, "k"), nullptr);
    EXPECT_EQ(textListField(notObject, "k"), std::nullopt);
  }
}

}  // namespace
}  // namespace tavlin
