/*
 * Sends the clothing-item requests through ApiRequest::send, each with its completion wrapped by
 * once and given a reply handler and a time-out handler. The three list requests share
 * sendItemList, which differs per list only in path, parameters, user gate, label and how success
 * is judged. Both review overloads first pass mayReview, which checks for a signed-in user and a
 * determined status. The vote review also keeps a shared set of vote identifiers in flight. An
 * identifier enters the set before its announcement and its request go out. It leaves on the
 * reply, on the time-out, on a failed send, or when a reset or session end clears the set.
 */
#include "src/api/ClothItemService.hpp"

#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/api/ReviewReply.hpp"
#include "src/api/TimeoutText.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;

// Log tag shared by the item-info traces and both review traces.
constexpr char kItemInfoLog[] = "item-info-log";
constexpr char kNoUserReviewWarning[] = "user id is nil, skip reviewing item...";
constexpr char kUndeterminedReviewWarning[] =
    "review status is undetermined, skip reviewing item...";
// Given on a missing envelope, a refusal or a reply that yields no item; the time-out uses
// TimeoutText instead.
constexpr char kItemInfoFailureText[] =
    "Failed to get user profile at the moment, please try later";

// Built on first call, so the registrations below and every caller reach the same set whatever the
// order of static initialisation; holds the vote identifiers whose request is out.
std::set<std::string>& votesInFlight() {
  static std::set<std::string> ids;
  return ids;
}

// Clears the set whenever the kit's reset hooks run; the flag only records the registration.
const bool gVotesInFlightReset = kit::registerReset([] { votesInFlight().clear(); });
// The answers of votes in flight are dropped when their session ends; their identifiers must
// not stay blocked for the next user.
const bool gVotesInFlightSessionEnd = registerSessionEnd([] { votesInFlight().clear(); });

// Sends the enumerator's underlying number as text, so a status whose value is 2 goes out as "2".
std::string statusText(ReviewStatus status) {
  return std::to_string(static_cast<int>(status));
}

// Spreads a ReviewReply into the four completion arguments in the order the completion type
// declares.
void complete(const OnceFor<ClothItemService::ReviewCompletion>& done, const ReviewReply& reply) {
  done(reply.message, reply.success, reply.dazzoCount, reply.passCount);
}

// Whether a review may be sent; warns under `label` when it may not. With nobody to review for,
// the deck hears it at once, as on a time-out.
bool mayReview(ReviewStatus status,
               const std::string& label,
               const OnceFor<ClothItemService::ReviewCompletion>& done) {
  // With nobody signed in, the completion hears the time-out values at once, so the deck is not
  // left waiting.
  if (!currentUser) {
    kelbrin::Log::log(kNoUserReviewWarning, Level::warning, label);
    complete(done, ReviewReply::timedOut());
    return false;
  }
  // An undetermined status is dropped without calling the completion, unlike the missing-user case
  // above.
  if (status == ReviewStatus::undetermined) {
    kelbrin::Log::log(kUndeterminedReviewWarning, Level::warning, label);
    return false;
  }
  return true;
}

// The items of a reply whose "data" is a list of objects; none when it is not.
std::optional<std::vector<std::shared_ptr<ClothItem>>> itemsOf(const ApiReply& reply) {
  // No envelope, or a "data" that is not a list of objects, gives none; the caller turns that into
  // an empty list.
  const auto* envelope = reply.envelope();
  const auto* list = envelope ? objectListField(*envelope, "data") : nullptr;
  if (!list)
    return std::nullopt;
  std::vector<std::shared_ptr<ClothItem>> items;
  for (const auto& entry : *list) {
    // Entries that ClothItem::parse rejects are skipped, so the result can be shorter than the
    // reply's list.
    if (auto item = ClothItem::parse(entry))
      items.push_back(std::move(item));
  }
  return items;
}

// Shared by the three list requests; exactStatus picks whether success comes from the status test
// or from finding the list, and every list's time-out reports the "get feature categories" text.
void sendItemList(std::string path,
                  Parameters parameters,
                  UserGate gate,
                  std::string label,
                  bool exactStatus,
                  ClothItemService::ItemListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = gate,
       .label = std::move(label)},
      [done, exactStatus](const ApiReply& reply) {
        auto items = itemsOf(reply);
        // With exactStatus false, a reply whose data is an empty list still succeeds; with it
        // true, a failing status is a failure even when items were parsed, and those items are
        // still handed on.
        bool success = exactStatus ? reply.passesExactStatusTest() : items.has_value();
        done({.success = success,
              .items = std::move(items).value_or(std::vector<std::shared_ptr<ClothItem>>{})});
      },
      [done] { done({.message = TimeoutText::standard("get feature categories")}); });
}

}  // namespace

void ClothItemService::getItemInfoWithID(std::optional<std::string> itemID,
                                         std::shared_ptr<ClothItem> clothItem,
                                         ItemInfoCompletion completion) {
  // With neither an identifier nor an item it returns before once wraps the completion, so nothing
  // is ever called.
  if (!itemID && !clothItem)
    return;
  static constexpr char kLabel[] = "getItemInfoWithID(_:clothItem:completion:)";
  auto done = once(std::move(completion));
  // An explicit identifier wins over the item's own id, so a given item is refreshed from whatever
  // item that identifier names.
  std::string id = itemID ? std::move(*itemID) : clothItem->id;
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getItemById"),
       .parameters = ApiRequest::fields({{"item_id", std::move(id)}}),
       .gate = UserGate::optionalUser,
       .label = kLabel},
      [done, item = std::move(clothItem)](const ApiReply& reply) mutable {
        kelbrin::Log::log("get item info response: " + reply.resultDescription(), Level::trace,
                          kItemInfoLog);
        const auto* envelope = reply.envelope();
        if (!envelope || reply.isRefusal()) {
          // Nothing arrived to refresh the item with, or the service refused: a failure, also
          // for a caller that holds the item already.
          done(std::nullopt, kItemInfoFailureText, false, nullptr);
          return;
        }
        kelbrin::Log::log("get item info response data: " + reply.description(), Level::trace,
                          kItemInfoLog);
        // The item is read from data.item and its designer from data.designer; a reply with no
        // item object leaves a given item untouched yet still reports success.
        const auto* data = reply.object("data");
        const auto* itemObject = data ? fieldValue(*data, "item") : nullptr;
        if (itemObject && itemObject->is_object()) {
          // A held item is updated in place; otherwise parse makes one, which may be null and then
          // ends as the failure below.
          if (item)
            item->parseWith(*itemObject);
          else
            item = ClothItem::parse(*itemObject);
          const auto* designer = fieldValue(*data, "designer");
          if (item && designer && designer->is_object())
            item->setDesigner(*designer);
          // Stamped with the current time only when an item object was actually read.
          if (item)
            item->freshTimestamp = kit::Date::now();
        }
        if (item)
          done(std::nullopt, std::nullopt, true, item);
        else
          done(std::nullopt, kItemInfoFailureText, false, nullptr);
      },
      [done] {
        // The time-out reports the "get designer profile" text.
        done(std::nullopt, TimeoutText::standard("get designer profile"), false, nullptr);
      });
}

void ClothItemService::logShopNowEvent(const std::string& itemID, ShopNowCompletion completion) {
  // Only a reply that says the event was taken counts as success.
  ApiRequest::sendReport({.url = ApiConfig::serviceURL("/apis/itemAnalytics"),
                          .parameters = ApiRequest::fields({{"item_id", itemID}}),
                          .label = "logShopNowEvent(_:completion:)"},
                         std::move(completion));
}

void ClothItemService::favoriteClothItem(const std::string& itemID, FavoriteCompletion completion) {
  // Without a signed-in user the request is never built and the completion hears failed at once,
  // with no message.
  if (!currentUser) {
    once(std::move(completion))(AddRemoveStatus::failed, std::nullopt);
    return;
  }
  ApiRequest::sendToggle({.url = ApiConfig::serviceURL("/apis/addRemoveFavoriteItem"),
                          .parameters = ApiRequest::fields({{"item_id", itemID}}),
                          .gate = UserGate::requiredUser,
                          .label = "favoriteClothItem(with:completion:)"},
                         std::move(completion));
}

void ClothItemService::review(const std::shared_ptr<ClothItem>& item,
                              ReviewStatus status,
                              bool isFeatured,
                              ReviewCompletion completion) {
  static constexpr char kLabel[] = "review(_:status:isFeatured:completion:)";
  // A null item returns before the completion is wrapped, so nothing is called.
  if (!item)
    return;
  auto done = once(std::move(completion));
  if (!mayReview(status, kLabel, done))
    return;
  // is_featured goes out as "1" or "0" beside the item id and the status number.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveReviewItem"),
       .parameters = ApiRequest::fields({{"item_id", item->id},
                                         {"is_featured", isFeatured ? "1" : "0"},
                                         {"status", statusText(status)}}),
       .gate = UserGate::requiredUser,
       .label = kLabel},
      [done](const ApiReply& reply) {
        kelbrin::Log::log("review item response: " + reply.resultDescription(), Level::trace,
                          kItemInfoLog);
        // A failed transfer completes too, so the deck is never left waiting.
        complete(done, ReviewReply::read(reply));
      },
      [done] { complete(done, ReviewReply::timedOut()); });
}

void ClothItemService::review(const std::shared_ptr<VoteItem>& item,
                              ReviewStatus status,
                              ReviewCompletion completion) {
  static constexpr char kLabel[] = "review(_:status:completion:)";
  if (!item)
    return;
  auto done = once(std::move(completion));
  if (!mayReview(status, kLabel, done))
    return;
  (void)gVotesInFlightReset;
  (void)gVotesInFlightSessionEnd;
  auto& pending = votesInFlight();
  // A repeated tap on a vote that is still travelling returns silently, without calling the
  // completion.
  if (pending.count(item->voteID))
    return;

  // Copied so the handlers below hold their own identifier, independent of the item.
  const std::string voteID = item->voteID;
  // Inserted before the announcement, so its observers already find the identifier in
  // pendingVoteIDs().
  pending.insert(voteID);
  kit::NotificationCenter::defaultCenter().post(
      NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus, nullptr,
      {{UserInfoKey::kVoteID, voteID}});

  const bool sent = ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveVote"),
       .parameters = ApiRequest::fields({{"vote_id", voteID}, {"status", statusText(status)}}),
       .gate = UserGate::requiredUser,
       .label = kLabel},
      // A reply after the time-out never gets here, so it cannot free the entry of a newer vote
      // for the same identifier.
      [done, voteID](const ApiReply& reply) {
        // Erased before the completion runs, so a tap triggered from the completion can send a new
        // vote for the same identifier.
        votesInFlight().erase(voteID);
        kelbrin::Log::log("review vote item response: " + reply.resultDescription(), Level::trace,
                          kItemInfoLog);
        complete(done, ReviewReply::read(reply));
      },
      [done, voteID] {
        // The time-out frees the identifier the same way.
        votesInFlight().erase(voteID);
        complete(done, ReviewReply::timedOut());
      });
  // An observer of the announcement may have signed the user out: then nothing went out and the
  // identifier must not stay blocked.
  if (!sent)
    votesInFlight().erase(voteID);
}

// A reference to the live set: it changes as votes are sent, answered, time out or are cleared.
const std::set<std::string>& ClothItemService::pendingVoteIDs() {
  (void)gVotesInFlightReset;
  (void)gVotesInFlightSessionEnd;
  return votesInFlight();
}

void ClothItemService::getFavoritedItemList(const std::string& userID,
                                            ItemListCompletion completion) {
  // Favourites go out with no user gate, while the other two lists send with an optional user.
  sendItemList("/apis/getFavoriteItems", ApiRequest::fields({{"user_id", userID}}), UserGate::none,
               "getFavoritedItemList(with:_:)", false, std::move(completion));
}

void ClothItemService::getDazzoedItemList(const std::string& profileUserID,
                                          ItemListCompletion completion) {
  sendItemList("/apis/getDazzoedItems", ApiRequest::fields({{"profile_user_id", profileUserID}}),
               UserGate::optionalUser, "getDazzoedItemList(of:_:)", false, std::move(completion));
}

void ClothItemService::getItemListByKeyword(const std::string& keyword,
                                            ItemListCompletion completion) {
  // Only the keyword search passes exactStatus true, so its success comes from the status test
  // alone.
  sendItemList("/apis/getItemsByKeyword", ApiRequest::fields({{"keyword", keyword}}),
               UserGate::optionalUser, "getItemListByKeyword(_:_:)", true, std::move(completion));
}

}  // namespace tavlin
