#pragma once
// The search screens' requests: the home search (designers, items, categories and tags for a
// keyword) and the complete search (the same plus designer collections, paged by separate item and
// collection offsets), and the item-search history kept in the standard user defaults. Every
// request follows ApiRequest.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemCollection.hpp"
#include "src/model/ClothItemTag.hpp"
#include "src/model/Designer.hpp"
#include "src/model/GenderItemSubCategory.hpp"

namespace tavlin {

class SearchService {
 public:
  using DesignerList = std::vector<std::shared_ptr<Designer>>;
  using ItemList = std::vector<std::shared_ptr<ClothItem>>;
  using CategoryList = std::vector<std::shared_ptr<GenderItemSubCategory>>;
  using TagList = std::vector<std::shared_ptr<ClothItemTag>>;
  using CollectionList = std::vector<ClothItemCollection>;

  struct GlobalSearchResult {
    DesignerList designers{};
    ItemList items{};
    CategoryList categories{};
    TagList tags{};
    bool success = false;

    bool operator==(const GlobalSearchResult&) const = default;
  };
  using GlobalSearchCompletion = std::function<void(GlobalSearchResult result)>;
  // The next offsets are those to ask for next; 0 when the reply was no success or gave none.
  struct CompleteSearchResult {
    DesignerList designers{};
    ItemList items{};
    CategoryList categories{};
    TagList tags{};
    CollectionList collections{};
    std::int64_t nextCollectionOffset = 0;
    std::int64_t nextItemOffset = 0;
    bool success = false;

    bool operator==(const CompleteSearchResult&) const = default;
  };
  using CompleteSearchCompletion = std::function<void(CompleteSearchResult result)>;

  // The most keywords the item-search history keeps.
  static constexpr std::size_t kSearchHistoryLimit = 50;

  // POST "/apis/homeSearch" with `keyword` (also when empty). Success when the status reads
  // "success" in any case (untrimmed) or when any list is non-empty.
  static void globalSearchWith(const std::string& keyword, GlobalSearchCompletion completion);
  // POST "/apis/search" with `keyword` and, when not empty, `collection_offset` and
  // `item_offset` (as text). Collections alone do not make a success.
  static void completeSearchWith(const std::string& keyword,
                                 const std::string& collectionOffset,
                                 const std::string& itemOffset,
                                 CompleteSearchCompletion completion);

  // Adds `keyword` at the end of the item-search history ("kItemSearchHistory"), unless it is
  // empty or already there, keeping the newest kSearchHistoryLimit entries.
  static void saveSearchKeyword(const std::string& keyword);
};

}  // namespace tavlin
