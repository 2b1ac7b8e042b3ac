#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::ClothItemView;

constexpr kit::Color kFavorited{1, 0, 0.3, 1};
constexpr kit::Color kUnfavorited{0.6, 0.6, 0.6, 1};

std::shared_ptr<ClothItem> makeItem(const std::string& id = "i-1") {
  auto item = std::make_shared<ClothItem>(id, "Maison Orre", 148, "$");
  item->subtitle = "Slip dress";
  item->designerUsername = "orre";
  return item;
}

// The lookbook editor as edit mode shows it to the cards.
class Editor : public tavlin::FolioEditor {
 public:
  std::shared_ptr<tavlin::FolioItem> folioItem() const override { return folio; }
  void add(const std::shared_ptr<ClothItem>& item) override { added.push_back(item->id); }
  void remove(const std::shared_ptr<ClothItem>& item) override { removed.push_back(item->id); }
  std::shared_ptr<kit::ViewController> viewController() override { return screen; }

  std::shared_ptr<tavlin::FolioItem> folio =
      std::make_shared<tavlin::FolioItem>("f-1",
                                          "Weekend",
                                          std::vector<std::shared_ptr<ClothItem>>{});
  std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
  std::vector<std::string> added, removed;
};

class Host : public kit::ViewController, public tavlin::ClothItemViewDelegate {
 public:
  void clothItemViewDidChangeFavorite(ClothItemView&) override { ++changes; }
  int changes = 0;
};

class ClothItemViewTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::favoritedTintColor = kFavorited;
    tavlin::unfavoritedTintColor = kUnfavorited;
    host = push(std::make_shared<Host>());
  }
  std::shared_ptr<ClothItemView> addCard(const std::shared_ptr<ClothItem>& item, double y = 100) {
    auto card = ClothItemView::fromNib(kit::Rect(16, y, 343, 300));
    card->setDelegate(host);
    card->configure(item);
    host->view()->addSubview(card);
    window().layoutIfNeeded();
    return card;
  }
  void tapHeart(const ClothItemView& card) { screen().tap(*card.favoriteButton()); }

  std::shared_ptr<Host> host;
};

TEST_F(ClothItemViewTest, ConfiguringShowsTheItemAndInEditModeWhetherTheLookbookHoldsIt) {
  const auto placeholder = kit::Image::filled({10, 10}, kit::Color::gray());
  kit::Image::registerNamed(ClothItemView::kPlaceholderImageName, placeholder);
  auto item = makeItem();
  item->isFavorited = true;
  auto card = addCard(item);
  EXPECT_EQ(card->titleLabel()->text(), "Maison Orre");
  EXPECT_EQ(card->subtitleLabel()->text(), "Slip dress");
  EXPECT_EQ(card->priceLabel()->text(), item->priceText());
  EXPECT_TRUE(card->favoriteButton()->isSelected());
  EXPECT_EQ(card->favoriteButton()->tintColor(), kFavorited);
  EXPECT_EQ(card->imageView()->image(), placeholder);  // no picture of its own yet
  EXPECT_EQ(card->addToFolioButton()->alpha(), 0);
  EXPECT_EQ(card->addToFolioButton()->title(kit::ControlState::normal), std::nullopt);

  auto other = makeItem("i-2");
  other->subtitle.reset();
  other->image = kit::Image::filled({10, 10}, kit::Color::white());
  auto editor = std::make_shared<Editor>();
  editor->folio->clothItems.push_back(makeItem("i-2"));
  tavlin::Screens::shared().currentEditFolioVC = [editor] { return editor; };
  struct Case {
    std::shared_ptr<ClothItem> item;
    std::shared_ptr<kit::Image> mark;
    const char* label;
  };
  for (const Case& c : {Case{item, ClothItemView::plusImage(), ClothItemView::kAddLabel},
                        Case{other, ClothItemView::checkImage(), ClothItemView::kAddedLabel}}) {
    card->configure(c.item);
    EXPECT_EQ(card->addToFolioButton()->currentImage(), c.mark);
    EXPECT_EQ(card->addToFolioButton()->accessibilityLabel, c.label);
    EXPECT_EQ(card->addToFolioButton()->title(kit::ControlState::normal), std::nullopt);
    EXPECT_EQ(card->addToFolioButton()->alpha(), 0);  // a host shows it
  }
  EXPECT_EQ(card->subtitleLabel()->text(), "");
  EXPECT_EQ(card->imageView()->image(), other->image);
  EXPECT_FALSE(card->favoriteButton()->isSelected());
  EXPECT_EQ(card->favoriteButton()->tintColor(), kUnfavorited);
}

// A long price is shown whole beside the designer's name, also when a card is reused for it.
TEST_F(ClothItemViewTest, ALongPriceIsShownWholeBesideTheName) {
  kit::PangoTextMeasure::install();
  auto card = addCard(makeItem("short"));
  auto dear = std::make_shared<ClothItem>("dear", "Adaeze House", 0, "₦");
  dear->price = "391,000.00";
  card->configure(dear);
  window().layoutIfNeeded();
  const auto& price = *card->priceLabel();
  EXPECT_EQ(price.text(), "₦391,000.00");
  EXPECT_GE(price.frame().width(), price.sizeThatFits({0, 0}).width);
  EXPECT_LE(price.frame().maxX(), card->bounds().width());
  EXPECT_LE(card->titleLabel()->frame().maxX(), price.frame().minX());
}

// In the app's own font, as drawn: "+" in a round button, "Added" whole in a wider one, on a
// card as small as a grid tile.
TEST_F(ClothItemViewTest, APictureShownWholeEndsWhereTheBandBegins) {
  auto card = addCard(makeItem());
  card->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
  card->setNeedsLayout();
  window().layoutIfNeeded();
  const auto band = card->titleGradientView()->frame();
  EXPECT_DOUBLE_EQ(band.maxY(), card->bounds().height());
  EXPECT_DOUBLE_EQ(card->imageView()->frame().maxY(), band.minY()) << "one tone under the texts";
  for (const auto& label : {card->titleLabel(), card->subtitleLabel(), card->priceLabel()})
    EXPECT_TRUE(band.contains(label->frame())) << label->text();
}

// On a card as small as a grid tile, the button keeps to the picture's top left corner, clear of
// the garment in the middle, whether it shows its plus or, once the item is in the lookbook, its
// check: a disc as large as the heart in the other corner, with its mark whole inside it.
TEST_F(ClothItemViewTest, TheLookbookButtonKeepsToThePicturesCorner) {
  auto editor = std::make_shared<Editor>();
  editor->folio->clothItems.push_back(makeItem("held"));
  tavlin::Screens::shared().currentEditFolioVC = [editor] { return editor; };
  struct Case {
    const char* id;
    std::shared_ptr<kit::Image> mark;
  };
  for (const Case& c : {Case{"other", ClothItemView::plusImage()},
                        Case{"held", ClothItemView::checkImage()}}) {
    SCOPED_TRACE(c.id);
    auto card = addCard(makeItem(c.id));
    card->setFrame(kit::Rect(16, 100, 180, 207));
    card->layoutIfNeeded();
    auto& button = *card->addToFolioButton();
    button.layoutIfNeeded();
    ASSERT_EQ(button.currentImage(), c.mark);
    EXPECT_EQ(button.currentTitle().value_or(""), "");
    const kit::Rect mark = button.imageView()->frame();
    EXPECT_TRUE(button.bounds().contains(mark)) << "the mark is cut";
    EXPECT_EQ(button.frame().width(), button.frame().height());
    EXPECT_EQ(button.frame().size, card->favoriteButton()->frame().size);
    EXPECT_LE(button.frame().maxX(), card->bounds().width() / 4);
    EXPECT_LE(button.frame().maxY(), card->bounds().height() / 4);
    card->removeFromSuperview();
  }
}

// Two cards of one item, each with its own copy of it: the reply's code sets the tapped card's
// item, and the notification brings the other card and its copy in step.
TEST_F(ClothItemViewTest, AFavouriteReplySetsBothCardsByItsResultCode) {
  signIn();
  struct Case {
    json reply;
    bool before;
    bool after;
  };
  const Case cases[] = {
      {{{"status", "success"}, {"message", "Item added to favourite"}}, false, true},
      {{{"status", "success"}, {"message", "Item removed"}}, true, false},
      {{{"status", "success"}, {"message", "Done"}}, false, true},  // the tapped heart turned
      {{{"status", "success"}, {"message", "Done"}}, true, false},
      {{{"status", "fail"}, {"message", "Item added"}}, false, false},  // nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Held, so that the heart can be seen before the reply whatever the machine's speed.
    HeldReply reply(c.reply);
    server().reply("/apis/addRemoveFavoriteItem", reply.handler());
    auto mine = makeItem(), theirs = makeItem();
    mine->isFavorited = theirs->isFavorited = c.before;
    auto tapped = addCard(mine, 100);
    auto other = addCard(theirs, 420);
    int posted = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        tavlin::NotificationName::didUpdateFavoriteClothItem, nullptr,
        [&](const kit::Notification&) { ++posted; });
    host->changes = 0;
    const auto requests = server().requestCount();
    tapHeart(*tapped);
    EXPECT_EQ(tapped->favoriteButton()->isSelected(), c.before);  // nothing before the reply
    ASSERT_TRUE(server().waitForRequests(requests + 1));
    tapHeart(*tapped);  // again while the first is on its way: nothing more is sent
    reply.release();
    if (c.after != c.before)
      waitFor([&] { return posted == 1; });
    waitForReplies();
    EXPECT_EQ(server().requestCount(), requests + 1);
    EXPECT_EQ(posted, c.after != c.before ? 1 : 0);
    EXPECT_EQ(host->changes, posted);
    for (const auto& [card, item] : {std::pair{tapped, mine}, std::pair{other, theirs}}) {
      EXPECT_EQ(item->isFavorited, c.after);
      EXPECT_EQ(card->favoriteButton()->isSelected(), c.after);
      EXPECT_EQ(card->favoriteButton()->tintColor(), c.after ? kFavorited : kUnfavorited);
      // The state shows whatever the tints: the app gives both the accent colour.
      EXPECT_EQ(card->favoriteButton()->currentImage(),
                c.after ? ClothItemView::heartImage() : ClothItemView::heartOutlineImage());
    }
    tapped->removeFromSuperview();
    other->removeFromSuperview();
  }
}

TEST_F(ClothItemViewTest, SignedOutTheHeartAsksToSignInAndSendsNothing) {
  auto card = addCard(makeItem());
  tapHeart(*card);
  settle();
  auto alert = driver().alert();
  EXPECT_EQ(alert->title(), "You are not signed in");
  EXPECT_EQ(alert->message(), "Please sign into your account to do more.");
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(ClothItemViewTest, ATapOnTheDesignersNameOpensTheDesignerAndATapBesideItDoesNot) {
  std::vector<std::pair<std::string, std::shared_ptr<kit::ViewController>>> opened;
  tavlin::Screens::shared().showDesigner = [&](const auto& designer, const auto& from) {
    opened.emplace_back(designer->username, from);
  };
  auto tabs = std::make_shared<tavlin::MainTabBC>();
  auto tab = std::make_shared<kit::ViewController>();
  tabs->setViewControllers({tab});
  tavlin::currentMainTabBC = tabs;
  tavlin::Factory::shared().add(tavlin::Designer::make("d-7", "orre"));
  auto item = makeItem();
  auto card = addCard(item);
  const kit::Rect label = support::ScreenDriver::frameInWindow(*card->titleLabel());
  screen().tapAt({label.maxX() - 4, label.midY()});  // past the end of "Maison Orre"
  EXPECT_TRUE(opened.empty());
  screen().tapAt({label.minX() + 10, label.midY()});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "orre");
  EXPECT_EQ(opened[0].second, tab);

  // An unknown designer is asked for by user name, then opened.
  server().reply("/apis/getDesignerInfo",
                 json{{"status", "success"}, {"data", {{"id", "d-9"}, {"username", "lune"}}}});
  item = makeItem("i-3");
  item->designerUsername = "lune";
  card->configure(item);
  screen().tapAt({label.minX() + 10, label.midY()});
  waitFor([&] { return opened.size() == 2; });
  EXPECT_EQ(opened[1].first, "lune");
  EXPECT_EQ(server().requests().back().json().value("username", ""), "lune");
  // The card holds its item weakly: once the host lets the item go, the name opens nothing.
  item.reset();
  screen().tapAt({label.minX() + 10, label.midY()});
  waitForReplies();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(card->titleLabel()->text(), "Maison Orre");
  tavlin::currentMainTabBC.reset();
}

TEST_F(ClothItemViewTest, TheLookbookButtonAddsOrRemovesThroughTheEditor) {
  auto editor = std::make_shared<Editor>();
  auto item = makeItem();
  auto card = addCard(item);
  card->addToFolioButton()->setAlpha(1);

  // Outside edit mode the editor of the edit navigation takes it, when there is one.
  tavlin::Screens::shared().editorOfCurrentEditFolioNav = [editor] { return editor; };
  screen().tap(*card->addToFolioButton());
  EXPECT_EQ(logged("edit folio vc is nil...", "addToFolioButtonTapped(_:)"), 1);
  EXPECT_EQ(editor->added, std::vector<std::string>{"i-1"});

  tavlin::Screens::shared().currentEditFolioVC = [editor] { return editor; };
  editor->folio->clothItems.push_back(item);
  screen().tap(*card->addToFolioButton());
  EXPECT_EQ(editor->removed, std::vector<std::string>{"i-1"});
  // The editor's notification sets the mark again.
  editor->folio->clothItems.clear();
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didAddClothItemToFolioItem);
  EXPECT_EQ(card->addToFolioButton()->currentImage(), ClothItemView::plusImage());
}

TEST_F(ClothItemViewTest, APictureArrivingAfterTheCardMovedOnStaysWithItsOwnItem) {
  const auto placeholder = kit::Image::filled({10, 10}, kit::Color::gray());
  kit::Image::registerNamed(ClothItemView::kPlaceholderImageName, placeholder);
  const auto pngOf = [](kit::Color color) {
    const auto bytes = *kit::Image::filled({8, 8}, color)->pngData();
    return support::LoopbackServer::Reply::raw(std::string(bytes.begin(), bytes.end()), 200,
                                               "image/png");
  };
  HeldReply first(pngOf(kit::Color::black()));
  server().reply("/pictures/a.png", first.handler());
  server().reply("/pictures/b.png", pngOf(kit::Color::white()));
  auto a = makeItem("i-a"), b = makeItem("i-b");
  a->detailImageURLs = {server().url("/pictures/a.png")};
  b->detailImageURLs = {server().url("/pictures/b.png")};
  auto card = addCard(a);
  EXPECT_EQ(card->imageView()->image(), placeholder);
  waitFor([&] { return server().requestCount() >= 1; });

  card->configure(b);  // the card is reused before a's picture came
  waitFor([&] { return b->image != nullptr; });
  EXPECT_EQ(card->imageView()->image(), b->image);
  first.release();
  waitFor([&] {  // a's late picture is in
    return kit::ImageCache::shared().memoryImage(server().url("/pictures/a.png")) != nullptr;
  });
  EXPECT_EQ(card->imageView()->image(), b->image);  // never a's late picture
  EXPECT_NE(a->image, b->image);                    // nor b's picture on a
}

TEST_F(ClothItemViewTest, AReplyAfterTheCardIsGoneReachesNobody) {
  signIn();
  HeldReply reply(json{{"status", "success"}, {"message", "Item added"}});
  server().reply("/apis/addRemoveFavoriteItem", reply.handler());
  auto item = makeItem();
  auto card = addCard(item);
  tapHeart(*card);
  ASSERT_TRUE(server().waitForRequests(1));
  card->removeFromSuperview();
  card.reset();
  EXPECT_EQ(logged("ClothItemView", "dispose"), 1);
  reply.release();
  waitForReplies();
  EXPECT_FALSE(item->isFavorited);
  EXPECT_EQ(host->changes, 0);
}

}  // namespace
