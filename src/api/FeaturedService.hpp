#pragma once
// The service requests of the featured home screen: its header media, featured categories,
// section texts, promo and category slides, the item lists that its categories, tags and vote
// carousels open, and the two vote carousels. Called by the home screen, the item-collection
// screen, the lookbook editor's item picker and the category and search screens.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/FeaturedHeaderMediaType.hpp"
#include "src/api/FeedCategorySlide.hpp"
#include "src/api/FeedPromoSlide.hpp"
#include "src/api/FeedText.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "src/model/FeaturedHeaderInfo.hpp"
#include "src/model/VoteItem.hpp"

namespace tavlin {

class FeaturedService {
 public:
  // Which variant of an endpoint: the plain one, or the one for the women's or the men's tab.
  enum class CategoryType { generic, women, men };

  // The item lists a caller may ask getItemsByCategoryID for: the items of a featured category,
  // of an item category, or of a gender item category.
  enum class ItemListEndpoint { featuredItems, itemsByCategory, itemsByMenWomenCategory };

  // Slides (a slide show), the video and its thumbnail (a video), and what was found. `success`
  // is false when nothing usable came (no answer in time, a failed transfer, a reply without its
  // "response" object); the other values are then absent and the type `none`.
  struct HeaderMediaResult {
    std::optional<std::vector<FeaturedHeaderInfo>> slides{};
    std::optional<std::string> videoURL{};
    std::optional<std::string> videoThumbURL{};
    FeaturedHeaderMediaType type = FeaturedHeaderMediaType::none;
    bool success = false;

    bool operator==(const HeaderMediaResult&) const = default;
  };
  using HeaderMediaCompletion = std::function<void(HeaderMediaResult result)>;
  struct CategoriesResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    std::vector<std::shared_ptr<FeaturedCategory>> data{};
    std::vector<std::shared_ptr<FeaturedCategory>> top{};

    bool operator==(const CategoriesResult&) const = default;
  };
  using CategoriesCompletion = std::function<void(CategoriesResult result)>;
  using TextContentCompletion = std::function<void(FeedText text)>;
  using PromoSlidesCompletion =
      std::function<void(std::vector<FeedPromoSlide> women, std::vector<FeedPromoSlide> men)>;
  using CategorySlidesCompletion =
      std::function<void(std::vector<FeedCategorySlide> women, std::vector<FeedCategorySlide> men)>;
  using ItemListResult = ClothItemService::ItemListResult;
  using ItemListCompletion = ClothItemService::ItemListCompletion;
  using VoteItemsCompletion = std::function<void(std::vector<std::shared_ptr<VoteItem>> women,
                                                 std::vector<std::shared_ptr<VoteItem>> men)>;

  static void fetchHeaderMediasOfType(CategoryType type, HeaderMediaCompletion completion);
  // Success when the reply held a "data" or a "top" list.
  static void fetchCategoriesOfType(CategoryType type, CategoriesCompletion completion);
  // The section texts for the tab `type` ("Women", "Men"); all empty when none could be read.
  static void getTextContent(const std::string& type, TextContentCompletion completion);
  // Both tabs' promo slides at once, the women's first.
  static void getPromoSlides(PromoSlidesCompletion completion);
  // Both tabs' category slides at once, the women's first.
  static void getCategorySlides(CategorySlidesCompletion completion);

  // `offset` is the number of items the caller already holds.
  static void getItemsByCategoryID(const std::string& categoryID,
                                   int offset,
                                   ItemListEndpoint api,
                                   ItemListCompletion completion);
  static void getTagItemList(const std::string& tagID, int offset, ItemListCompletion completion);
  // The see-more list of a vote carousel, with the list's title.
  static void getMoreVoteItems(const std::string& gender,
                               int position,
                               int offset,
                               ItemListCompletion completion);
  // The women's and the men's vote carousel at `position`; both empty at once when nobody is
  // signed in.
  static void getVoteItems(int position, VoteItemsCompletion completion);
};

}  // namespace tavlin
