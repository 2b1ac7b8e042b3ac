/*
 * Checks FeedContent on its own, without a screen: which seven replies gate the first display, how
 * each setter files its data under the women's or men's page, how many items each section reports,
 * and how chips build their text. Every setter is called directly. Each case starts from a fresh
 * FeedContent and feeds it only the replies it needs.
 */
#include "src/discovery/FeedContent.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlin {
namespace {

using Page = FeedContent::Page;
using Load = FeedContent::Load;

// Builds vote items that differ only by id, enough for tests that check which page or carousel an
// item lands on.
std::vector<std::shared_ptr<VoteItem>> votes(std::vector<std::string> ids) {
  std::vector<std::shared_ptr<VoteItem>> items;
  for (auto& id : ids) items.push_back(std::make_shared<VoteItem>(id, "Dress", 120, "$"));
  return items;
}

// Each gated reply, answered the way a failed or signed-out request answers: empty.
const std::vector<std::pair<Load, std::function<void(FeedContent&)>>>& gatedReplies() {
  // Each entry pairs a load flag with the setter that marks it loaded. The function-local static
  // is built once and shared by every test that reads it.
  static const std::vector<std::pair<Load, std::function<void(FeedContent&)>>> replies = {
      {Load::featured, [](FeedContent& c) { c.setFeaturedCategories({}, {}); }},
      {Load::country, [](FeedContent& c) { c.setCountries({}); }},
      {Load::textContent, [](FeedContent& c) { c.setText(Page::women, {}); }},
      {Load::promoSlides, [](FeedContent& c) { c.setPromoSlides({}, {}); }},
      {Load::categorySlides, [](FeedContent& c) { c.setCategorySlides({}, {}); }},
      {Load::voteItems, [](FeedContent& c) { c.setVoteItems(0, {}, {}); }},
      {Load::voteItems1, [](FeedContent& c) { c.setVoteItems(1, {}, {}); }},
  };
  return replies;
}

TEST(FeedContentTest, TheFirstDisplayWaitsForEveryGatedReplyEvenEmptyOnes) {
  // Whichever reply comes last, the pages stay covered until it does.
  for (std::size_t last = 0; last < gatedReplies().size(); ++last) {
    // Each round uses fresh content. Every reply but one goes in, and the cover must hold with
    // that one load still unloaded. Then the missing reply alone makes the content ready.
    FeedContent content;
    for (std::size_t i = 0; i < gatedReplies().size(); ++i)
      if (i != last) gatedReplies()[i].second(content);
    EXPECT_FALSE(content.isReadyForDisplay()) << "missing reply " << last;
    EXPECT_FALSE(content.isLoaded(gatedReplies()[last].first));
    gatedReplies()[last].second(content);
    EXPECT_TRUE(content.isReadyForDisplay()) << "last reply " << last;
  }
}

// Only the women's text is the gated textContent load. The men's text, sent alongside the other
// six replies, leaves the display waiting, and the two texts are kept apart.
TEST(FeedContentTest, TheMensTextNeitherGatesNorTriggersTheDisplay) {
  FeedContent content;
  for (std::size_t i = 0; i < gatedReplies().size(); ++i)
    if (gatedReplies()[i].first != Load::textContent) gatedReplies()[i].second(content);
  FeedText men;
  men.userTitle = "For him";
  content.setText(Page::men, men);
  EXPECT_FALSE(content.isReadyForDisplay());
  FeedText women;
  women.userTitle = "For her";
  content.setText(Page::women, women);
  EXPECT_TRUE(content.isReadyForDisplay());
  EXPECT_EQ(content.text(Page::men).userTitle, "For him");
  EXPECT_EQ(content.text(Page::women).userTitle, "For her");
}

TEST(FeedContentTest, AFailedOrEmptyCountryReplyReleasesTheCoverAndLeavesTheSectionEmpty) {
  FeedContent content;
  content.setCountries({});
  EXPECT_TRUE(content.isLoaded(Load::country));
  EXPECT_TRUE(content.countries().empty());
  // The null entry is dropped rather than kept, so only Italy is counted.
  content.setCountries({std::make_shared<CountryDesignerItem>("Italy"), nullptr});
  ASSERT_EQ(content.countries().size(), 1u);
  EXPECT_EQ(content.countries()[0]->countryName, "Italy");
}

TEST(FeedContentTest, RepliesLandOnTheirPages) {
  FeedContent content;
  auto category = std::make_shared<FeaturedCategory>("c-1");
  content.setFeaturedCategories({category}, {category, category});
  content.setVoteItems(0, votes({"w0"}), votes({"m0", "m1"}));
  content.setVoteItems(1, votes({"w1"}), {});
  // Carousel index 2 is past the two carousels, so the call is ignored and both pages read empty
  // there.
  content.setVoteItems(2, votes({"x"}), votes({"y"}));  // no such carousel

  // Featured categories belong to the women's page only.
  EXPECT_EQ(content.featuredCategories(Page::women).size(), 1u);
  EXPECT_EQ(content.topCategories(Page::women).size(), 2u);
  EXPECT_TRUE(content.featuredCategories(Page::men).empty());
  EXPECT_TRUE(content.topCategories(Page::men).empty());

  EXPECT_EQ(content.voteItems(Page::women, 0)[0]->id, "w0");
  EXPECT_EQ(content.voteItems(Page::men, 0).size(), 2u);
  EXPECT_EQ(content.voteItems(Page::women, 1)[0]->id, "w1");
  EXPECT_TRUE(content.voteItems(Page::men, 1).empty());
  EXPECT_TRUE(content.voteItems(Page::women, 2).empty());
}

TEST(FeedContentTest, SectionsCountWhatThePageHas) {
  FeedContent content;
  const auto counts = [&](Page page) {
    std::vector<int> items;
    // Asks for every section from 0 to kSectionCount - 1. The last check below shows that an index
    // of kSectionCount itself reads 0.
    for (int section = 0; section < FeedContent::kSectionCount; ++section)
      items.push_back(content.itemCount(page, section));
    return items;
  };
  // Nothing loaded: no first vote carousel, no grids, no country list; the second carousel stays.
  EXPECT_EQ(counts(Page::women), (std::vector<int>{1, 0, 1, 0, 1, 1, 1, 0, 0}));

  std::vector<std::shared_ptr<FeaturedCategory>> six;
  for (int i = 0; i < 6; ++i) six.push_back(std::make_shared<FeaturedCategory>(std::to_string(i)));
  content.setFeaturedCategories({six.begin(), six.begin() + 3}, six);
  content.setVoteItems(0, votes({"w0"}), {});
  content.setCountries({std::make_shared<CountryDesignerItem>("Italy"),
                        std::make_shared<CountryDesignerItem>("Japan")});
  // Sections 3 and 7 stay 0 on the men's page because featured categories are women's only.
  // Section 1 stays 0 there because no men's votes were set. The last section reads 3 on both
  // pages, so the countries serve both.
  EXPECT_EQ(counts(Page::women), (std::vector<int>{1, 1, 1, 4, 1, 1, 1, 3, 3}));
  EXPECT_EQ(counts(Page::men), (std::vector<int>{1, 0, 1, 0, 1, 1, 1, 0, 3}));
  EXPECT_EQ(content.itemCount(Page::women, FeedContent::kSectionCount), 0);
}

TEST(FeedContentTest, ChipsJoinTitleAndSubtitleAndFallBackWhereTheyHaveADefault) {
  struct Case {
    std::string title, subtitle;
    std::string top, voting;
  };
  // The top chips fall back to kDefaultChipText only when title and subtitle are both empty. The
  // voting chip has no fallback and reads "". A title and a subtitle join with a newline, as in
  // "Vote\nPick one".
  const std::string fallback = FeedContent::kDefaultChipText;
  for (const auto& c : std::vector<Case>{{"", "", fallback, ""},
                                         {"Vote", "", "Vote", "Vote"},
                                         {"", "Pick one", "Pick one", "Pick one"},
                                         {"Vote", "Pick one", "Vote\nPick one", "Vote\nPick one"}}) {
    FeedContent content;
    FeedText text;
    // The same title and subtitle go to all three chip sources, so the cases differ only in which
    // chips fall back.
    text.singleTopImageTitle = text.votingTitle = text.singleImageTitle = c.title;
    text.singleTopImageSubtitle = text.votingSubtitle = text.singleImageSubtitle = c.subtitle;
    content.setText(Page::men, text);
    EXPECT_EQ(content.chipText(Page::men, FeedContent::topChip), c.top) << c.title << c.subtitle;
    EXPECT_EQ(content.chipText(Page::men, FeedContent::featuredChip), c.top);
    EXPECT_EQ(content.chipText(Page::men, FeedContent::votingChip), c.voting);
  }
  // The country list has no default chip text: it reads "" with nothing loaded.
  EXPECT_EQ(FeedContent().chipText(Page::women, FeedContent::countryList), "");
}

}  // namespace
}  // namespace tavlin
