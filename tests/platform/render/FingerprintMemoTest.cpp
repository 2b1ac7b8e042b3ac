// The fingerprints found in a frame are found again, through the table's growth, until the memo
// is cleared; a subtree found to have none is told from one not looked at.

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/FingerprintMemo.hpp"

namespace {

TEST(FingerprintMemoTest, WhatWasFoundIsFoundAgainUntilCleared) {
  // Stand-ins for views: only their addresses are used.
  std::vector<char> views(1000);
  const auto view = [&](std::size_t i) { return reinterpret_cast<const kit::View*>(&views[i]); };
  kit::FingerprintMemo memo;
  EXPECT_EQ(memo.find(view(0)), nullptr);
  for (std::size_t i = 0; i < views.size(); ++i) {
    memo.insert(view(i), i % 7 == 0 ? std::nullopt : std::optional<std::uint64_t>(i * 31));
  }
  memo.insert(view(1), 5);  // found again: the latest stands
  for (std::size_t i = 0; i < views.size(); ++i) {
    const auto* found = memo.find(view(i));
    ASSERT_NE(found, nullptr) << i;
    if (i % 7 == 0)
      EXPECT_FALSE(found->has_value()) << i;
    else
      EXPECT_EQ(*found, i == 1 ? 5 : i * 31) << i;
  }
  memo.clear();
  for (std::size_t i = 0; i < views.size(); ++i)
    EXPECT_EQ(memo.find(view(i)), nullptr) << i;
  memo.insert(view(3), 9);
  ASSERT_NE(memo.find(view(3)), nullptr);
  EXPECT_EQ(*memo.find(view(3)), 9u);
}

}  // namespace
