#pragma once
// Requests about designers: the designer lists (by gender, page by page or every page in one
// call; by keyword; a user's favourites; grouped by country), one designer's profile, the
// favourite toggle and the items of a collection. Called by the shared cache's loaders and the
// shop, discovery, search, favourites and home screens; every request follows ApiRequest.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/AddRemoveStatus.hpp"
#include "src/api/ApiError.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/CountryDesignerItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/DesignerListType.hpp"

namespace tavlin {

class DesignerService {
 public:
  using DesignerList = std::vector<std::shared_ptr<Designer>>;
  // The lists by gender, by keyword and the favourites: no error ever, a message (the time-out
  // text), a success flag and the designers in reply order.
  using DesignerListCompletion = std::function<void(std::optional<ApiError> error,
                                                    std::optional<std::string> message,
                                                    bool success,
                                                    DesignerList designers)>;
  using CountryDesignerListCompletion =
      std::function<void(std::vector<std::shared_ptr<CountryDesignerItem>> countries,
                         bool success)>;
  using DesignerProfileCompletion = std::function<void(std::optional<ApiError> error,
                                                       std::optional<std::string> message,
                                                       bool success,
                                                       std::shared_ptr<Designer> designer)>;
  struct CollectionItemsResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    std::vector<std::shared_ptr<ClothItem>> items{};
    std::vector<std::shared_ptr<ClothItemCategory>> categories{};
    std::int64_t totalItemCount = 0;

    bool operator==(const CollectionItemsResult&) const = default;
  };
  using CollectionItemsCompletion = std::function<void(CollectionItemsResult result)>;

  // The two endpoints that list a collection's (or a designer's) items. Callers choose one; the
  // address is always the service's own.
  enum class CollectionItemsEndpoint { itemsByCollection, itemsByCollectionList };

  // The most pages one load of every page asks for: kMaxLoadAllPages unless lowered (tests and
  // tools); kit::resetAll() restores it.
  static constexpr int kMaxLoadAllPages = 1000;
  static int loadAllPageLimit;

  static constexpr char kDesignerProfileFailureText[] =
      "Failed to get user profile at the moment, please try later";

  // POST "/apis/getDesignersList" with `offset` (a number), `category_id` and `designer_type`
  // ("Men", "Women" or "Both"). The flag is always false: callers read the list. With
  // `shouldLoadAll` the following pages are requested one after the other, with the same
  // category, until a page is empty or brings no designer the earlier pages did not, its next
  // offset does not move forward, loadAllPageLimit pages have come, or a page times out; the
  // completion then receives the designers of every page once, in page order.
  static void getDesignerList(DesignerListType listType,
                              std::int64_t offset,
                              bool shouldLoadAll,
                              const std::string& categoryId,
                              DesignerListCompletion completion);
  // POST "/apis/getDesignersListByKeyword" with `keyword`; the flag is the exact status test.
  static void getDesignerListByKeyword(const std::string& keyword,
                                       DesignerListCompletion completion);
  // POST "/apis/getFavoriteDesigners" with `user_id` = `userID`, whoever is signed in. The flag
  // is false when no reply object came, for a refusal, and on time-out.
  static void getFavoritedDesignerList(const std::string& userID,
                                       DesignerListCompletion completion);
  // POST "/apis/countryDesigners". A lost connection or a reply that is not an object fails
  // (an empty list and false); an object without a readable list is an empty success.
  static void getCountryDesignerList(CountryDesignerListCompletion completion);

  // POST "/apis/getDesignerInfo" with `designer_id` when given, else `username` when given. A
  // designer read from the reply's `data` replaces the shared cache's copy, stamped with the
  // load time. With neither, nothing is sent and the completion runs at once without a designer.
  static void getDesignerProfileWith(const std::optional<std::string>& designerID,
                                     const std::optional<std::string>& username,
                                     DesignerProfileCompletion completion);
  // POST "/apis/addRemoveFavoriteDesigner" for the signed-in user; nothing with nobody signed
  // in. The result is logged, and handed to `completion` when one is given.
  static void favoriteDesigner(const std::string& designerID, AddRemoveCompletion completion = {});
  // One page of a collection's items, or of a designer's when `collectionID` is empty, with
  // their categories and the total. `offset` is sent as a number; an empty category or designer
  // identifier is left out.
  static void getCollectionItems(CollectionItemsEndpoint endpoint,
                                 const std::optional<std::string>& designerID,
                                 const std::string& collectionID,
                                 const std::optional<std::string>& filteredBy,
                                 std::int64_t offset,
                                 CollectionItemsCompletion completion);
};

}  // namespace tavlin
