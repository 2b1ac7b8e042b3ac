/*
 * Tests SpotlightTableCell, a card that shows one Spotlight article in a list look or a detail
 * look, chosen by the second argument of configure. Each test builds an article with summerEdit,
 * whose picture URLs point at the loopback server. It serves a plain PNG of a chosen size with
 * servePicture, then checks label texts, whether the overlay shows, which URL was fetched and the
 * height constraint taken from the picture. The picture arrives asynchronously, so tests poll with
 * waitFor before reading the image view. A reused cell must clear whatever the previous article
 * set.
 */
#include <memory>
#include <string>

#include "platform/ui/Image.hpp"
#include "src/model/Spotlight.hpp"
#include "src/programme/SpotlightTableCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using support::LoopbackServer;
using tavlin::Spotlight;
using tavlin::SpotlightTableCell;

class SpotlightTableCellTest : public support::ApiTestEnvironment {
 protected:
  // Every text field is filled. Both picture URLs sit on the test server, so each fetch is
  // answered locally and its path can be checked afterwards.
  std::shared_ptr<Spotlight> summerEdit() {
    auto article = std::make_shared<Spotlight>("s1");
    article->title = "Summer edit";
    article->subtitle = "Trends";
    article->authorName = "ana";
    article->spotlightDate = "2024-05-01";
    article->imageURL = server().url("/img/list.png");
    article->coverImageURL = server().url("/img/cover.png");
    return article;
  }
  // Serves a white PNG of the given size. The cell's picture height constraint later takes its
  // height, so 30x20 gives 20.
  void servePicture(const std::string& path, kit::Size size) {
    const auto png = *kit::Image::filled(size, kit::Color::white())->pngData();
    server().reply(
        path, LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  }
  // Shared by most tests. The shape test makes a fresh card per case so that no case starts from
  // an earlier one's state.
  std::shared_ptr<SpotlightTableCell> cell = std::make_shared<SpotlightTableCell>();
};

TEST_F(SpotlightTableCellTest, TheListLookCrossesTitleAndSubtitleAndShowsTheListPicture) {
  servePicture("/img/list.png", {30, 20});
  // true selects the list look: the overlay stays hidden and imageURL is fetched, not
  // coverImageURL.
  cell->configure(summerEdit(), true);
  // In the list look the two labels trade contents: the title label shows the upper-cased
  // subtitle, and the subtitle label shows the upper-cased title.
  EXPECT_EQ(cell->titleLabel()->text(), "TRENDS");
  EXPECT_EQ(cell->subtitleLabel()->text(), "SUMMER EDIT");
  EXPECT_EQ(cell->byLabel()->text(), "BY: ANA");
  EXPECT_EQ(cell->dateLabel()->text(), "2024-05-01");
  EXPECT_TRUE(cell->detailView()->isHidden());
  waitFor([&] { return cell->spotImageView()->image() != nullptr; });
  EXPECT_EQ(server().requests().back().path, "/img/list.png");
  EXPECT_EQ(cell->spotImageVHeightConstr()->constant(), 20);
}

TEST_F(SpotlightTableCellTest, TheDetailLookShowsTheOverlayAndTheCoverPicture) {
  servePicture("/img/cover.png", {30, 30});
  // false selects the detail look, which fetches coverImageURL instead.
  cell->configure(summerEdit(), false);
  EXPECT_FALSE(cell->detailView()->isHidden());
  EXPECT_EQ(cell->lblDetailTitle()->text(), "SUMMER EDIT");
  EXPECT_EQ(cell->lblDetailSubTitle()->text(), "TRENDS");
  EXPECT_EQ(cell->lblDetailBy()->text(), "BY: ANA");
  EXPECT_EQ(cell->lblDetailDate()->text(), "2024-05-01");
  EXPECT_EQ(cell->titleLabel()->text(), "TRENDS") << "the card's labels are filled as well";
  waitFor([&] { return cell->spotImageView()->image() != nullptr; });
  EXPECT_EQ(server().requests().back().path, "/img/cover.png");
}

TEST_F(SpotlightTableCellTest, MissingTextsAndPicturesLeaveNothingBehindOnReuse) {
  servePicture("/img/list.png", {30, 20});
  cell->configure(summerEdit(), true);
  waitFor([&] { return cell->spotImageView()->image() != nullptr; });

  auto bare = std::make_shared<Spotlight>("s2");
  bare->title = "Straße";
  // Reusing the cell for an article with only a title must blank every other field and drop the
  // earlier picture.
  cell->configure(bare, true);
  EXPECT_FALSE(cell->spotImageView()->image());
  EXPECT_EQ(cell->titleLabel()->text(), "");
  EXPECT_EQ(cell->lblDetailSubTitle()->text(), "");
  // Upper-casing turns ß into SS, so the text grows by one character.
  EXPECT_EQ(cell->subtitleLabel()->text(), "STRASSE");
  // With no author, both by-lines fall back to a fixed name rather than going blank.
  EXPECT_EQ(cell->byLabel()->text(), "BY: TAVLIN");
  EXPECT_EQ(cell->lblDetailBy()->text(), "BY: TAVLIN");
  EXPECT_EQ(cell->dateLabel()->text(), "");
  // Lets the queue run, so a late picture load would have landed before the image view is checked
  // again.
  queue().runFor(1);
  EXPECT_FALSE(cell->spotImageView()->image());
}

// A picture of any shape fills the card's picture area, scaled to fill and cut at its edges,
// leaving no blank band above or below it: in the list look (the area above the texts) as in the
// detail look (the whole card).
TEST_F(SpotlightTableCellTest, APictureOfAnyShapeFillsThePictureArea) {
  const struct {
    bool hideDetail;
    kit::Size picture;
  } cases[] = {{true, {300, 20}}, {true, {20, 300}}, {false, {300, 20}}, {false, {30, 30}}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hideDetail << " " << c.picture.width << "x"
                                    << c.picture.height);
    // Each case gets its own path, so a reply registered for an earlier shape is never served
    // again.
    const std::string path = "/img/shape" + std::to_string(n++) + ".png";
    servePicture(path, c.picture);
    auto article = summerEdit();
    article->imageURL = article->coverImageURL = server().url(path);
    auto card = std::make_shared<SpotlightTableCell>();
    // A fixed frame gives layout definite sizes to compare against.
    card->setFrame({0, 0, 375, 625});
    card->configure(article, c.hideDetail);
    waitFor([&] { return card->spotImageView()->image() != nullptr; });
    card->layoutIfNeeded();
    const kit::Rect area = card->clippingView()->bounds();
    const kit::Rect picture = card->spotImageView()->frame();
    EXPECT_EQ(picture.minY(), 0);
    EXPECT_EQ(picture.width(), area.width());
    // In the list look the picture ends 10 points above the title label.
    if (c.hideDetail)
      EXPECT_EQ(picture.maxY(), card->titleLabel()->frame().minY() - 10);
    else
      EXPECT_EQ(picture.height(), area.height());
    EXPECT_EQ(card->spotImageView()->contentMode(), kit::ContentMode::scaleAspectFill);
    EXPECT_TRUE(card->spotImageView()->clipsToBounds());
    // The constraint follows the picture's pixel height even when aspect fill then crops the
    // picture.
    EXPECT_EQ(card->spotImageVHeightConstr()->constant(), c.picture.height);
  }
}

TEST_F(SpotlightTableCellTest, TheCardHasRoundedClippedCornersAndAGreyShadow) {
  // Corners are rounded and clipped on the clipping view, while the shadow is checked on the
  // separate container view around it.
  EXPECT_EQ(cell->clippingView()->layer().cornerRadius, 10);
  EXPECT_TRUE(cell->clippingView()->clipsToBounds());
  EXPECT_EQ(cell->clippingView()->backgroundColor(), kit::Color::white());
  const kit::Layer& shadow = cell->containerView()->layer();
  EXPECT_EQ(shadow.shadowOpacity, 1.0);
  EXPECT_EQ(shadow.shadowRadius, 2);
  EXPECT_EQ(shadow.shadowColor, kit::Color::lightGray());
  EXPECT_EQ(shadow.shadowOffset, (kit::Size{0, 3}));
}

}  // namespace
