/*
 * Sends the designer requests through ApiRequest, each completion wrapped by once and paired with
 * a time-out handler. The designer list can chain pages: requestDesignerPage calls itself with the
 * reply's next offset, gathering designers into a shared DesignerChain. It stops when a page adds
 * no new identifier, the offset stops advancing, the page limit is reached or load-all is off.
 * Shared helpers read the designers and the next offset out of a reply. loadAllPageLimit is a
 * static that a registered reset puts back to kMaxLoadAllPages. A fetched designer profile is
 * handed to Factory's shared store before its completion runs.
 */
#include "src/api/DesignerService.hpp"

#include <unordered_set>
#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/Console.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

// Read again at each page's reply, so a change also reaches chains already running, at their next
// page.
int DesignerService::loadAllPageLimit = DesignerService::kMaxLoadAllPages;

namespace {

// The reset puts the page limit back to its default.
const bool designerServiceResetRegistered = kit::registerReset(
    [] { DesignerService::loadAllPageLimit = DesignerService::kMaxLoadAllPages; });

using Level = kelbrin::Log::Level;
using ListType = DesignerListType;
using Parameters = ApiRequest::Parameters;

constexpr char kDesignerListLabel[] =
    "getDesignerList(listType:offset:shouldLoadAll:categoryId:_:)";
constexpr char kDesignerProfileLabel[] = "getDesignerProfileWith(designerID:username:completion:)";
constexpr char kCollectionItemsLabel[] =
    "getCollectionItems(with:designerID:collectionID:filteredBy:offset:completion:)";
constexpr char kUserProfileLogTag[] = "user-profile-log";

// Every designer-list request times out with this text, the keyword search and the favourites
// included.
std::string designerListTimeoutText() {
  return TimeoutText::standard("get designer list");
}

// Men and Women map to their own names; all falls through to Both.
const char* designerType(ListType listType) {
  switch (listType) {
    case ListType::men:
      return "Men";
    case ListType::women:
      return "Women";
    case ListType::all:
      break;
  }
  return "Both";
}

// The designers of the reply's `data`, in order, without the entries that cannot be read; empty
// for anything but an object whose `data` is a list of objects.
DesignerService::DesignerList designersOf(const ApiReply& reply) {
  // Starts empty, so any early return hands back an empty list.
  DesignerService::DesignerList designers;
  const auto* envelope = reply.envelope();
  const auto* data = envelope ? objectListField(*envelope, "data") : nullptr;
  if (!data)
    return designers;
  // An entry that parseDesigner cannot read is dropped and the loop goes on.
  for (const auto& entry : *data) {
    if (auto designer = Designer::parseDesigner(entry))
      designers.push_back(std::move(designer));
  }
  return designers;
}

std::int64_t nextOffsetOf(const ApiReply& reply) {
  const auto* offset = reply.member("offset");
  // A missing offset, or one that integralValue cannot read, gives 0, which the chain treats as no
  // next page because it needs at least 1.
  return offset ? integralValue(*offset).value_or(0) : 0;
}

// Any endpoint other than itemsByCollectionList uses getItemsByCollection.
std::string collectionItemsPath(DesignerService::CollectionItemsEndpoint endpoint) {
  switch (endpoint) {
    case DesignerService::CollectionItemsEndpoint::itemsByCollectionList:
      return "/apis/getItemsByCollectionList";
    case DesignerService::CollectionItemsEndpoint::itemsByCollection:
      break;
  }
  return "/apis/getItemsByCollection";
}

// One load of the designer list: a single page, or with load-all every page one after the
// other. The caller hears once, with the designers of every page in page order.
struct DesignerChain {
  // The caller's completion; every way the chain can end goes through it.
  OnceFor<DesignerService::DesignerListCompletion> done;
  // Designers of every page answered so far, in page order, duplicates included.
  DesignerService::DesignerList designers;
  // Identifiers of the designers gathered so far: a page that brings none beyond them ends the
  // chain, as a service that pages on without end would otherwise be asked forever.
  std::unordered_set<std::string> seen;
  // The number of pages answered, checked against loadAllPageLimit and used by the time-out to
  // tell a first-page failure from a later one.
  int pages = 0;
};

// Each page's handlers capture the chain by shared pointer, so the chain lives while any of its
// requests is pending.
void requestDesignerPage(ListType listType,
                         std::int64_t offset,
                         bool shouldLoadAll,
                         const std::string& categoryId,
                         std::shared_ptr<DesignerChain> chain) {
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getDesignersList"),
       .parameters = ApiRequest::fields({{"offset", offset},
                                         {"category_id", categoryId},
                                         {"designer_type", designerType(listType)}}),
       .gate = UserGate::optionalUser,
       .label = kDesignerListLabel},
      [chain, listType, offset, shouldLoadAll, categoryId](const ApiReply& reply) {
        kelbrin::Log::log(
            std::string("calling designer list api... type: ") + designerType(listType),
            Level::trace, kDesignerListLabel);
        auto designers = designersOf(reply);
        auto nextOffset = nextOffsetOf(reply);
        // Counted before the limit check: with a limit of 3, after the third page pages is 3 and 3
        // < 3 fails, so at most three pages are asked for.
        ++chain->pages;
        bool bringsNew = false;
        // insert is written first so it runs for every designer; its second is true only for an
        // identifier not seen before, and bringsNew stays true once any one is.
        for (const auto& designer : designers)
          bringsNew = chain->seen.insert(designer->id).second || bringsNew;
        // Moves this page's designers onto the end, keeping page order.
        chain->designers.insert(chain->designers.end(), std::make_move_iterator(designers.begin()),
                                std::make_move_iterator(designers.end()));
        // A next offset that does not move forward would ask for the same pages again and again.
        const bool hasNextPage = bringsNew && nextOffset >= 1 && nextOffset > offset &&
                                 chain->pages < DesignerService::loadAllPageLimit;
        // Example: at offset 0, a reply with offset 20 and one new identifier goes on to 20; at
        // offset 20, a reply repeating offset 20 stops, since 20 > 20 fails.
        if (shouldLoadAll && hasNextPage) {
          requestDesignerPage(listType, nextOffset, true, categoryId, chain);
          return;
        }
        // Completes with no message and success false whether the reply was good or not; callers
        // get only the gathered designers.
        chain->done(std::nullopt, std::nullopt, false, std::move(chain->designers));
      },
      // A later page that times out ends the chain with the pages before it and no message.
      [chain] {
        // A pages count of 0 means even the first page never answered, so the time-out text is
        // given.
        if (chain->pages == 0)
          chain->done(std::nullopt, designerListTimeoutText(), false, {});
        else
          chain->done(std::nullopt, std::nullopt, false, std::move(chain->designers));
      });
}

}  // namespace

void DesignerService::getDesignerList(ListType listType,
                                      std::int64_t offset,
                                      bool shouldLoadAll,
                                      const std::string& categoryId,
                                      DesignerListCompletion completion) {
  (void)designerServiceResetRegistered;
  // A new chain is made for each call, so separate calls never share seen identifiers or page
  // counts.
  auto chain = std::make_shared<DesignerChain>();
  chain->done = once(std::move(completion));
  requestDesignerPage(listType, offset, shouldLoadAll, categoryId, std::move(chain));
}

void DesignerService::getDesignerListByKeyword(const std::string& keyword,
                                               DesignerListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getDesignersListByKeyword"),
       .parameters = ApiRequest::fields({{"keyword", keyword}}),
       .gate = UserGate::optionalUser,
       .label = "getDesignerListByKeyword(_:completion:)"},
      [done](const ApiReply& reply) {
        // The keyword search uses the exact status test for success but reads the designers
        // whatever the status says.
        done(std::nullopt, std::nullopt, reply.passesExactStatusTest(), designersOf(reply));
      },
      [done] { done(std::nullopt, designerListTimeoutText(), false, {}); });
}

void DesignerService::getFavoritedDesignerList(const std::string& userID,
                                               DesignerListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getFavoriteDesigners"),
       .parameters = ApiRequest::fields({{"user_id", userID}}),
       .label = "getFavoritedDesignerList(with:completion:)"},
      [done](const ApiReply& reply) {
        // A reply that never arrived, or a refusal, is no list of favourites; a reply without
        // status is.
        bool answered = reply.envelope() != nullptr && !reply.isRefusal();
        // Designers are read even when answered is false; designersOf gives an empty list for a
        // reply without an envelope.
        done(std::nullopt, std::nullopt, answered, designersOf(reply));
      },
      [done] { done(std::nullopt, designerListTimeoutText(), false, {}); });
}

void DesignerService::getCountryDesignerList(CountryDesignerListCompletion completion) {
  constexpr char label[] = "getCountryDesignerList(_:)";
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/countryDesigners"),
       .gate = UserGate::optionalUser,
       .label = label},
      [done, label](const ApiReply& reply) {
        Console::writeLine("res");
        // A transport error is logged and ends with no countries and false before the reply body
        // is looked at.
        if (const auto* error = reply.transportError()) {
          kelbrin::Log::log(error->description, Level::error, label);
          done({}, false);
          return;
        }
        kelbrin::Log::log(reply.description(), Level::trace, label);
        // A reply that is not an object is no list of countries, not an empty one; nor is a
        // refusal.
        const auto* envelope = reply.envelope();
        if (!envelope || reply.isRefusal()) {
          done({}, false);
          return;
        }
        std::vector<std::shared_ptr<CountryDesignerItem>> countries;
        // A missing or non-list data still counts as success with no countries, since the envelope
        // was an object and not a refusal.
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& entry : *data) {
            if (auto country = CountryDesignerItem::parse(entry))
              countries.push_back(std::move(country));
          }
        }
        done(std::move(countries), true);
      },
      [done] { done({}, false); });
}

void DesignerService::getDesignerProfileWith(const std::optional<std::string>& designerID,
                                             const std::optional<std::string>& username,
                                             DesignerProfileCompletion completion) {
  auto parameters = Parameters::object();
  // designer_id wins when both are given; username is sent only without it.
  if (designerID)
    parameters["designer_id"] = *designerID;
  else if (username)
    parameters["username"] = *username;
  else {
    // With neither, it completes at once and sends nothing.
    once(std::move(completion))(std::nullopt, std::nullopt, false, nullptr);
    return;
  }

  // The completion was moved only in the else branch, which returns, so it is still whole here.
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getDesignerInfo"),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = kDesignerProfileLabel},
      [done, designerID, username](const ApiReply& reply) {
        kelbrin::Log::log("get user profile response: " + reply.resultDescription(), Level::trace,
                          kUserProfileLogTag);
        if (reply.envelope()) {
          kelbrin::Log::log("get designer profile response data: " + reply.description(),
                            Level::trace, kUserProfileLogTag);
        }
        // Without an object under data, the failure text is given even though a reply arrived.
        const auto* data = reply.object("data");
        if (!data) {
          done(std::nullopt, kDesignerProfileFailureText, false, nullptr);
          return;
        }
        // Built from the requested identifier or username, using empty text for whichever was not
        // given, then filled from data.
        auto designer = Designer::make(designerID.value_or(""), username.value_or(""));
        designer->parse(*data);
        // Stamped with the current time and passed to Factory's shared store by addOrReplace
        // before the caller hears.
        designer->networkUpdateTimestamp = kit::Date::now();
        Factory::shared().addOrReplace(designer);
        done(std::nullopt, std::nullopt, true, std::move(designer));
      },
      [done] {
        done(std::nullopt, TimeoutText::standard("get designer profile"), false, nullptr);
      });
}

void DesignerService::favoriteDesigner(const std::string& designerID,
                                       AddRemoveCompletion completion) {
  constexpr char label[] = "favoriteDesigner(with:)";
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveFavoriteDesigner"),
       .parameters = ApiRequest::fields({{"designer_id", designerID}}),
       .gate = UserGate::requiredUser,
       .label = label},
      [done, label](const ApiReply& reply) {
        kelbrin::Log::log(
            "favorite designer response: " +
                (reply.isTransportFailure() ? std::string("nil") : reply.description()),
            Level::trace, label);
        // Status and message come from addRemoveResult; the time-out takes them from
        // AddRemoveResult::timedOut in the same way.
        auto result = reply.addRemoveResult();
        done(result.status, std::move(result.message));
      },
      [done] {
        auto result = AddRemoveResult::timedOut();
        done(result.status, std::move(result.message));
      });
}

void DesignerService::getCollectionItems(CollectionItemsEndpoint endpoint,
                                         const std::optional<std::string>& designerID,
                                         const std::string& collectionID,
                                         const std::optional<std::string>& filteredBy,
                                         std::int64_t offset,
                                         CollectionItemsCompletion completion) {
  auto parameters = ApiRequest::fields({{"collection_id", collectionID}, {"offset", offset}});
  // An empty filter is left out rather than sent as empty text.
  if (filteredBy && !filteredBy->empty())
    parameters["category_id"] = *filteredBy;
  // The same holds for an empty designer identifier.
  if (designerID && !designerID->empty())
    parameters["designer_id"] = *designerID;

  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(collectionItemsPath(endpoint)),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = kCollectionItemsLabel},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          // A reply without an object completes with the result's default values.
          done({});
          return;
        }
        std::vector<std::shared_ptr<ClothItem>> items;
        const auto* data = objectListField(*envelope, "data");
        if (data) {
          for (const auto& entry : *data) {
            if (auto item = ClothItem::parse(entry))
              items.push_back(std::move(item));
          }
        }
        std::vector<std::shared_ptr<ClothItemCategory>> categories;
        if (const auto* list = objectListField(*envelope, "categories")) {
          for (const auto& entry : *list) {
            auto id = textField(entry, "id");
            // A category without a text id, or with an empty one, is skipped.
            if (!id || id->empty())
              continue;
            auto category = std::make_shared<ClothItemCategory>(std::move(*id));
            category->update(entry);
            categories.push_back(std::move(category));
          }
        }
        // A total_items that countField cannot read counts as 0.
        auto total = countField(*envelope, "total_items").value_or(0);
        // Success rests only on data being a list of objects, not on any status, so a list whose
        // entries all fail to parse still succeeds.
        done({.success = data != nullptr,
              .items = std::move(items),
              .categories = std::move(categories),
              .totalItemCount = total});
      },
      [done] { done({.message = TimeoutText::standard("get feature categories")}); });
}

}  // namespace tavlin
