/*
 * Holds the home screen's content for each page and tracks which gating replies have arrived. Each
 * setter stores its reply and marks its Load slot, and isReadyForDisplay needs all seven slots
 * set. Readers return references into the members, or into shared empty lists for data a page
 * never gets. itemCount and chipText turn the stored data into section sizes and chip text.
 */
#include "src/discovery/FeedContent.hpp"

#include <algorithm>

namespace tavlin {

namespace {

// Shared empty lists that outlive every call, so the accessors can return references for the men's
// page and for out-of-range positions.
const std::vector<std::shared_ptr<FeaturedCategory>> kNoCategories;
const std::vector<std::shared_ptr<VoteItem>> kNoVoteItems;

}  // namespace

void FeedContent::setFeaturedCategories(std::vector<std::shared_ptr<FeaturedCategory>> data,
                                        std::vector<std::shared_ptr<FeaturedCategory>> top) {
  featuredCategories_ = std::move(data);
  topCategories_ = std::move(top);
  markLoaded(Load::featured);
}

void FeedContent::setCountries(const std::vector<std::shared_ptr<CountryDesignerItem>>& countries) {
  // Null entries are dropped, and new entries are appended to any stored by an earlier call.
  for (const auto& country : countries)
    if (country) countries_.push_back(country);
  markLoaded(Load::country);
}

void FeedContent::setText(Page page, FeedText text) {
  // Both pages' texts are stored, but only the women's text marks textContent.
  texts_[index(page)] = std::move(text);
  if (page == Page::women) markLoaded(Load::textContent);
}

void FeedContent::setPromoSlides(std::vector<FeedPromoSlide> women,
                                 std::vector<FeedPromoSlide> men) {
  promoSlides_[index(Page::women)] = std::move(women);
  promoSlides_[index(Page::men)] = std::move(men);
  markLoaded(Load::promoSlides);
}

void FeedContent::setCategorySlides(std::vector<FeedCategorySlide> women,
                                    std::vector<FeedCategorySlide> men) {
  categorySlides_[index(Page::women)] = std::move(women);
  categorySlides_[index(Page::men)] = std::move(men);
  markLoaded(Load::categorySlides);
}

void FeedContent::setVoteItems(int position,
                               std::vector<std::shared_ptr<VoteItem>> women,
                               std::vector<std::shared_ptr<VoteItem>> men) {
  // Any other position stores nothing and marks nothing loaded.
  if (position != 0 && position != 1) return;
  const auto slot = static_cast<std::size_t>(position);
  voteItems_[index(Page::women)][slot] = std::move(women);
  voteItems_[index(Page::men)][slot] = std::move(men);
  markLoaded(position == 0 ? Load::voteItems : Load::voteItems1);
}

bool FeedContent::isReadyForDisplay() const {
  // True only when all seven slots are set; the failure flag plays no part.
  return std::all_of(loaded_.begin(), loaded_.end(), [](bool loaded) { return loaded; });
}

const std::vector<std::shared_ptr<FeaturedCategory>>& FeedContent::featuredCategories(
    Page page) const {
  return page == Page::women ? featuredCategories_ : kNoCategories;
}

const std::vector<std::shared_ptr<FeaturedCategory>>& FeedContent::topCategories(Page page) const {
  return page == Page::women ? topCategories_ : kNoCategories;
}

const std::vector<std::shared_ptr<VoteItem>>& FeedContent::voteItems(Page page,
                                                                     int position) const {
  if (position != 0 && position != 1) return kNoVoteItems;
  return voteItems_[index(page)][static_cast<std::size_t>(position)];
}

int FeedContent::itemCount(Page page, int section) const {
  const bool women = page == Page::women;
  switch (section) {
    case designerTeaser:
    case topChip:
    case votingChip:
    case secondVotes:
    case featuredChip:
      return 1;
    case firstVotes:
      // The whole carousel is one item, so a page with votes gives 1 and a page without gives 0.
      return voteItems(page, 0).empty() ? 0 : 1;
    case topCategoryGrid:
      // Six top categories show 4 and two show 2; the men's page shows 0.
      return women ? static_cast<int>(std::min(topCategories_.size(), kTopCategoryLimit)) : 0;
    case featuredCategoryGrid:
      return women ? static_cast<int>(featuredCategories_.size()) : 0;
    case countryList:
      // One extra item for the title row, so three countries give 4 items.
      return countries_.empty() ? 0 : static_cast<int>(countries_.size()) + 1;
    default:
      return 0;
  }
}

std::string FeedContent::chipText(Page page, int section) const {
  const auto& texts = text(page);
  // A title A with subtitle B gives A, a line break, then B. A with no subtitle gives just A, and
  // an empty title with B gives just B.
  const auto compose = [](const std::string& title, const std::string& subtitle) {
    std::string text = title;
    if (!subtitle.empty()) {
      if (!text.empty()) text += '\n';
      text += subtitle;
    }
    return text;
  };
  switch (section) {
    case topChip: {
      auto chip = compose(texts.singleTopImageTitle, texts.singleTopImageSubtitle);
      return chip.empty() ? kDefaultChipText : chip;
    }
    case votingChip:
      // The voting chip has no default text, so it can come back empty.
      return compose(texts.votingTitle, texts.votingSubtitle);
    case featuredChip: {
      auto chip = compose(texts.singleImageTitle, texts.singleImageSubtitle);
      return chip.empty() ? kDefaultChipText : chip;
    }
    default:
      return {};
  }
}

}  // namespace tavlin
