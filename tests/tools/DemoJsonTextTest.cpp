// The demo service's replies are the JSON library's compact text, byte for byte, escapes and numbers
// included; bytes that are not UTF-8 are replaced instead of failing the reply.

#include <gtest/gtest.h>

#include <limits>

#include "tools/demo-service/Call.hpp"

namespace support {
namespace {

std::string libraryText(const demo::Json& value) {
  return value.dump(-1, ' ', false, demo::Json::error_handler_t::replace);
}

TEST(DemoJsonTextTest, WritesWhatTheLibraryWrites) {
  using demo::Json;
  const std::vector<Json> values = {
      nullptr,
      true,
      false,
      0,
      -42,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::uint64_t>::max(),
      1.7e9,
      0.1,
      -2.5e-7,
      1e300,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      "",
      "plain words",
      "quote \" backslash \\ slash /",
      "tab\tnew line\nreturn\rbell\x07 delete\x7f",
      "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x91\x97",
      "broken \xc3 and \xff bytes",
      Json::array(),
      Json::object(),
      Json::binary({1, 2, 3}),
      Json::parse(R"({"b":[1,2.5,"x",{"z":null,"a":[]}],"a":{"k\"ey":"v","\u00e9":1}})"),
      Json{{"status", "success"}, {"data", Json::array({{{"id", "1"}, {"n", 3}}, nullptr})}},
  };
  for (const auto& value : values)
    EXPECT_EQ(demo::jsonText(value), libraryText(value)) << libraryText(value);
}

TEST(DemoJsonTextTest, ALargeReplyAfterASmallOneAndBackIsWhole) {
  // Replies of very different sizes one after another each come out whole.
  demo::Json built = demo::Json::array();
  for (int n = 0; n < 2000; ++n)
    built.push_back({{"item_id", std::to_string(n)}, {"name", "Wool coat \xe2\x80\x94 long"}});
  const demo::Json& large = built;
  const demo::Json small = {{"status", "success"}};
  for (const auto* value : {&small, &large, &small, &large})
    EXPECT_EQ(demo::jsonText(*value), libraryText(*value));
}

}  // namespace
}  // namespace support
