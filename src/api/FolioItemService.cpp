/*
 * Requests lookbooks and cloth-item categories, and keeps a static cache of each profile user's
 * lookbooks. getUserFolioList answers from that cache when the user's list is marked loaded;
 * otherwise it fetches and stores the result. cacheNewFolioItem and cacheClothItem change a cached
 * list in place and post notifications. Both maps are emptied by clearUserCaches and by the reset
 * registered with kit.
 */
#include "src/api/FolioItemService.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

// Keyed by profile user identifier. An unreadable reply still stores an entry, holding an empty
// list.
std::map<std::string, FolioItemService::FolioList> FolioItemService::cachedFolioItems;
// True only when the last fetch for that user read a data list. The cache answers only when this
// flag is true and a list is held.
std::map<std::string, bool> FolioItemService::folioListIsLoaded;

namespace {

using Parameters = ApiRequest::Parameters;

// Registered during static initialisation, so kit's reset empties both caches, as clearUserCaches
// does.
const bool folioItemServiceResetRegistered = kit::registerReset([] {
  FolioItemService::cachedFolioItems.clear();
  FolioItemService::folioListIsLoaded.clear();
});

// The lookbooks of a reply's `data` when it is a list of objects, the unreadable ones left out.
std::optional<FolioItemService::FolioList> readFolios(const ApiReply& reply) {
  // Gives nullopt when there is no envelope or no list of objects, which callers treat as a
  // failure. A list whose entries are all refused gives a present but empty list, which counts as
  // a success.
  const auto* envelope = reply.envelope();
  const auto* data = envelope ? objectListField(*envelope, "data") : nullptr;
  if (!data)
    return std::nullopt;
  FolioItemService::FolioList folios;
  for (const auto& element : *data) {
    if (auto folio = FolioItem::parseFolioItem(element))
      folios.push_back(std::move(folio));
  }
  return folios;
}

// The error a reply without an envelope reports in getAllFolioList, built from the service's
// no-data domain and code.
ApiError noDataError() {
  return {FolioItemService::kNoDataDomain, FolioItemService::kNoDataCode,
          "The operation couldn\u2019t be completed. (com.tavlin.noData error -11.)"};
}

// The error a time-out reports in getAllFolioList, built from the service's too-long domain and
// code.
ApiError tooLongError() {
  return {FolioItemService::kTooLongDomain, FolioItemService::kTooLongCode,
          "The operation couldn\u2019t be completed. (com.tavlin.tooLong error -55.)"};
}

}  // namespace

// Empties both maps, so every user's next list request goes to the service.
void FolioItemService::clearUserCaches() {
  cachedFolioItems.clear();
  folioListIsLoaded.clear();
}

void FolioItemService::getUserFolioList(const std::string& profileUserID,
                                        const std::string& offset,
                                        FolioListCompletion completion) {
  // The offset plays no part in this check. Any call for a user marked loaded gets the whole
  // cached list.
  auto loaded = folioListIsLoaded.find(profileUserID);
  auto cached = cachedFolioItems.find(profileUserID);
  if (loaded != folioListIsLoaded.end() && loaded->second && cached != cachedFolioItems.end()) {
    once(std::move(completion))(std::nullopt, std::nullopt, true, cached->second);
    return;
  }

  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getUserFolios"),
       .parameters = ApiRequest::fields({{"profile_user_id", profileUserID}, {"offset", offset}}),
       .gate = UserGate::optionalUser,
       .label = "getUserFolioList(of:offset:completion:)"},
      [done, profileUserID](const ApiReply& reply) {
        // A refusal leaves what is kept of that person's lookbooks as it was.
        if (reply.isRefusal()) {
          done(std::nullopt, reply.message(), false, {});
          return;
        }
        // Any reply other than a refusal overwrites the cache. A readable list marks the user
        // loaded; an unreadable one stores an empty list marked not loaded, so the next call
        // fetches again.
        auto folios = readFolios(reply);
        const bool parsed = folios.has_value();
        FolioList list = parsed ? std::move(*folios) : FolioList{};
        folioListIsLoaded[profileUserID] = parsed;
        // The list is copied into the cache before it is moved into the completion, because the
        // move empties `list`.
        cachedFolioItems[profileUserID] = list;
        done(std::nullopt, std::nullopt, parsed, std::move(list));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get user Lookbook list"), false, {}); });
}

// Not cached: each call fetches the page at `offset` from the service.
void FolioItemService::getAllFolioList(std::int64_t offset, FolioListCompletion completion) {
  static constexpr char label[] = "getAllFolioList(offset:_:)";
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/allFolios"),
       .parameters = ApiRequest::fields({{"offset", offset}}),
       .gate = UserGate::optionalUser,
       .label = label},
      [done](const ApiReply& reply) {
        kelbrin::Log::log(
            std::string("all folios list: ") + (reply.value() ? reply.description() : "nil"),
            kelbrin::Log::Level::trace, label);
        // A reply without an envelope reports the no-data error. An envelope without a readable
        // data list fails with no error.
        if (!reply.envelope()) {
          done(noDataError(), std::nullopt, false, {});
          return;
        }
        auto folios = readFolios(reply);
        if (!folios)
          done(std::nullopt, std::nullopt, false, {});
        else
          done(std::nullopt, std::nullopt, true, std::move(*folios));
      },
      [done] { done(tooLongError(), TimeoutText::standard("get feature categories"), false, {}); });
}

void FolioItemService::getClothItemCategories(CategoriesCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getCategories"), .label = "getClothItemCategories(_:)"},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        // Success needs only a data list of objects. Entries FeaturedCategory::make refuses are
        // dropped, so a success can carry no categories.
        const auto* data = envelope ? objectListField(*envelope, "data") : nullptr;
        if (!data) {
          done({});
          return;
        }
        CategoryList categories;
        for (const auto& element : *data) {
          if (auto category = FeaturedCategory::make(element))
            categories.push_back(std::move(category));
        }
        done({.success = true, .categories = std::move(categories)});
      },
      [done] { done({.message = TimeoutText::standard("get feature categories")}); });
}

// Does nothing, and posts nothing, for a null lookbook, a user whose list is not cached, or a
// lookbook whose identifier is already in the list.
void FolioItemService::cacheNewFolioItem(const std::shared_ptr<FolioItem>& folio,
                                         const std::string& userID) {
  auto cached = cachedFolioItems.find(userID);
  if (!folio || cached == cachedFolioItems.end())
    return;
  auto& list = cached->second;
  if (std::any_of(list.begin(), list.end(),
                  [&](const auto& held) { return held->id == folio->id; }))
    return;
  // A new lookbook goes to the end of the cached list; the notification carries it for observers.
  list.push_back(folio);
  kit::NotificationCenter::defaultCenter().post(
      NotificationName::didAddNewFolio, nullptr,
      {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
}

void FolioItemService::cacheClothItem(const std::shared_ptr<ClothItem>& item,
                                      const std::string& folioID,
                                      const std::string& userID) {
  // Adds the item only when that user's list is cached and holds a lookbook with `folioID`.
  if (auto cached = cachedFolioItems.find(userID); cached != cachedFolioItems.end()) {
    auto& list = cached->second;
    auto folio = std::find_if(list.begin(), list.end(),
                              [&](const auto& held) { return held->id == folioID; });
    if (folio != list.end())
      (*folio)->addClothItem(item);
  }
  // Posted in every case, even when no cached lookbook matched. It carries the item and the
  // lookbook identifier.
  kit::NotificationCenter::defaultCenter().post(
      NotificationName::didAddClothItemToFolioItem, nullptr,
      {{UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(item)},
       {UserInfoKey::kFolioID, folioID}});
}

}  // namespace tavlin
