#include "platform/desktop/PresentedBoxes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using kit::PresentedBoxes;

constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr int kBytes = 4;
constexpr int kPitch = kWidth * kBytes;

// A window of one byte value; boxes of 4 x 4 pixels at the left, of `frame`.
std::vector<unsigned char> windowOf(unsigned char value) {
  return std::vector<unsigned char>(static_cast<std::size_t>(kPitch) * kHeight, value);
}

PresentedBoxes::Key boxOf(std::uint64_t frame) {
  return {frame, kWidth, kHeight, 2, 3, 4, 4};
}

constexpr std::size_t kBoxBytes = 4 * 4 * kBytes;

// A box comes back where it was, and only its pixels; past the budget the least recently used
// boxes go, and one over the budget is never kept.
TEST(PresentedBoxesTest, KeepsBoxesWithinItsBudgetLeastRecentlyUsedFirstOut) {
  PresentedBoxes boxes(2 * kBoxBytes);
  boxes.keep(boxOf(1), windowOf(1).data(), kPitch, kBytes);
  boxes.keep(boxOf(2), windowOf(2).data(), kPitch, kBytes);
  auto window = windowOf(0);
  ASSERT_TRUE(boxes.restore(boxOf(1), window.data(), kPitch, kBytes));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kPitch; ++x)
      EXPECT_EQ(window[static_cast<std::size_t>(y * kPitch + x)],
                y >= 3 && y < 7 && x >= 2 * kBytes && x < 6 * kBytes ? 1 : 0)
          << x << ", " << y;
  boxes.keep(boxOf(3), windowOf(3).data(), kPitch, kBytes);
  EXPECT_TRUE(boxes.restore(boxOf(1), window.data(), kPitch, kBytes)) << "used last, kept";
  EXPECT_FALSE(boxes.restore(boxOf(2), window.data(), kPitch, kBytes)) << "least recently used";
  EXPECT_TRUE(boxes.restore(boxOf(3), window.data(), kPitch, kBytes));
  EXPECT_EQ(boxes.heldBytes(), 2 * kBoxBytes);
  // Of another window size, the same frame's box is another.
  PresentedBoxes::Key wider = boxOf(3);
  wider.windowWidth += 1;
  EXPECT_FALSE(boxes.restore(wider, window.data(), kPitch, kBytes));

  PresentedBoxes small(kBoxBytes - 1);
  small.keep(boxOf(1), windowOf(1).data(), kPitch, kBytes);
  EXPECT_FALSE(small.restore(boxOf(1), window.data(), kPitch, kBytes));
  EXPECT_EQ(small.heldBytes(), 0u);
}

}  // namespace
