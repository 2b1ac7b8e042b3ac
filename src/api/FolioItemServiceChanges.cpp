// The requests of FolioItemService that change lookbooks on the service.

#include <algorithm>
#include <functional>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/Once.hpp"
#include "src/api/ReviewReply.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

namespace {

using Parameters = ApiRequest::Parameters;
using Level = kelbrin::Log::Level;

// Logged by createFolioItem and updateFolioItem when `userID` is empty. Both then return without
// sending and without calling their completion, so a caller waiting on it hears nothing.
constexpr char kEmptyUserText[] = "user id is empty, it cannot be empty.";

// Builds the "items" array from the identifiers of the lookbook's items, in their order. A
// lookbook with no items still sends an empty array.
Parameters itemIdentifiers(const FolioItem& folio) {
  auto ids = Parameters::array();
  for (const auto& item : folio.clothItems)
    ids.push_back(item->id);
  return ids;
}

// The reply as the change requests log it: its value, or "nil" when none arrived.
std::string printed(const ApiReply& reply) {
  // Only the presence of a value decides between the printed reply and "nil"; an envelope is not
  // needed for the value to be printed.
  return reply.value() ? reply.description() : "nil";
}

// Gives a pointer into the static per-user map, or null when that user has no cached list. The
// pointer stays valid only until that user's entry is erased, for example by clearUserCaches.
FolioItemService::FolioList* cachedList(const std::string& userID) {
  auto found = FolioItemService::cachedFolioItems.find(userID);
  return found == FolioItemService::cachedFolioItems.end() ? nullptr : &found->second;
}

// Returns the first lookbook with this identifier, or the list's end when none matches. If a list
// held the same identifier twice, only the first one would ever be replaced or erased.
FolioItemService::FolioList::iterator findFolio(FolioItemService::FolioList& list,
                                                const std::string& folioID) {
  return std::find_if(list.begin(), list.end(),
                      [&](const auto& held) { return held->id == folioID; });
}

// How the update and the delete settle: the reply is logged and, when the service took the
// change, `change` applies it to the held lookbook in the cached list of the user who asked
// before the completion hears of it.
void settleChange(const ApiReply& reply,
                  const std::string& logPrefix,
                  const char* label,
                  const std::string& userID,
                  const std::string& folioID,
                  const std::function<void(FolioItemService::FolioList&,
                                           FolioItemService::FolioList::iterator)>& change,
                  const OnceFor<FolioItemService::SuccessMessageCompletion>& completion) {
  kelbrin::Log::log(logPrefix + printed(reply), Level::trace, label);
  // With no envelope the completion gets false and no message, and the cache is left untouched.
  if (!reply.envelope()) {
    completion(false, std::nullopt);
    return;
  }
  // Update and delete use the exact status test, while createFolioItem and addClothItem use the
  // lenient one.
  const bool success = reply.passesExactStatusTest();
  // A success for a user with no cached list, or for a lookbook missing from it, still reaches the
  // completion as success; only the cache step is skipped.
  if (success) {
    if (auto* list = cachedList(userID)) {
      if (auto held = findFolio(*list, folioID); held != list->end())
        change(*list, held);
    }
  }
  // The completion runs after the cache change, so a caller reading cachedFolioItems from the
  // completion already sees the change.
  completion(success, reply.message());
}

}  // namespace

void FolioItemService::createFolioItem(const std::shared_ptr<FolioItem>& folio,
                                       const std::string& userID,
                                       CreateCompletion completion,
                                       const std::string& clientKey) {
  static constexpr char label[] = "createFolioItem(_:userID:completion:)";
  if (userID.empty()) {
    kelbrin::Log::log(kEmptyUserText, Level::warning, label);
    return;
  }
  // The reply handler and the time-out handler both capture this one wrapped completion.
  auto done = once(std::move(completion));
  // The timestamp is the current date written as JSON number text.
  auto parameters = ApiRequest::fields({{"user_id", userID},
                                        {"folio_title", folio->title},
                                        {"items", itemIdentifiers(*folio)},
                                        {"timestamp", JsonNumber::text(kit::Date::now())}});
  // Without a key the request carries no "client_key" field at all.
  if (!clientKey.empty())
    parameters["client_key"] = clientKey;
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/createFolio"),
       .parameters = std::move(parameters),
       .label = label},
      [done](const ApiReply& reply) {
        // A reply with no envelope gives no identifier and the fixed failure text.
        if (!reply.envelope()) {
          done(std::nullopt, kCreateFailureText);
          return;
        }
        auto message = reply.message();
        // A refusal may still carry an identifier; the lookbook was not created all the same.
        if (!reply.passesLenientStatusTest()) {
          // A refusal keeps the service's message when it sent one, and uses the fixed text
          // otherwise.
          done(std::nullopt, message ? message : kCreateFailureText);
          return;
        }
        std::optional<std::string> folioID;
        // A missing "data" object or a missing "folio_id" field leaves the identifier empty.
        if (const auto* data = reply.object("data"))
          folioID = textField(*data, "folio_id");
        // This keeps the rule that every reply path delivers an identifier or a message. For
        // example, a passing status with an empty "data" and no message gives (none,
        // kCreateFailureText).
        if (!message && !folioID)
          message = kCreateFailureText;
        done(std::move(folioID), std::move(message));
      },
      [done] { done(std::nullopt, TimeoutText::network("create Lookbook")); });
}

void FolioItemService::updateFolioItem(const std::shared_ptr<FolioItem>& folio,
                                       const std::string& userID,
                                       SuccessMessageCompletion completion) {
  static constexpr char label[] = "updateFolioItem(_:userID:completion:)";
  if (userID.empty()) {
    kelbrin::Log::log(kEmptyUserText, Level::warning, label);
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/updateFolio"),
       .parameters = ApiRequest::fields({{"user_id", userID},
                                         {"folio_title", folio->title},
                                         {"items", itemIdentifiers(*folio)},
                                         {"folio_id", folio->id}}),
       .label = label},
      [done, folio, userID](const ApiReply& reply) {
        settleChange(
            reply, "update folio response: ", label, userID, folio->id,
            [&folio](FolioList&, FolioList::iterator held) { *held = folio; }, done);
      },
      [done] { done(false, TimeoutText::network("update Lookbook")); });
}

void FolioItemService::deleteFoilo(const std::string& folioID,
                                   SuccessMessageCompletion completion) {
  static constexpr char label[] = "deleteFoilo(_:completion:)";
  // The lookbook leaves the list of the user who asked, whoever is signed in when the answer
  // comes.
  const std::string userID = currentUser ? currentUser->id : std::string();
  // `userID` was read before sending, so the erase below targets that user's list. The
  // requiredUser gate decides whether anything is sent at all.
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/deleteFolio"),
       .parameters = ApiRequest::fields({{"folio_id", folioID}}),
       .gate = UserGate::requiredUser,
       .label = label,
       .skipWarning = "user id is nil, skip deleting folio"},
      [done, folioID, userID](const ApiReply& reply) {
        settleChange(
            reply, "delete folio response: ", label, userID, folioID,
            [](FolioList& list, FolioList::iterator held) { list.erase(held); }, done);
      },
      [done] { done(false, TimeoutText::standard("delete Lookbook")); });
}

void FolioItemService::addClothItem(const std::string& itemID,
                                    const std::string& folioID,
                                    SuccessMessageCompletion completion) {
  auto done = once(std::move(completion));
  // No cache is touched here. The caller records the item itself with cacheClothItem once this
  // completion reports success.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addItemtoFolio"),
       .parameters = ApiRequest::fields({{"item_id", itemID}, {"folio_id", folioID}}),
       .gate = UserGate::optionalUser,
       .label = "addClothItem(_:to:completion:)"},
      [done](const ApiReply& reply) {
        // With no envelope the result is false and no message; otherwise the lenient status test
        // decides and the service's message is passed on.
        if (!reply.envelope())
          done(false, std::nullopt);
        else
          done(reply.passesLenientStatusTest(), reply.message());
      },
      [done] { done(false, TimeoutText::standard("get user Lookbook list")); });
}

void FolioItemService::favoriteFolioItem(const std::string& folioID,
                                         FavoriteCompletion completion) {
  // With nobody signed in the completion gets `failed` at once and no request is made.
  if (!currentUser) {
    once(std::move(completion))(AddRemoveStatus::failed, std::nullopt);
    return;
  }
  // The completion goes straight to sendToggle, unwrapped; that call produces the result.
  ApiRequest::sendToggle({.url = ApiConfig::serviceURL("/apis/addRemoveFavoriteFolio"),
                          .parameters = ApiRequest::fields({{"folio_id", folioID}}),
                          .gate = UserGate::requiredUser,
                          .label = "favoriteFolioItem(with:completion:)"},
                         std::move(completion));
}

void FolioItemService::review(const std::shared_ptr<FolioItem>& folio,
                              ReviewStatus status,
                              ReviewCompletion completion) {
  static constexpr char label[] = "review(_:status:completion:)";
  // This check comes first, so with nobody signed in the time-out values arrive even for an
  // undetermined status.
  if (!currentUser) {
    kelbrin::Log::log("user id is nil, skip reviewing item...", Level::warning, label);
    once(std::move(completion))(ReviewReply::kTimeoutText, false, 0, 0);
    return;
  }
  // An undetermined status returns without calling the completion.
  if (status == ReviewStatus::undetermined) {
    kelbrin::Log::log("review status is undetermined, skip reviewing item...", Level::warning,
                      label);
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveReviewFolio"),
       .parameters = ApiRequest::fields(
           {{"folio_id", folio->id}, {"status", std::to_string(static_cast<int>(status))}}),
       .gate = UserGate::requiredUser,
       .label = label},
      [done](const ApiReply& reply) {
        // This reply is logged under the "item-info-log" label, not under `label`.
        kelbrin::Log::log("review item response: " + reply.resultDescription(), Level::trace,
                          "item-info-log");
        // A review that could not be sent or read reaches the deck as a failure (an empty
        // message, false, 0 and 0) instead of leaving the card waiting.
        auto read = ReviewReply::read(reply);
        done(std::move(read.message), read.success, read.dazzoCount, read.passCount);
      },
      [done] {
        // On time-out the completion gets the time-out message, false and zero for both counts.
        auto timedOut = ReviewReply::timedOut();
        done(std::move(timedOut.message), false, 0, 0);
      });
}

}  // namespace tavlin
