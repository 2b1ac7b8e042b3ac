#pragma once
// The lookbook ("folio") requests: one user's lookbooks (kept per user for the rest of the
// session), every lookbook, the item categories of the lookbook editor, and the changes: create,
// update, delete, add an item, favourite and review. Called by the lookbook screens, the
// add-to-lookbooks sheet, the swipe deck and the lookbook cells; sign-out empties the lists.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/AddRemoveStatus.hpp"
#include "src/api/ApiError.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/ReviewStatus.hpp"

namespace tavlin {

class FolioItemService {
 public:
  using FolioList = std::vector<std::shared_ptr<FolioItem>>;
  using CategoryList = std::vector<std::shared_ptr<FeaturedCategory>>;

  using FolioListCompletion = std::function<void(std::optional<ApiError> error,
                                                 std::optional<std::string> message,
                                                 bool success,
                                                 FolioList folios)>;
  // The second list is always empty.
  struct CategoriesResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    CategoryList categories{};
    CategoryList others{};

    bool operator==(const CategoriesResult&) const = default;
  };
  using CategoriesCompletion = std::function<void(CategoriesResult result)>;
  // The new lookbook's identifier when the service created it; otherwise none and a message.
  using CreateCompletion =
      std::function<void(std::optional<std::string> folioID, std::optional<std::string> message)>;
  using SuccessMessageCompletion =
      std::function<void(bool success, std::optional<std::string> message)>;
  using FavoriteCompletion =
      std::function<void(AddRemoveStatus status, std::optional<std::string> message)>;
  using ReviewCompletion = std::function<
      void(std::string message, bool success, std::int64_t dazzoCount, std::int64_t passCount)>;

  // Errors of getAllFolioList: no usable reply, and no reply within 50 seconds.
  static constexpr char kNoDataDomain[] = "com.tavlin.noData";
  static constexpr int kNoDataCode = -11;
  static constexpr char kTooLongDomain[] = "com.tavlin.tooLong";
  static constexpr int kTooLongCode = -55;
  static constexpr char kCreateFailureText[] =
      "Unable to create Lookbook at the moment, please try later.";

  // --- The lookbook lists kept per user ---

  // The last list received for each listed user, in reply order, holding the same lookbook
  // objects the callers received. Changed afterwards only by the cache operations below and the
  // update and delete replies. Emptied by clearUserCaches().
  static std::map<std::string, FolioList> cachedFolioItems;
  // Whether the last reply for each listed user could be read; true answers later calls from
  // cachedFolioItems.
  static std::map<std::string, bool> folioListIsLoaded;

  // Forgets every list, so that the next user on this device sees none of them; a list request
  // still in flight completes but stores nothing. Sign-out calls it.
  static void clearUserCaches();

  // --- Lists ---

  // The lookbooks of `profileUserID`. Once a reply for that user could be read, answered from
  // cachedFolioItems at once (success, no request, whatever the offset).
  static void getUserFolioList(const std::string& profileUserID,
                               const std::string& offset,
                               FolioListCompletion completion);
  // Every lookbook, from `offset` (the number the caller already holds). No cache.
  static void getAllFolioList(std::int64_t offset, FolioListCompletion completion);
  // The item categories offered when items are added to a lookbook.
  static void getClothItemCategories(CategoriesCompletion completion);

  // --- Recording changes the caller confirmed with the service ---

  // Appends a newly created lookbook (its identifier already set) to `userID`'s cached list and
  // posts NotificationName::didAddNewFolio with "kFolioItem". Nothing when that user has no list
  // or it already holds a lookbook with this identifier.
  static void cacheNewFolioItem(const std::shared_ptr<FolioItem>& folio, const std::string& userID);
  // Adds `item` to the first cached lookbook of `userID` with identifier `folioID` (when there is
  // one and it takes the item), then posts NotificationName::didAddClothItemToFolioItem with
  // "kClothItem" and "kFolioID" in every case.
  static void cacheClothItem(const std::shared_ptr<ClothItem>& item,
                             const std::string& folioID,
                             const std::string& userID);

  // --- Changes ---

  // Creates `folio` (its title and items) for `userID`. A refused or unreadable answer gives no
  // identifier and a message. An empty `userID` sends nothing and calls nothing. A `clientKey`
  // that is not empty goes as "client_key": the caller's name for this one lookbook, the same
  // each time it is sent, so the service stores it once when a reply was lost.
  static void createFolioItem(const std::shared_ptr<FolioItem>& folio,
                              const std::string& userID,
                              CreateCompletion completion,
                              const std::string& clientKey = {});
  // Saves the title and items of `folio`. On success the cached lookbook of `userID` with the
  // same identifier is replaced by `folio`. An empty `userID` sends nothing and calls nothing.
  static void updateFolioItem(const std::shared_ptr<FolioItem>& folio,
                              const std::string& userID,
                              SuccessMessageCompletion completion);
  // Deletes the lookbook; on success it leaves the cached list of the user who asked. Needs a
  // signed-in user, else nothing is sent and it completes at once with the time-out values.
  static void deleteFoilo(const std::string& folioID, SuccessMessageCompletion completion);
  // Adds an item to a lookbook on the service; the caller then records it with cacheClothItem.
  static void addClothItem(const std::string& itemID,
                           const std::string& folioID,
                           SuccessMessageCompletion completion);
  // Toggles the signed-in user's favourite mark; `failed` at once when nobody is signed in.
  static void favoriteFolioItem(const std::string& folioID, FavoriteCompletion completion);
  // The signed-in user's pass or dazzo; the caller stores the new counts. Needs a signed-in user
  // and a determined status, else nothing is sent: nothing is called for an undetermined status,
  // the time-out values come at once with nobody signed in. A failed transfer or an
  // unreadable answer completes with an empty message, false and 0, 0.
  static void review(const std::shared_ptr<FolioItem>& folio,
                     ReviewStatus status,
                     ReviewCompletion completion);
};

}  // namespace tavlin
