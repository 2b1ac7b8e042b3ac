/*
 * Adds four entries to the snapshot catalog, each pairing a maker that builds a search screen
 * inside a stack without a bar with a filler that, given the window holding it, finds the screen,
 * types "linen" into its search field and hands its result callbacks sample designers, items,
 * categories, tags and collections. Each filler then runs the main queue for a while, so work the
 * screen queued lands before it returns. The complete search's maker seeds the shared Factory's
 * two category trees only for the span of the screen's view load.
 */
#include "src/search/SearchSamples.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemTag.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"
#include "src/shop/SampleRecords.hpp"

namespace tavlin {

namespace {

// Makes `count` sample garments through SampleRecords::garments, with ids under the
// "search-sample-" prefix, the listed designer name and the four listed titles; the last argument
// is passed through as it stands.
std::vector<std::shared_ptr<ClothItem>> searchSampleItems(int count) {
  return SampleRecords::garments(
      count, "search-sample-", "Nord Linen",
      {"Linen slip dress", "Wool wrap coat", "Pleated midi skirt", "Boxy linen shirt"}, 0.4);
}

// Three sample designers from SampleRecords::designers under the "search-" prefix, one for each
// listed pair of strings; the complete search uses only the first, the other two screens all
// three.
std::vector<std::shared_ptr<Designer>> searchSampleDesigners() {
  return SampleRecords::designers(
      "search-",
      {{"nordlinen", "Nord Linen"}, {"linenandloom", "Linen & Loom"}, {"lineaatelier", "Linea"}});
}

// The search's categories: linen dresses for women, linen shirts in both trees.
std::vector<std::shared_ptr<GenderItemSubCategory>> searchSampleCategories() {
  std::vector<std::shared_ptr<GenderItemSubCategory>> categories;
  for (const char* id : {"search-w-dresses", "search-w-shirts", "search-m-shirts"}) {
    auto category = std::make_shared<GenderItemSubCategory>(id);
    // The suffix picks the name: "search-w-dresses" gets "Linen dresses", while "search-w-shirts"
    // and "search-m-shirts" both get "Linen shirts".
    category->name = std::string(id).ends_with("dresses") ? "Linen dresses" : "Linen shirts";
    categories.push_back(category);
  }
  return categories;
}

// The complete search reads the cached trees when it loads: they hold the sample's categories
// while it does.
std::shared_ptr<kit::ViewController> makeCompleteSearch() {
  auto& factory = Factory::shared();
  factory.womenCategory = std::make_shared<GenderItemCategory>("search-women");
  factory.menCategory = std::make_shared<GenderItemCategory>("search-men");
  // The id prefix picks the tree: both "search-w-" ids go under the women's category, and
  // "search-m-shirts" goes under the men's.
  for (const auto& category : searchSampleCategories())
    (category->id.starts_with("search-w-") ? factory.womenCategory : factory.menCategory)
        ->subcategoies.push_back(category);
  auto screen = std::make_shared<CompleteSearchVC>();
  screen->loadViewIfNeeded();
  // Both trees are dropped right after the load, so later samples and anything else reading the
  // shared Factory do not find the sample trees.
  factory.womenCategory.reset();
  factory.menCategory.reset();
  return SampleRecords::inStackWithoutBar(screen);
}

void fillCompleteSearch(kit::Window& window) {
  auto screen = SampleRecords::screenOf<CompleteSearchVC>(window.rootViewController());
  // The filler does nothing when the window's root holds no screen of this type.
  if (!screen)
    return;
  screen->searchTextfield()->setText("linen");
  const auto categories = searchSampleCategories();
  std::vector<std::shared_ptr<ClothItemTag>> tags{
      std::make_shared<ClothItemTag>("search-tag", "#summerlinen")};
  std::vector<ClothItemCollection> collections;
  const char* titles[] = {"Summer in Porto", "Salt & Linen"};
  for (int i = 0; i < 2; ++i) {
    ClothItemCollection collection;
    collection.id = "search-collection-" + std::to_string(i);
    collection.title = titles[i];
    collection.subtitle = "Nord Linen";
    collection.designerName = "Nord Linen";
    collection.image = SampleRecords::garmentPicture(2.5 + 1.3 * i);
    collections.push_back(collection);
  }
  // One reply as if from the service: the first designer only, four items, all three categories,
  // one tag and both collections; the next offsets, 2 and 4, equal the counts of collections and
  // items handed over.
  screen->searchDidFinish(false, false,
                          {.designers = {searchSampleDesigners()[0]},
                           .items = searchSampleItems(4),
                           .categories = categories,
                           .tags = tags,
                           .collections = collections,
                           .nextCollectionOffset = 2,
                           .nextItemOffset = 4});
  kit::MainQueue::main().runFor(0.5);
}

void fillGlobalSearch(kit::Window& window) {
  auto screen = SampleRecords::screenOf<GlobalSearchVC>(window.rootViewController());
  if (!screen)
    return;
  screen->searchTextfield()->setText("linen");
  screen->designersDidLoad("linen", true, searchSampleDesigners());
  screen->itemsDidLoad(searchSampleItems(6));
  kit::MainQueue::main().runFor(0.5);
}

void fillHomeSearch(kit::Window& window) {
  auto screen = SampleRecords::screenOf<HomeGlobalSearchVC>(window.rootViewController());
  if (!screen)
    return;
  screen->searchTextfield()->setText("linen");
  screen->searchDidFinish({.designers = searchSampleDesigners(), .items = searchSampleItems(6)});
  kit::MainQueue::main().runFor(0.5);
}

}  // namespace

void registerSearchSamples() {
  // Registration happens once: when the first entry is already in the catalog, none of the four is
  // added again.
  if (kit::SnapshotCatalog::find("complete-search"))
    return;
  kit::SnapshotCatalog::add({"complete-search",
                             "the complete search for linen: categories, a tag, a brand, "
                             "collections and items",
                             makeCompleteSearch, fillCompleteSearch});
  kit::SnapshotCatalog::add(
      {"global-search", "the tabbed search for linen on its designers tab",
       [] { return SampleRecords::inStackWithoutBar(std::make_shared<GlobalSearchVC>()); },
       fillGlobalSearch});
  kit::SnapshotCatalog::add(
      {"global-search-items", "the tabbed search for linen on its items tab",
       [] { return SampleRecords::inStackWithoutBar(std::make_shared<GlobalSearchVC>()); },
       [](kit::Window& window) {
         fillGlobalSearch(window);
         auto screen = SampleRecords::screenOf<GlobalSearchVC>(window.rootViewController());
         if (!screen)
           return;
         // Switches to the second tab, which the entry's description calls the items tab; indexing
         // [1] needs the strip to have at least two buttons.
         screen->tabBarButtonTapped(*screen->tabBarButtons()[1]);
         // Runs the main queue for a full second, twice the fillers' half second, before setting
         // the field's text once more.
         kit::MainQueue::main().runFor(1);
         screen->searchTextfield()->setText("linen");
       }});
  kit::SnapshotCatalog::add(
      {"home-search", "the home search for linen on its items tab",
       [] { return SampleRecords::inStackWithoutBar(std::make_shared<HomeGlobalSearchVC>()); },
       fillHomeSearch});
}

}  // namespace tavlin
