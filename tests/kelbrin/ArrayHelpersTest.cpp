/*
 * Checks two vector helpers from kelbrin. insertionIndexOf gives the position at which a value can
 * go in a list already ordered by a "before" comparator, placed after any equal values. The test
 * compares repeated insertion at that position against std::stable_sort. rearrange moves one
 * element to a new index and returns true only when the vector changed.
 */
#include "kelbrin/ArrayHelpers.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using kelbrin::insertionIndexOf;
using kelbrin::rearrange;

TEST(ArrayHelpersTest, InsertionIndexKeepsTheArraySortedAndEqualsInArrivalOrder) {
  const auto before = [](int a, int b) { return a < b; };
  const std::vector<int> sorted{1, 3, 3, 3, 7};
  EXPECT_EQ(insertionIndexOf(std::vector<int>{}, 5, before), 0u);
  EXPECT_EQ(insertionIndexOf(sorted, 0, before), 0u);
  EXPECT_EQ(insertionIndexOf(sorted, 2, before), 1u);
  EXPECT_EQ(insertionIndexOf(sorted, 3, before), 4u);  // after the equal ones
  EXPECT_EQ(insertionIndexOf(sorted, 9, before), 5u);

  // Inserting one by one at the index builds the same list as a stable sort, for any comparator.
  struct Entry {
    int rank;
    int arrival;
  };
  const auto higherRankFirst = [](const Entry& a, const Entry& b) { return a.rank > b.rank; };
  std::mt19937 random(7);
  std::vector<Entry> built, all;
  for (int i = 0; i < 500; ++i) {
    // Ranks fall in 0 to 19 across 500 entries, so many ranks repeat, and arrival order is the
    // only thing that tells equal-ranked entries apart.
    const Entry entry{static_cast<int>(random() % 20), i};
    all.push_back(entry);
    // Equal-ranked entries stay in arrival order only because each new entry lands after the ones
    // already built with its rank.
    built.insert(built.begin() + insertionIndexOf(built, entry, higherRankFirst), entry);
  }
  std::stable_sort(all.begin(), all.end(), higherRankFirst);
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(built[i].arrival, all[i].arrival) << "at " << i;
  }
}

TEST(ArrayHelpersTest, RearrangeMovesOneElementAndIgnoresIndicesOutsideTheArray) {
  struct Case {
    std::size_t from, to;
    std::string expected;
    bool moved;
  };
  // The "to" index is the element's final position: {0, 2} takes 'a' out to leave "bcd", then puts
  // it at index 2, giving "bcad". An index equal to or past the size on either side, or a move
  // onto the same index, leaves the letters unchanged and returns false.
  const std::vector<Case> cases{
      {0, 2, "bcad", true},  {3, 0, "dabc", true},         {1, 3, "acdb", true},
      {2, 1, "acbd", true},  {1, 1, "abcd", false},        {4, 0, "abcd", false},
      {0, 4, "abcd", false}, {SIZE_MAX, 0, "abcd", false},
  };
  for (const auto& c : cases) {
    std::vector<char> letters{'a', 'b', 'c', 'd'};
    EXPECT_EQ(rearrange(letters, c.from, c.to), c.moved) << c.from << " to " << c.to;
    EXPECT_EQ(std::string(letters.begin(), letters.end()), c.expected) << c.from << " to " << c.to;
  }
  std::vector<int> empty;
  EXPECT_FALSE(rearrange(empty, 0, 0));
}

}  // namespace
