#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::ClothItem;
using tavlin::ClothItemCollectionCell;
using tavlin::FolioItem;

std::shared_ptr<ClothItem> makeCellItem(const std::string& id) {
  auto item = std::make_shared<ClothItem>(id, "Maison Orre", 148, "$");
  item->subtitle = "Slip dress";
  return item;
}

std::shared_ptr<FolioItem> makeFolio(const std::string& id) {
  auto folio = std::make_shared<FolioItem>(
      id, "Weekend", std::vector<std::shared_ptr<ClothItem>>{makeCellItem("a"), makeCellItem("b")});
  folio->subtitle = "Two looks";
  return folio;
}

class CellHost : public kit::ViewController, public tavlin::ClothItemViewDelegate {};

class ClothItemCollectionCellTest
    : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    host = push(std::make_shared<CellHost>());
  }
  // A cell of the grid's size for a 375-point collection with three lines of text.
  std::shared_ptr<ClothItemCollectionCell> addCell(double x = 4) {
    auto cell = std::make_shared<ClothItemCollectionCell>();
    cell->setFrame(kit::Rect(x, 100, 181.5, 276.725));
    host->view()->addSubview(cell);
    return cell;
  }
  std::vector<std::string> lines(const ClothItemCollectionCell& cell) {
    return {cell.titleLabel()->text(), cell.subtitleLabel0()->text(),
            cell.subtitleLabel1()->text()};
  }

  std::shared_ptr<CellHost> host;
};

TEST_F(ClothItemCollectionCellTest, AReusedCellSwitchesBetweenItemLookbookAndMessage) {
  auto cell = addCell();
  auto item = makeCellItem("i-1");
  cell->configure(item);
  window().layoutIfNeeded();
  auto card = cell->clothItemView();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->isHidden());
  EXPECT_EQ(card->frame(), cell->clothItemContainer()->bounds());
  EXPECT_EQ(lines(*cell),
            (std::vector<std::string>{"Maison Orre", "Slip dress", item->priceText()}));
  // Picture only: the card's own texts, band and heart are invisible and take no touches.
  EXPECT_EQ(card->favoriteButton()->alpha(), 0);
  EXPECT_EQ(card->titleGradientView()->alpha(), 0);
  EXPECT_EQ(card->titleLabel()->textColor(), kit::Color::clear());
  EXPECT_FALSE(card->titleLabel()->isUserInteractionEnabled());

  auto folio = makeFolio("f-1");
  folio->isFavorited = true;
  cell->configure(folio);
  EXPECT_TRUE(card->isHidden());
  EXPECT_EQ(lines(*cell), (std::vector<std::string>{"Weekend", "Two looks", ""}));
  EXPECT_TRUE(cell->favoriteButton()->isSelected());

  cell->showMessage("This lookbook is gone");
  EXPECT_EQ(cell->clothItemContainerMessageLabel()->alpha(), 1);
  EXPECT_EQ(cell->clothItemContainerMessageLabel()->text(), "This lookbook is gone");
  cell->configure(item);
  EXPECT_EQ(cell->clothItemContainerMessageLabel()->alpha(), 0);
  EXPECT_FALSE(card->isHidden());
  EXPECT_EQ(cell->clothItemView(), card);  // made once, kept
  EXPECT_FALSE(cell->favoriteButton()->isSelected());
}

TEST_F(ClothItemCollectionCellTest, SignedOutAnItemsHeartAsksToSignInALookbooksChangesNothing) {
  auto cell = addCell();
  auto folio = makeFolio("f-1");
  cell->configure(folio);
  window().layoutIfNeeded();
  screen().tap(*cell->favoriteButton());
  settle();
  EXPECT_EQ(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()), nullptr);
  EXPECT_FALSE(folio->isFavorited);

  // An item's heart goes through the item card, whose screen shows the sign-in alert.
  auto item = makeCellItem("i-1");
  cell->configure(item);
  cell->clothItemView()->setDelegate(host);
  window().layoutIfNeeded();
  screen().tap(*cell->favoriteButton());
  settle();
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  EXPECT_EQ(server().requestCount(), 0u);
}

// Two cells of one lookbook, each with its own copy: the reply sets the tapped cell's lookbook
// and both hearts, but not the other cell's copy.
TEST_F(ClothItemCollectionCellTest, ALookbookFavouriteSetsBothHeartsAndOnlyTheTappedCopy) {
  signIn();
  server().reply("/apis/addRemoveFavoriteFolio",
                 json{{"status", "success"}, {"message", "Folio added to favourite"}});
  auto mine = makeFolio("f-1"), theirs = makeFolio("f-1");
  auto tapped = addCell(4), other = addCell(189.5);
  tapped->configure(mine);
  other->configure(theirs);
  window().layoutIfNeeded();
  screen().tap(*tapped->favoriteButton());
  waitFor([&] { return other->favoriteButton()->isSelected(); });
  EXPECT_TRUE(tapped->favoriteButton()->isSelected());
  EXPECT_TRUE(mine->isFavorited);
  EXPECT_FALSE(theirs->isFavorited);
  EXPECT_EQ(server().requests().front().json().value("folio_id", ""), "f-1");
}

}  // namespace
