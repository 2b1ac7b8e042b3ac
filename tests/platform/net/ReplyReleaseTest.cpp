/*
 * Checks two reply-release helpers. freeFromLeaves leaves an object or array of any depth as an
 * empty container of the same kind, and returns a string, number or null unchanged.
 * releaseOwnReply always nulls the caller's pointer. The reply stays whole while another holder
 * keeps it, and is freed at once when the caller held the only reference.
 */
#include "platform/net/ReplyRelease.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using json = nlohmann::json;

TEST(ReplyReleaseTest, FreeingFromTheLeavesEmptiesEveryContainerAndLeavesOtherValues) {
  struct Case {
    const char* what;
    json value;
    json left;
  };
  // Both container cases end empty however deep they nest, including the empty object under
  // "none".
  const Case cases[] = {
      {"an object of objects and lists",
       {{"status", "success"},
        {"data", {{"id", "42"}, {"tags", {"coat", json::array({1, 2})}}, {"none", json::object()}}},
        {"count", 7}},
       json::object()},
      {"a list of objects", json::array({{{"a", 1}}, {{"b", {{"c", "d"}}}}}), json::array()},
      {"a text", "success", "success"},
      {"a number", 7, 7},
      {"null", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    json value = c.value;
    kit::freeFromLeaves(value);
    EXPECT_EQ(value, c.left) << c.what;
  }
}

TEST(ReplyReleaseTest, AReplyIsTakenApartOnlyByItsLastHolder) {
  const json reply = {{"status", "success"}, {"data", {{"id", "42"}, {"tags", {"coat"}}}}};
  auto made = std::make_shared<kit::JsonResult>(kit::JsonResult::success(reply));
  std::shared_ptr<const kit::JsonResult> handler = made;

  kit::releaseOwnReply(made);

  EXPECT_EQ(made, nullptr);
  ASSERT_NE(handler, nullptr);
  ASSERT_TRUE(handler->isSuccess());
  EXPECT_EQ(*handler->value(), reply) << "a handler that keeps the reply still reads all of it";

  auto alone = std::make_shared<kit::JsonResult>(kit::JsonResult::success(reply));
  // The weak pointer holds no reference, so expired() shows the reply itself was destroyed.
  std::weak_ptr<const kit::JsonResult> watched = alone;
  kit::releaseOwnReply(alone);
  EXPECT_EQ(alone, nullptr);
  EXPECT_TRUE(watched.expired()) << "a small reply is freed at once";
}

}  // namespace
