/*
 * Round-trips a sample record through KeyedArchiver and KeyedUnarchiver, then checks that
 * malformed input is rejected. The strings below show the format as a JSON object with $archiver,
 * $version 1, $class and a $values map. Each value in that map is a one-member object tagged
 * string, bool, int64 or double. Typed reads return the stored value only when the kind matches,
 * and forReadingFrom returns nothing for anything other than a whole, well-typed archive.
 */
#include "platform/foundation/KeyedArchiver.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/KeyedUnarchiver.hpp"

namespace {

using kit::Bytes;
using kit::KeyedArchiver;
using kit::KeyedUnarchiver;

// The values cover edge cases: non-ASCII text and characters that need escaping, an empty string,
// both booleans, the int64 extremes, a whole-valued double and an infinity.
Bytes sampleArchive() {
  KeyedArchiver archiver("User");
  archiver.encode("42", "id");
  archiver.encode(std::string("Ünïcode \"quoted\"\n"), "username");
  archiver.encode("", "email");
  archiver.encode(true, "isFollowing");
  archiver.encode(false, "isVerified");
  // Written as -max-1 because 9223372036854775808 does not fit in int64, so its negation could not
  // be a literal.
  archiver.encode(std::int64_t{-9223372036854775807 - 1}, "numberOfPosts");
  archiver.encode(12, "numberOfFollowers");
  archiver.encode(4.5, "rating");
  archiver.encode(2.0, "whole");
  // JSON has no literal for infinity, yet this value must still come back exactly.
  archiver.encode(-HUGE_VAL, "floor");
  return archiver.encodedData();
}

TEST(KeyedArchiverTest, ValuesComeBackUnderTheirKeysAndKinds) {
  const auto unarchiver = KeyedUnarchiver::forReadingFrom(sampleArchive());
  ASSERT_TRUE(unarchiver);
  EXPECT_EQ(unarchiver->className(), "User");
  EXPECT_EQ(unarchiver->decodeString("id"), "42");
  EXPECT_EQ(unarchiver->decodeString("username"), "Ünïcode \"quoted\"\n");
  EXPECT_EQ(unarchiver->decodeString("email"), "");
  EXPECT_TRUE(unarchiver->decodeBool("isFollowing"));
  // containsValue tells a stored false apart from an absent key, which decodeBool alone cannot.
  EXPECT_TRUE(unarchiver->containsValue("isVerified"));
  EXPECT_FALSE(unarchiver->decodeBool("isVerified"));
  EXPECT_EQ(unarchiver->decodeInt64("numberOfPosts"), INT64_MIN);
  EXPECT_EQ(unarchiver->decodeInt64("numberOfFollowers"), 12);
  EXPECT_EQ(unarchiver->decodeDouble("rating"), 4.5);
  EXPECT_EQ(unarchiver->decodeDouble("whole"), 2.0);
  EXPECT_EQ(unarchiver->decodeDouble("floor"), -HUGE_VAL);

  // Missing keys and values of another kind give the reader's default.
  EXPECT_FALSE(unarchiver->containsValue("fbID"));
  EXPECT_EQ(unarchiver->decodeString("fbID"), std::nullopt);
  EXPECT_EQ(unarchiver->decodeString("numberOfFollowers"), std::nullopt);
  EXPECT_FALSE(unarchiver->decodeBool("id"));
  // Kinds never convert, so 4.5 is not truncated to 4 and a stored bool does not read as 1.
  EXPECT_EQ(unarchiver->decodeInt64("rating"), 0);
  EXPECT_EQ(unarchiver->decodeInt64("isFollowing"), 0);
  EXPECT_EQ(unarchiver->decodeDouble("numberOfFollowers"), 0.0);
}

TEST(KeyedArchiverTest, AnythingButAWholeWellTypedArchiveGivesNothing) {
  // Header without $values or a closing brace; each bad case below appends to it.
  const std::string good = R"({"$archiver":"kit.KeyedArchiver","$version":1,"$class":"User",)";
  // The rejects include non-JSON bytes, wrong top-level types, bad or missing header fields,
  // malformed entries, an int64 of 2^63, a lone surrogate escape, and unclosed or very deep
  // nesting.
  const std::vector<std::string> bad{
      "",
      "garbage",
      std::string("\0\0\0\0", 4),
      "\xFF\xFE{}",
      "bplist00\xd4\x01\x02\x03",
      "null",
      "[]",
      R"("kit.KeyedArchiver")",
      "{}",
      good + R"("$values":{"id":{"string":"42"}})",  // cut short
      good + R"("$values":[]})",
      good + R"("$values":{"id":"42"}})",
      good + R"("$values":{"id":{"text":"42"}}})",
      good + R"("$values":{"id":{"string":42}}})",
      good + R"("$values":{"id":{"string":"42","bool":true}}})",
      good + R"("$values":{"id":{}}})",
      good + R"("$values":{"n":{"int64":"12"}}})",
      good + R"("$values":{"n":{"int64":1.5}}})",
      good + R"("$values":{"n":{"int64":9223372036854775808}}})",
      good + R"("$values":{"b":{"bool":1}}})",
      good + R"("$values":{"d":{"double":"1.5"}}})",
      good + R"("$values":{"id":{"string":"\ud800"}}})",
      R"({"$archiver":"kit.KeyedArchiver","$version":2,"$class":"User","$values":{}})",
      R"({"$archiver":"kit.KeyedArchiver","$version":"1","$class":"User","$values":{}})",
      R"({"$archiver":"other","$version":1,"$class":"User","$values":{}})",
      R"({"$version":1,"$class":"User","$values":{}})",
      R"({"$archiver":"kit.KeyedArchiver","$version":1,"$values":{}})",
      R"({"$archiver":"kit.KeyedArchiver","$version":1,"$class":7,"$values":{}})",
      R"({"$archiver":"kit.KeyedArchiver","$version":1,"$class":"User"})",
      std::string(100000, '['),
      std::string(100000, '{'),
      // A whole document nested far deeper than any archive.
      good + R"("$values":{"id":{"string":)" + std::string(200000, '[') + std::string(200000, ']') +
          "}}}",
  };
  for (const auto& bytes : bad) {
    // Only the first 120 bytes are printed, because some inputs run to hundreds of thousands of
    // bytes.
    EXPECT_FALSE(KeyedUnarchiver::forReadingFrom(bytes)) << bytes.substr(0, 120);
  }
  // The same header with an empty $values is accepted, so each reject above fails on what was
  // appended.
  EXPECT_TRUE(KeyedUnarchiver::forReadingFrom(good + R"("$values":{}})"));

  const Bytes archive = sampleArchive();
  // Every proper prefix, from empty to one byte short, must be refused.
  for (std::size_t length = 0; length < archive.size(); ++length) {
    EXPECT_FALSE(KeyedUnarchiver::forReadingFrom(Bytes(archive.begin(), archive.begin() + length)))
        << "cut at " << length;
  }
}

}  // namespace
