#pragma once
// What the opener of the item collection screen (CollectionsVC) sets before the screen is shown:
// what the items are, the first page, and how the screen shows them. Screens of other folders
// open the screen through Screens::makeCollectionsVC with one of these.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

class ClothItem;
class ClothItemCategory;
class ClothItemViewDelegate;

// What the items are; each kind fixes the request for the following pages.
struct CollectionVCType {
  enum class Kind {
    collection,          // a designer collection; the empty id stands for all of a designer's
    featuredCategory,    // a featured category of the home screen
    itemCategory,        // a shop sub-category
    genderItemCategory,  // a women's or men's category
    tagItemCategory,     // a tag
    moreVoteItems,       // a see-more vote list (gender, position)
  };
  Kind kind = Kind::featuredCategory;
  std::string id;  // collection, category or tag id; the gender for moreVoteItems
  int position = 0;
  // For a collection: the designer whose items the empty id stands for, sent with every page and
  // filter so that they stay that designer's; empty for a collection of its own.
  std::string designerID{};
};

enum class CollectionVCMode : int { both = 0, gridViewOnly = 1, dazzoableViewOnly = 2 };

// The top bar: a title (feed) or the collection and designer names with the filter (discover).
enum class CollectionsNavBarStyle : int { feed = 0, discover = 1 };

// The fields of CollectionsVC its openers set, by the same names.
struct CollectionsVCSetup {
  std::optional<std::string> collectionTitle;
  CollectionVCMode collectionMode = CollectionVCMode::both;
  std::optional<CollectionVCType> collectionType;
  std::weak_ptr<ClothItemViewDelegate> clothItemViewDelegate;
  std::optional<std::vector<std::shared_ptr<ClothItem>>> clothItems;
  CollectionsNavBarStyle navBarStyle = CollectionsNavBarStyle::feed;
  std::optional<std::string> collectionName;
  std::optional<std::string> designerName;
  bool useDesingerSortedCollectionItems = false;
  std::int64_t totalCount = 0;
  // The filter's categories.
  std::vector<std::shared_ptr<ClothItemCategory>> categories;
};

}  // namespace tavlin
