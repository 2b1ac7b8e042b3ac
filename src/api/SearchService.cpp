/*
 * Runs the two keyword searches and keeps a local search history. Both searches send the keyword
 * without requiring a signed-in user, read the envelope's "data" array object by object through
 * readResults into a Results, and count as successful when the status says "success" or any
 * designer, item, category or tag was read. completeSearchWith also reads collections and the next
 * offsets. saveSearchKeyword appends a new keyword to the stored history, keeping only the newest
 * entries.
 */
#include "src/api/SearchService.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/foundation/Text.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/net/LogRedaction.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/Console.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

namespace {

using Parameters = ApiRequest::Parameters;

// The lists gathered from one reply before they are moved into the completion's result.
struct Results {
  SearchService::DesignerList designers;
  SearchService::ItemList items;
  SearchService::CategoryList categories;
  SearchService::TagList tags;
  SearchService::CollectionList collections;

  // Collections are left out: they alone do not make a search successful.
  bool hasAny() const {
    return !designers.empty() || !items.empty() || !categories.empty() || !tags.empty();
  }
};

// Every object of `key` in `object` read by `read`, appended to `out` without those refused.
template <class List, class Reader>
void appendRead(const nlohmann::json& object, std::string_view key, List& out, Reader read) {
  // When objectListField gives no list under `key`, nothing is added.
  const auto* list = objectListField(object, key);
  if (!list)
    return;
  for (const auto& entry : *list) {
    auto record = read(entry);
    if (!record)
      continue;
    // Readers that return an optional are unwrapped; readers that return a pointer are pushed as
    // they are. Either way an empty result has already been skipped.
    if constexpr (requires { record.value(); })
      out.push_back(std::move(*record));
    else
      out.push_back(std::move(record));
  }
}

// The status read as both searches read it: lower-cased, not trimmed.
bool statusSaysSuccess(const ApiReply& reply) {
  auto status = reply.status();
  // Only a status that is present and equals "success" after lower-casing passes, so "SUCCESS"
  // passes but " success" does not.
  return status && kit::Text::lowercased(*status) == "success";
}

std::string forConsole(const nlohmann::json& value) {
  // Redacted, written on one line without escaping non-ASCII, with invalid UTF-8 replaced rather
  // than throwing.
  return kit::redactedForLog(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The lists of every object of `data`, joined in order.
Results readResults(const nlohmann::json& data, bool withCollections) {
  Results results;
  // Any object may carry any of the lists; e.g. two objects with one item each give two items, in
  // the order of the objects.
  for (const auto& object : data) {
    appendRead(object, "designer", results.designers,
               [](const auto& entry) { return Designer::parseDesigner(entry); });
    appendRead(object, "items", results.items,
               [](const auto& entry) { return ClothItem::parse(entry); });
    if (withCollections) {
      appendRead(object, "collections", results.collections, [](const auto& entry) {
        return ClothItemCollection::parseDesignerCollection(entry);
      });
    }
    appendRead(object, "categories", results.categories,
               [](const auto& entry) { return GenderItemSubCategory::make(entry); });
    appendRead(object, "tags", results.tags,
               [](const auto& entry) { return ClothItemTag::parse(entry); });
  }
  return results;
}

}  // namespace

void SearchService::globalSearchWith(const std::string& keyword,
                                     GlobalSearchCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/homeSearch"),
       .parameters = ApiRequest::fields({{"keyword", keyword}}),
       .gate = UserGate::optionalUser,
       .label = "globalSearchWith(keyword:_:)"},
      [done](const ApiReply& reply) {
        // A failed transfer or a reply that is not an object leaves every list empty and success
        // false.
        Results results;
        bool success = false;
        if (const auto* envelope = reply.envelope()) {
          success = statusSaysSuccess(reply);
          if (const auto* data = objectListField(*envelope, "data")) {
            Console::writeLine("search data");
            Console::writeLine(forConsole(*data));
            results = readResults(*data, false);
          }
          // A reply whose status is not "success" still succeeds when it carried results.
          success = success || results.hasAny();
        }
        done({.designers = std::move(results.designers),
              .items = std::move(results.items),
              .categories = std::move(results.categories),
              .tags = std::move(results.tags),
              .success = success});
      },
      [done] { done({}); });
}

void SearchService::completeSearchWith(const std::string& keyword,
                                       const std::string& collectionOffset,
                                       const std::string& itemOffset,
                                       CompleteSearchCompletion completion) {
  // Empty offsets are left out, so a call with both empty asks for the first page.
  auto parameters = ApiRequest::fields({{"keyword", keyword}});
  if (!collectionOffset.empty())
    parameters["collection_offset"] = collectionOffset;
  if (!itemOffset.empty())
    parameters["item_offset"] = itemOffset;
  // Logged with redaction before sending.
  Console::writeLine(forConsole(parameters));

  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/search"),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = "completeSearchWith(keyword:collectionOffset:itemOffset:_:)"},
      [done](const ApiReply& reply) {
        Results results;
        bool success = false;
        std::int64_t nextItemOffset = 0;
        std::int64_t nextCollectionOffset = 0;
        if (const auto* envelope = reply.envelope()) {
          // Offsets are read only when the status says success; otherwise both stay 0 even if
          // results were read.
          if (statusSaysSuccess(reply)) {
            success = true;
            // An offset that is missing or not a number ends its list rather than the search.
            auto offset = [&](std::string_view key) -> std::int64_t {
              const auto* value = reply.member(key);
              // e.g. "item_offset": 20 gives 20; a missing member or one that is not integral
              // gives 0.
              return value ? integralValue(*value).value_or(0) : 0;
            };
            nextItemOffset = offset("item_offset");
            nextCollectionOffset = offset("collection_offset");
          }
          if (const auto* data = objectListField(*envelope, "data")) {
            Console::writeLine("search data " + reply.description());
            Console::writeLine(forConsole(*data));
            results = readResults(*data, true);
          }
          // The same rule as the global search: results alone make the search successful.
          success = success || results.hasAny();
        }
        done({.designers = std::move(results.designers),
              .items = std::move(results.items),
              .categories = std::move(results.categories),
              .tags = std::move(results.tags),
              .collections = std::move(results.collections),
              .nextCollectionOffset = nextCollectionOffset,
              .nextItemOffset = nextItemOffset,
              .success = success});
      },
      [done] { done({}); });
}

void SearchService::saveSearchKeyword(const std::string& keyword) {
  // An empty keyword is never stored.
  if (keyword.empty())
    return;
  auto& defaults = kit::UserDefaults::standard();
  auto history = defaults.stringArrayForKey(UserDefaultsKey::kItemSearchHistory)
                     .value_or(std::vector<std::string>{});
  // A keyword already present keeps its place and is not moved to the end; the comparison is
  // exact, so a difference in case makes a new entry.
  if (std::find(history.begin(), history.end(), keyword) != history.end())
    return;
  history.push_back(keyword);
  // The oldest entries are erased from the front; e.g. with kSearchHistoryLimit + 1 entries the
  // first is removed.
  if (history.size() > kSearchHistoryLimit)
    history.erase(history.begin(), history.end() - kSearchHistoryLimit);
  // The whole trimmed list replaces the stored one.
  defaults.set(history, UserDefaultsKey::kItemSearchHistory);
}

}  // namespace tavlin
