/*
 * Tests for CollectionsCell, placed in the home screen's view by shownCell(). config(collection,
 * flag) sets the cover, the title and the designer's name, and a true flag hides the name at alpha
 * 0. The fixture replaces Screens::shared().makeDesignerVC with a stub that records each username
 * and returns an empty screen, so a test sees which designer a tap opens without building the real
 * designer screen. registerShopAssets makes the placeholder image available by name.
 */
#include "src/shop/CollectionsCell.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/ShopAssets.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::LoopbackServer;
using tavlin::ClothItemCollection;
using tavlin::CollectionsCell;

// A 4x4 black PNG as raw bytes for a LoopbackServer reply.
std::string collectionCellPNG() {
  const auto bytes = *kit::Image::filled({4, 4}, kit::Color::black())->pngData();
  return {bytes.begin(), bytes.end()};
}

// Every entry has the designer "maisonorre", which the designer-tap test asks the service for; the
// image URL is empty unless one is given.
ClothItemCollection collectionCellEntry(const std::string& id,
                                        std::optional<std::string> imageURL = std::nullopt) {
  ClothItemCollection collection;
  collection.id = id;
  collection.title = "Collection " + id;
  collection.designerName = "Maison Orre";
  collection.designerUsername = "maisonorre";
  collection.imageURL = std::move(imageURL);
  return collection;
}

class CollectionsCellTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerShopAssets();
    // Each call records the username in order, so openedDesigners.size() counts the designers that
    // taps opened.
    tavlin::Screens::shared().makeDesignerVC = [this](std::shared_ptr<tavlin::Designer> d) {
      openedDesigners.push_back(d->username);
      return std::make_shared<kit::ViewController>();
    };
  }
  // The cell is given a fixed frame in a view on screen and laid out, so its label frames in the
  // window are real points for tapAt.
  std::shared_ptr<CollectionsCell> shownCell() {
    auto cell = std::make_shared<CollectionsCell>();
    cell->setFrame({10, 200, 180, 230});
    home()->view()->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  }
  std::vector<std::string> openedDesigners;
};

// Without an image or image URL the placeholder shows. Once collection.image is set, that image
// shows. A true flag gives the name label alpha 0, and false gives alpha 1.
TEST_F(CollectionsCellTest, ACoverIsThePictureTheCollectionsOwnImageOrThePlaceholder) {
  auto cell = shownCell();
  const auto placeholder = kit::Image::named(CollectionsCell::kPlaceholderName);
  auto collection = collectionCellEntry("c1");
  cell->config(collection, true);
  EXPECT_EQ(cell->coverImageView()->image(), placeholder);
  EXPECT_DOUBLE_EQ(cell->designerNameLabel()->alpha(), 0);
  collection.image = kit::Image::filled({2, 2}, kit::Color::white());
  cell->config(collection, false);
  EXPECT_EQ(cell->coverImageView()->image(), collection.image);
  EXPECT_EQ(cell->itemTitleLabel()->text(), "Collection c1");
  EXPECT_DOUBLE_EQ(cell->designerNameLabel()->alpha(), 1);
}

// The first cover's reply is delayed 0.2 s, and the cell is reconfigured with c2 before it
// arrives. The test loads the same URL through the shared cache and waits for that load, so the
// first load has had time to finish. The cover must still be the placeholder.
TEST_F(CollectionsCellTest, ALateCoverNeverShowsAfterTheCellIsReused) {
  server().reply("/img/late.png",
                 LoopbackServer::Reply::raw(collectionCellPNG(), 200, "image/png").after(0.2));
  auto cell = shownCell();
  cell->config(collectionCellEntry("c1", server().url("/img/late.png")), true);
  cell->config(collectionCellEntry("c2"), true);
  bool loaded = false;
  // A second load of the same URL, used only as a signal that the delayed reply has been served.
  kit::ImageCache::shared().loadImage(
      server().url("/img/late.png"),
      [&](auto image, auto, const std::string&) { loaded = image != nullptr; });
  waitFor([&] { return loaded; });
  settle();
  EXPECT_EQ(cell->coverImageView()->image(), kit::Image::named(CollectionsCell::kPlaceholderName));
}

TEST_F(CollectionsCellTest, TheNamesTextOpensTheDesignerFromTheDelegateScreen) {
  auto cell = shownCell();
  cell->config(collectionCellEntry("c1"), false);
  const kit::Rect label = support::ScreenDriver::frameInWindow(*cell->designerNameLabel());
  // 3 points in from the label's left edge at mid height, on the name's text; besideText is 3
  // points in from the right edge, past the short name.
  const kit::Point onText{label.origin.x + 3, label.origin.y + label.size.height / 2};
  const kit::Point besideText{label.maxX() - 3, onText.y};

  // No delegate: nothing.
  screen().tapAt(onText);
  settle();
  EXPECT_EQ(server().requestCount(), 0u);

  cell->delegate = home();
  screen().tapAt(besideText);
  settle();
  // A tap on the label but beside its text sends nothing, even with a delegate set.
  EXPECT_EQ(server().requestCount(), 0u);

  // A designer the cache lacks is asked for by user name.
  server().reply(
      "/apis/getDesignerInfo",
      json{{"status", "success"}, {"data", {{"designer_id", "d-1"}, {"username", "maisonorre"}}}});
  screen().tapAt(onText);
  // The designer is fetched by username, and the stub records it once the screen would open.
  waitFor([&] { return !openedDesigners.empty(); });
  EXPECT_EQ(onlyRequest().json()["username"], "maisonorre");

  // With the name hidden nothing takes the tap.
  driver().goBack();
  // With the name hidden, a tap at the same point must not open a second designer, so the count
  // stays 1.
  cell->config(collectionCellEntry("c2"), true);
  screen().tapAt(onText);
  settle();
  EXPECT_EQ(openedDesigners.size(), 1u);
}

}  // namespace
