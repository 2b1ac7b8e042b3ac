/*
 * Registers the shop's snapshot samples: a shop tab with five categories, a designer room with
 * three pinned goods, a designer's page on its items and on its profile, and brand discovery. Each
 * catalog entry has a name, a caption, a builder that makes the screen, and a filler. The filler
 * runs with the shown window, puts sample records in place of the service's replies, then lets the
 * main queue run. The named shop pictures are registered first. A second call returns at once
 * because the first sample already exists.
 */
#include "src/shop/ShopSamples.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/model/ShopCategories.hpp"
#include "src/model/ShopChildCategory.hpp"
#include "src/model/User.hpp"
#include "src/shop/DesignerVC.hpp"
#include "src/shop/DiscoverVC.hpp"
#include "src/shop/RoomDetailTableCell.hpp"
#include "src/shop/RoomDetailVC.hpp"
#include "src/shop/SampleRecords.hpp"
#include "src/shop/ShopAssets.hpp"
#include "src/shop/ShopTabVC.hpp"
#include "src/shop/ShopTableCell.hpp"

namespace tavlin {

namespace {

// A room: a wall, a floor, a window, a sofa and a lamp.
std::shared_ptr<kit::Image> roomPicture() {
  // On 400 by 300 points: the wall fill, a floor band from y 215 to 300, a window at (250, 40), a
  // rounded sofa, and a lamp post at x 300 with its shade at the top.
  kit::BitmapContext bitmap({400, 300}, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  g.setFillColor({0.93, 0.9, 0.85, 1});
  g.fillRect({0, 0, 400, 300});
  g.setFillColor({0.72, 0.6, 0.48, 1});
  g.fillRect({0, 215, 400, 85});
  g.setFillColor({0.78, 0.87, 0.93, 1});
  g.fillRect({250, 40, 110, 120});
  g.setFillColor({0.35, 0.45, 0.42, 1});
  g.beginPath();
  g.addRoundedRect({60, 150, 180, 80}, 14);
  g.fillPath();
  g.setFillColor({0.2, 0.2, 0.2, 1});
  g.fillRect({300, 120, 4, 100});
  g.setFillColor({0.95, 0.8, 0.45, 1});
  g.beginPath();
  g.addEllipse({282, 95, 40, 30});
  g.fillPath();
  return bitmap.image();
}

std::shared_ptr<ShopCategories> category(const std::string& id, const std::string& name,
                                         bool brand, bool children) {
  auto c = std::make_shared<ShopCategories>(id);
  c->name = name;
  c->designerCat = brand;
  // A category with children gets one child whose id is the category's id plus "-1", such as
  // "c2-1".
  if (children)
    c->childcategoies.push_back(std::make_shared<ShopChildCategory>(id + "-1"));
  return c;
}

std::shared_ptr<Designer> sampleDesigner() {
  auto designer = Designer::make("sample-designer", "maisonorre");
  designer->fullName = "Maison Orre";
  designer->mainURL = "https://maisonorre.example";
  designer->location = "Porto, Portugal";
  designer->bio = "Slow-made linen and wool, cut and sewn in our own studio since 2011.";
  designer->igURL = "https://instagram.com/MaisonOrre/";
  designer->pinterestURL = "https://pinterest.com/maisonorre";
  return designer;
}

std::vector<std::shared_ptr<ClothItem>> sampleGarments(int count) {
  return SampleRecords::garments(count, "sample-", "Maison Orre",
                                 {"Slip dress", "Wool coat", "Pleated skirt", "Linen shirt"}, 0);
}

void fillShopTab(kit::Window& window) {
  // The tab may be the root or the top of the root's stack; without a ShopTabVC the filler does
  // nothing.
  auto tab = SampleRecords::screenOf<ShopTabVC>(window.rootViewController());
  if (!tab)
    return;
  tab->pageDidLoad(std::nullopt,
                   {category("c1", "Independent designers", true, false),
                    category("c2", "Women", false, true), category("c3", "Men", false, true),
                    category("c4", "Accessories", false, true),
                    category("c5", "Vintage", true, false)},
                   5);
  // The layout and half a second on the main queue let the table create its visible cells before
  // their pictures are replaced.
  window.layoutIfNeeded();
  kit::MainQueue::main().runFor(0.5);
  int row = 0;
  for (const auto& cell : tab->shopTabelView()->visibleCells()) {
    auto shop = std::dynamic_pointer_cast<ShopTableCell>(cell);
    if (!shop)
      continue;
    // Header rows get a wide banner. Other rows get a square picture in a hue of their own, 1.1
    // apart and counted only over the rows changed. The brand row keeps its picture.
    if (!shop->headerImageView()->isHidden())
      shop->headerImageView()->setImage(SampleRecords::garmentPicture(2.4, {750, 333}));
    else if (shop->shopTitleLabel()->text() != ShopTabVC::kBrandRowTitle)
      shop->shopImgV()->setImage(SampleRecords::garmentPicture(1.1 * row++, {128, 128}));
  }
}

void fillRoom(kit::Window& window) {
  auto room = SampleRecords::screenOf<RoomDetailVC>(window.rootViewController());
  if (!room)
    return;
  std::vector<std::shared_ptr<RoomItemDetails>> items;
  // Positions and prices are decimal strings, the form in which the room's goods carry them.
  const struct {
    const char* name;
    const char* x;
    const char* y;
    const char* price;
  } goods[] = {{"Linen sofa throw", "0.35", "0.55", "89.00"},
               {"Brass floor lamp", "0.76", "0.36", "240.00"},
               {"Oak side table", "0.18", "0.8", "0.00"}};
  for (const auto& good : goods) {
    auto item = std::make_shared<RoomItemDetails>(good.name);
    item->item_name = good.name;
    item->x_axis = good.x;
    item->y_axis = good.y;
    item->price = good.price;
    item->designer_name = "Maison Orre";
    items.push_back(item);
  }
  // The picture is set before placePins because placePins draws the pins on the picture shown now;
  // itemsDidLoad fills the rows first.
  room->loadIndicator()->stopAnimating();
  room->roomImageV()->setImage(roomPicture());
  room->itemsDidLoad(items);
  room->placePins(items);
  // The tap lands at the lamp's own x and y times the picture view's size, so it hits the lamp's
  // marker and selects its row, as the entry's caption says.
  room->pictureTappedAt({room->roomImageV()->frame().size.width * 0.76,
                         room->roomImageV()->frame().size.height * 0.36});
  // The queue runs and the layout settles before each visible row's picture is swapped; row i gets
  // the hue 1.7 × i.
  kit::MainQueue::main().runFor(0.5);
  window.layoutIfNeeded();
  int i = 0;
  for (const auto& cell : room->roomsTableView()->visibleCells()) {
    if (auto row = std::dynamic_pointer_cast<RoomDetailTableCell>(cell))
      row->roomImageV()->setImage(SampleRecords::garmentPicture(1.7 * i++, {160, 160}));
  }
}

void fillDiscovery() {
  // Fills the shared Factory directly, so the discovery screen finds its designers and category
  // trees when it is made; this state stays after the sample.
  auto& factory = Factory::shared();
  factory.allDesignersDidLoad(SampleRecords::designers("sample-", {{"maisonorre", "Maison Orre"},
                                                                   {"vellatelier", "Vell Atelier"},
                                                                   {"kansostudio", "Kanso Studio"},
                                                                   {"lumenandco", "Lumen & Co"},
                                                                   {"nordlinen", "Nord Linen"},
                                                                   {"oaklane", "Oak Lane"},
                                                                   {"piera", "Piera"},
                                                                   {"quietform", "Quiet Form"}}));
  // Each gender gets four sub-categories whose ids join the gender and the name, such as
  // "WomenCoats"; the tree goes to womenCategory or menCategory according to its name.
  for (const char* gender : {"Women", "Men"}) {
    auto tree = std::make_shared<GenderItemCategory>(gender);
    tree->name = gender;
    for (const char* sub : {"Dresses", "Coats", "Knitwear", "Shoes"}) {
      auto s = std::make_shared<GenderItemSubCategory>(std::string(gender) + sub);
      s->name = sub;
      tree->subcategoies.push_back(s);
    }
    (std::string(gender) == "Women" ? factory.womenCategory : factory.menCategory) = tree;
  }
}

}  // namespace

void registerShopSamples() {
  // The shop tab entry marks that this has already run; all five entries are added in the same
  // call.
  if (kit::SnapshotCatalog::find("shop-tab"))
    return;
  // The assets come first because the screens look up named pictures, such as the room pin.
  registerShopAssets();
  kit::SnapshotCatalog::add(
      {"shop-tab", "the Shop tab: banner, brand row and categories",
       [] { return SampleRecords::inStackWithoutBar(std::make_shared<ShopTabVC>()); },
       fillShopTab});
  kit::SnapshotCatalog::add({"room", "a designer room with three pins, the lamp's row selected",
                             [] {
                               auto room = std::make_shared<RoomDetailVC>();
                               room->roomData = std::make_shared<DesignerRooms>("sample-room");
                               room->roomData->title = "Loft in Porto";
                               // Cast so that the builder returns the base screen pointer type.
                               return std::static_pointer_cast<kit::ViewController>(room);
                             },
                             fillRoom});
  kit::SnapshotCatalog::add({"designer-page", "a designer's page on its items grid",
                             [] { return std::make_shared<DesignerVC>(sampleDesigner()); },
                             [](kit::Window& window) {
                               auto page =
                                   SampleRecords::screenOf<DesignerVC>(window.rootViewController());
                               // When the page is not found, the items are skipped but the queue
                               // still runs.
                               if (page)
                                 page->itemsDidLoad(sampleGarments(6));
                               kit::MainQueue::main().runFor(0.5);
                             }});
  kit::SnapshotCatalog::add({"designer-profile", "a designer's page on its profile rows",
                             [] { return std::make_shared<DesignerVC>(sampleDesigner()); },
                             [](kit::Window& window) {
                               auto page =
                                   SampleRecords::screenOf<DesignerVC>(window.rootViewController());
                               if (!page)
                                 return;
                               // The items list is set empty, then the first tab bar button is
                               // tapped for the profile rows that the caption names; the queue
                               // then runs a full second.
                               page->itemsDidLoad({});
                               page->tabBarButtonTapped(*page->tabBarButtons()[0]);
                               kit::MainQueue::main().runFor(1);
                             }});
  kit::SnapshotCatalog::add({"discovery", "brand discovery on its brands page",
                             [] {
                               // The Factory is filled inside the builder, before DiscoverVC is
                               // constructed; this entry has no filler.
                               fillDiscovery();
                               return std::make_shared<DiscoverVC>();
                             },
                             {}});
}

}  // namespace tavlin
