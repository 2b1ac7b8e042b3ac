#include "src/search/SearchSamples.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/render/SnapshotCatalog.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemTag.hpp"
#include "src/model/Designer.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"

namespace tavlin {

namespace {

kit::Color searchSampleHue(double hue) {
  return {0.45 + 0.35 * std::sin(hue), 0.35 + 0.25 * std::sin(hue + 2),
          0.45 + 0.35 * std::sin(hue + 4), 1};
}

// A garment on a plain backdrop, in a hue of its own.
std::shared_ptr<kit::Image> searchSampleGarment(double hue) {
  const kit::Size size{300, 400};
  kit::BitmapContext bitmap(size, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  const double w = size.width, h = size.height;
  g.setFillColor({0.94, 0.92, 0.9, 1});
  g.fillRect({0, 0, w, h});
  g.setFillColor(searchSampleHue(hue));
  g.beginPath();
  g.moveTo({w * 0.38, h * 0.12});
  g.addLineTo({w * 0.62, h * 0.12});
  g.addLineTo({w * 0.67, h * 0.37});
  g.addLineTo({w * 0.87, h * 0.87});
  g.addLineTo({w * 0.13, h * 0.87});
  g.addLineTo({w * 0.33, h * 0.37});
  g.closePath();
  g.fillPath();
  return bitmap.image();
}

std::vector<std::shared_ptr<ClothItem>> searchSampleItems(int count) {
  const char* names[] = {"Linen slip dress", "Wool wrap coat", "Pleated midi skirt",
                         "Boxy linen shirt"};
  const double prices[] = {148, 320, 96, 74};
  std::vector<std::shared_ptr<ClothItem>> items;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<ClothItem>("search-sample-" + std::to_string(i), "Nord Linen",
                                            prices[i % 4], "$");
    item->subtitle = names[i % 4];
    item->image = searchSampleGarment(0.9 * i + 0.4);
    items.push_back(item);
  }
  return items;
}

std::vector<std::shared_ptr<Designer>> searchSampleDesigners() {
  const char* names[][2] = {
      {"nordlinen", "Nord Linen"}, {"linenandloom", "Linen & Loom"}, {"lineaatelier", "Linea"}};
  std::vector<std::shared_ptr<Designer>> designers;
  for (const auto& name : names) {
    auto designer = Designer::make(std::string("search-") + name[0], name[0]);
    designer->fullName = name[1];
    designers.push_back(designer);
  }
  return designers;
}

template <class T>
std::shared_ptr<T> searchSampleScreen(kit::Window& window) {
  auto root = window.rootViewController();
  if (auto stack = std::dynamic_pointer_cast<kit::NavigationController>(root))
    return std::dynamic_pointer_cast<T>(stack->topViewController());
  return std::dynamic_pointer_cast<T>(root);
}

void fillCompleteSearch(kit::Window& window) {
  auto screen = searchSampleScreen<CompleteSearchVC>(window);
  if (!screen)
    return;
  screen->searchTextfield()->setText("linen");
  std::vector<std::shared_ptr<GenderItemSubCategory>> categories;
  for (const char* name : {"Linen dresses", "Linen shirts"}) {
    auto category = std::make_shared<GenderItemSubCategory>(std::string("search-") + name);
    category->name = name;
    categories.push_back(category);
  }
  std::vector<std::shared_ptr<ClothItemTag>> tags{
      std::make_shared<ClothItemTag>("search-tag", "#summerlinen")};
  std::vector<ClothItemCollection> collections;
  const char* titles[] = {"Summer in Porto", "Salt & Linen"};
  for (int i = 0; i < 2; ++i) {
    ClothItemCollection collection;
    collection.id = "search-collection-" + std::to_string(i);
    collection.title = titles[i];
    collection.subtitle = "Nord Linen";
    collection.image = searchSampleGarment(2.5 + 1.3 * i);
    collections.push_back(collection);
  }
  screen->searchDidFinish(false, false, {searchSampleDesigners()[0]}, searchSampleItems(4),
                          categories, tags, collections, 2, 4);
  kit::MainQueue::main().runFor(0.5);
}

void fillGlobalSearch(kit::Window& window) {
  auto screen = searchSampleScreen<GlobalSearchVC>(window);
  if (!screen)
    return;
  screen->searchTextfield()->setText("linen");
  screen->designersDidLoad("linen", true, searchSampleDesigners());
  screen->itemsDidLoad(searchSampleItems(6));
  kit::MainQueue::main().runFor(0.5);
}

void fillHomeSearch(kit::Window& window) {
  auto screen = searchSampleScreen<HomeGlobalSearchVC>(window);
  if (!screen)
    return;
  screen->searchTextfield()->setText("linen");
  screen->searchDidFinish(searchSampleDesigners(), searchSampleItems(6), {}, {});
  kit::MainQueue::main().runFor(0.5);
}

}  // namespace

void registerSearchSamples() {
  if (kit::SnapshotCatalog::find("complete-search"))
    return;
  kit::SnapshotCatalog::add({"complete-search",
                             "the complete search for linen: categories, a tag, a brand, "
                             "collections and items",
                             [] {
                               auto stack = std::make_shared<kit::NavigationController>(
                                   std::make_shared<CompleteSearchVC>());
                               stack->setNavigationBarHidden(true, false);
                               return std::static_pointer_cast<kit::ViewController>(stack);
                             },
                             fillCompleteSearch});
  kit::SnapshotCatalog::add({"global-search", "the tabbed search for linen on its designers tab",
                             [] {
                               auto stack = std::make_shared<kit::NavigationController>(
                                   std::make_shared<GlobalSearchVC>());
                               stack->setNavigationBarHidden(true, false);
                               return std::static_pointer_cast<kit::ViewController>(stack);
                             },
                             fillGlobalSearch});
  kit::SnapshotCatalog::add({"global-search-items", "the tabbed search for linen on its items tab",
                             [] {
                               auto stack = std::make_shared<kit::NavigationController>(
                                   std::make_shared<GlobalSearchVC>());
                               stack->setNavigationBarHidden(true, false);
                               return std::static_pointer_cast<kit::ViewController>(stack);
                             },
                             [](kit::Window& window) {
                               fillGlobalSearch(window);
                               auto screen = searchSampleScreen<GlobalSearchVC>(window);
                               if (!screen)
                                 return;
                               screen->tabBarButtonTapped(*screen->tabBarButtons()[1]);
                               kit::MainQueue::main().runFor(1);
                               screen->searchTextfield()->setText("linen");
                             }});
  kit::SnapshotCatalog::add({"home-search", "the home search for linen on its items tab",
                             [] {
                               auto stack = std::make_shared<kit::NavigationController>(
                                   std::make_shared<HomeGlobalSearchVC>());
                               stack->setNavigationBarHidden(true, false);
                               return std::static_pointer_cast<kit::ViewController>(stack);
                             },
                             fillHomeSearch});
}

}  // namespace tavlin
