#pragma once
// What the home screen shows on its two pages (women's and men's), as the seven content requests
// deliver it, and whether enough has arrived to take the loading cover away. A plain class with no
// views: the screen stores each reply here and asks `isReadyForDisplay()` after every one.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/api/FeedCategorySlide.hpp"
#include "src/api/FeedPromoSlide.hpp"
#include "src/api/FeedText.hpp"
#include "src/model/CountryDesignerItem.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "src/model/VoteItem.hpp"

namespace tavlin {

class FeedContent {
 public:
  // Page 0 is the women's page, page 1 the men's.
  enum class Page { women = 0, men = 1 };

  // The replies that hold back the first display. The men's text is not among them: the pages
  // show as soon as these have answered, and a later men's text simply shows on the next reload.
  enum class Load {
    featured,
    country,
    textContent,
    promoSlides,
    categorySlides,
    voteItems,
    voteItems1,
  };
  static constexpr std::size_t kLoadCount = 7;

  // The marker entry that heads the designers-by-country section.
  static constexpr char kCountryHeaderText[] = "SHOP BRANDS AROUND THE WORLD";

  // Featured categories (women's page only): `data` for the category grid, `top` for the top
  // categories.
  void setFeaturedCategories(std::vector<std::shared_ptr<FeaturedCategory>> data,
                             std::vector<std::shared_ptr<FeaturedCategory>> top);
  // Countries with their designers. Any reply counts as answered, a failed or empty one too, so
  // the cover never waits for a country list that will not come; the section then stays empty.
  void setCountries(const std::vector<std::shared_ptr<CountryDesignerItem>>& countries);
  void setText(Page page, FeedText text);
  void setPromoSlides(std::vector<FeedPromoSlide> women, std::vector<FeedPromoSlide> men);
  void setCategorySlides(std::vector<FeedCategorySlide> women, std::vector<FeedCategorySlide> men);
  // Position 0 is the first vote carousel of each page, position 1 the second; other positions
  // are ignored.
  void setVoteItems(int position,
                    std::vector<std::shared_ptr<VoteItem>> women,
                    std::vector<std::shared_ptr<VoteItem>> men);

  // The featured categories could not be had (no answer, a failed transfer, a reply without
  // their lists): the pages would show only empty sections, so the screen says it could not
  // load them once every gating reply is in. The other replies carry no failure of their own.
  void setFeaturedCategoriesFailed() { featuredFailed_ = true; }
  bool hasFailed() const { return featuredFailed_; }

  bool isLoaded(Load load) const { return loaded_[static_cast<std::size_t>(load)]; }
  bool isReadyForDisplay() const;

  const std::vector<std::shared_ptr<FeaturedCategory>>& featuredCategories(Page page) const;
  const std::vector<std::shared_ptr<FeaturedCategory>>& topCategories(Page page) const;
  const std::vector<std::shared_ptr<CountryDesignerItem>>& countries() const { return countries_; }
  const FeedText& text(Page page) const { return texts_[index(page)]; }
  const std::vector<FeedPromoSlide>& promoSlides(Page page) const {
    return promoSlides_[index(page)];
  }
  const std::vector<FeedCategorySlide>& categorySlides(Page page) const {
    return categorySlides_[index(page)];
  }
  // The vote carousel at `position` (0 or 1) of a page; empty for other positions.
  const std::vector<std::shared_ptr<VoteItem>>& voteItems(Page page, int position) const;

  // Each page's sections, top to bottom.
  enum Section : int {
    designerTeaser = 0,  // under the header media
    firstVotes = 1,
    topChip = 2,
    topCategoryGrid = 3,
    votingChip = 4,
    secondVotes = 5,
    featuredChip = 6,
    featuredCategoryGrid = 7,
    countryList = 8,
  };
  static constexpr int kSectionCount = 9;
  // At most this many top categories show.
  static constexpr std::size_t kTopCategoryLimit = 4;
  // What the top and featured chips say when the service gave them no text.
  static constexpr char kDefaultChipText[] = "DESIGNER EDIT\nEmerging Designers to Know Now";

  // Items of a section on a page. The first vote carousel shows only with votes, the second one
  // always (its see-more card stays); the category grids are the women's page's only; the country
  // list shows its title row and one row per country once there is a country.
  int itemCount(Page page, int section) const;
  // A text chip's text (sections 2, 4 and 6): the title, a line break, the subtitle, leaving out
  // what is empty. Empty otherwise.
  std::string chipText(Page page, int section) const;

 private:
  static std::size_t index(Page page) { return static_cast<std::size_t>(page); }
  void markLoaded(Load load) { loaded_[static_cast<std::size_t>(load)] = true; }

  std::array<bool, kLoadCount> loaded_{};
  bool featuredFailed_ = false;
  std::vector<std::shared_ptr<FeaturedCategory>> featuredCategories_;
  std::vector<std::shared_ptr<FeaturedCategory>> topCategories_;
  std::vector<std::shared_ptr<CountryDesignerItem>> countries_;
  std::array<FeedText, 2> texts_;
  std::array<std::vector<FeedPromoSlide>, 2> promoSlides_;
  std::array<std::vector<FeedCategorySlide>, 2> categorySlides_;
  // [page][position]
  std::array<std::array<std::vector<std::shared_ptr<VoteItem>>, 2>, 2> voteItems_;
};

}  // namespace tavlin
