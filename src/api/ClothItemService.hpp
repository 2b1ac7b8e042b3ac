#pragma once
// The service requests about clothing items: an item's detail, the shop-now event, the favourite
// toggle, the review a swipe sends, the vote review of the home screen's vote cards, and the
// favourite, dazzoed and keyword item lists. Called by the item screens, the swipe deck, the vote
// carousels, the profile, favourites and lookbook screens and the search screens.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "src/api/AddRemoveStatus.hpp"
#include "src/api/ApiError.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ReviewStatus.hpp"
#include "src/model/VoteItem.hpp"

namespace tavlin {

class ClothItemService {
 public:
  // The item lists (here and in FeaturedService): error (never set by these requests), message
  // (the time-out text), success, title (only the see-more list of a vote carousel has one) and
  // the items in reply order.
  struct ItemListResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    std::optional<std::string> title{};
    std::vector<std::shared_ptr<ClothItem>> items{};

    bool operator==(const ItemListResult&) const = default;
  };
  using ItemListCompletion = std::function<void(ItemListResult result)>;
  // The review reply of an item, vote or post review.
  using ReviewCompletion = std::function<
      void(std::string message, bool success, std::int64_t dazzoCount, std::int64_t passCount)>;
  using ItemInfoCompletion = std::function<void(std::optional<ApiError> error,
                                                std::optional<std::string> message,
                                                bool success,
                                                std::shared_ptr<ClothItem> item)>;
  using ShopNowCompletion = std::function<void(bool success)>;
  using FavoriteCompletion =
      std::function<void(AddRemoveStatus status, std::optional<std::string> message)>;

  // Refreshes `clothItem` in place from the reply (keeping its identifier) or, without one, makes
  // the item from the reply. Sends `itemID`, or the item's `id` when no identifier is given; with
  // neither nothing is sent and nothing called. Success with the item, else the failure text.
  static void getItemInfoWithID(std::optional<std::string> itemID,
                                std::shared_ptr<ClothItem> clothItem,
                                ItemInfoCompletion completion);

  // Counts a tap on an item's shop link. True when the service accepted it.
  static void logShopNowEvent(const std::string& itemID, ShopNowCompletion completion);

  // Marks or unmarks the item as a favourite of the signed-in user; `failed` at once when nobody
  // is signed in. The caller sets the item's `isFavorited` from the code.
  static void favoriteClothItem(const std::string& itemID, FavoriteCompletion completion);

  // A swipe's pass or dazzo. Needs a determined status, else nothing is sent and nothing called;
  // with nobody signed in nothing is sent and it completes at once with the time-out values.
  // Does not change the item: the deck stores the status and the counts.
  static void review(const std::shared_ptr<ClothItem>& item,
                     ReviewStatus status,
                     bool isFeatured,
                     ReviewCompletion completion);

  // A vote on a vote card. At most one request per vote identifier is in flight: a vote whose
  // identifier is in pendingVoteIDs() is dropped silently. Posts
  // NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus with "kVoteID" when the vote
  // is sent. Needs a signed-in user and a determined status.
  static void review(const std::shared_ptr<VoteItem>& item,
                     ReviewStatus status,
                     ReviewCompletion completion);

  // The vote identifiers whose request is sent and neither answered nor timed out. The home
  // screen reads it to ignore taps on a vote card whose vote is travelling. Main queue only.
  static const std::set<std::string>& pendingVoteIDs();

  // The favourite items of the user `userID`.
  static void getFavoritedItemList(const std::string& userID, ItemListCompletion completion);
  // The items the user `profileUserID` has dazzoed.
  static void getDazzoedItemList(const std::string& profileUserID, ItemListCompletion completion);
  // The items found by `keyword` (also an empty one); success only for the status "success".
  static void getItemListByKeyword(const std::string& keyword, ItemListCompletion completion);
};

}  // namespace tavlin
