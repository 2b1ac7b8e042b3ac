/*
 * Tests UserInfoCell, each row placed by show(), which sets its frame to the fitting height at 375
 * points wide, adds it to the home view and runs layout. With an icon the text goes to an HTML
 * view that keeps visible text and drops scripts; without one a plain label shows the text as
 * written and the icon column folds. Further cases match HTML line height to the plain label's,
 * check that selection draws nothing, and check that only a shown extra icon reaches the delegate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::UserInfoCell;

// Counts the taps the cell reports on its extra icon.
class UserInfoCellTapRecorder : public tavlin::UserInfoCellDelegate {
 public:
  void userInfoCellDidTapExtraIcon(UserInfoCell&) override { ++taps; }
  int taps = 0;
};

class UserInfoCellTest : public support::ScreenTestEnvironment<> {
 protected:
  std::shared_ptr<UserInfoCell> show(const std::shared_ptr<UserInfoCell>& cell) {
    // A height of 0 in the size passed leaves sizeThatFits free to choose the height for that
    // width.
    cell->setFrame(kit::Rect(0, 100, 375, cell->sizeThatFits({375, 0}).height));
    home()->view()->addSubview(cell);
    window().layoutIfNeeded();
    return cell;
  }
};

TEST_F(UserInfoCellTest, WithAnIconTheTextIsHtmlWithoutOneItIsPlain) {
  const auto icon = kit::Image::filled({24, 24}, kit::Color::gray());
  auto html = std::make_shared<UserInfoCell>();
  html->configure(icon, "<p>Silk <b>slip</b><script>bad()</script></p>", nullptr);
  show(html);
  EXPECT_FALSE(html->infoHtml()->isHidden());
  EXPECT_TRUE(html->infoLabel()->isHidden());
  EXPECT_NE(html->infoHtml()->visibleText().find("Silk slip"), std::string::npos);
  EXPECT_EQ(html->infoHtml()->visibleText().find("bad"), std::string::npos);
  // Both the HTML row and the plain row use the same top padding.
  EXPECT_EQ(html->infoTopPaddingConstr, UserInfoCell::kTextPadding);
  EXPECT_EQ(html->infoHtml()->frame().minY(), UserInfoCell::kTextPadding);
  EXPECT_GT(html->iconImageView()->frame().width(), 0);
  EXPECT_GT(html->infoHtml()->frame().minX(), html->iconImageView()->frame().maxX());

  auto plain = std::make_shared<UserInfoCell>();
  plain->configure("<b>Orre Paris</b>", nullptr);
  show(plain);
  EXPECT_TRUE(plain->infoHtml()->isHidden());
  EXPECT_EQ(plain->infoLabel()->text(), "<b>Orre Paris</b>");  // shown as written
  EXPECT_EQ(plain->infoTopPaddingConstr, UserInfoCell::kTextPadding);
  EXPECT_EQ(plain->iconImageView()->frame().width(), 0);  // the icon column folds
  EXPECT_TRUE(plain->extraIconButton()->isHidden());

  // Given an icon again, the same row shows it.
  plain->configure(icon, "Porto", nullptr);
  // Layout runs again so that the icon column reopens for the new icon.
  window().layoutIfNeeded();
  EXPECT_GT(plain->iconImageView()->frame().width(), 0);
}

TEST_F(UserInfoCellTest, HtmlLinesAreAsTallAsLinesOfTheRowsThirteenPointFace) {
  const auto icon = kit::Image::filled({24, 24}, kit::Color::gray());
  const auto htmlHeight = [&](const std::string& text) {
    auto cell = show(std::make_shared<UserInfoCell>());
    cell->configure(icon, text, nullptr);
    return cell->infoHtml()->contentHeight(300);
  };
  const auto plainHeight = [&](const std::string& text) {
    auto cell = show(std::make_shared<UserInfoCell>());
    cell->configure(text, nullptr);
    return cell->infoLabel()->sizeThatFits({300, 0}).height;
  };
  // What a second line adds: a line of 13 points, not of the HTML default of 16.
  const double htmlLine = htmlHeight("Orre Paris<br>Rue du Bac") - htmlHeight("Orre Paris");
  const double plainLine = plainHeight("Orre Paris\nRue du Bac") - plainHeight("Orre Paris");
  ASSERT_GT(plainLine, 0);
  // The HTML line may differ from the plain label's line by at most 2.5 points.
  EXPECT_NEAR(htmlLine, plainLine, 2.5);
}

TEST_F(UserInfoCellTest, ASelectedRowIsNotMarked) {
  auto cell = std::make_shared<UserInfoCell>();
  cell->setBackgroundColor(kit::Color::white());
  cell->configure(kit::Image::filled({24, 24}, kit::Color::gray()), "Porto", nullptr);
  show(cell);
  cell->setSelected(true, false);
  kit::Renderer renderer(1);
  // The renderer scale of 1 makes pixel coordinates points, so (360, 5) lies right of the text,
  // where only the background should show.
  const kit::Surface surface = renderer.render(*cell);
  // Right of the text, where nothing is drawn but the row's background.
  EXPECT_EQ(surface.pixel(360, 5), kit::Color::white());
}

TEST_F(UserInfoCellTest, OnlyAnExtraIconTellsTheDelegate) {
  auto recorder = std::make_shared<UserInfoCellTapRecorder>();
  auto cell = std::make_shared<UserInfoCell>();
  cell->setDelegate(recorder);
  cell->configure("Orre Paris", kit::Image::filled({24, 24}, kit::Color::black()));
  show(cell);
  ASSERT_FALSE(cell->extraIconButton()->isHidden());
  screen().tap(*cell->extraIconButton());
  EXPECT_EQ(recorder->taps, 1);

  // Configured with no extra icon, the button is hidden and stops taking touches.
  cell->configure("Orre Paris", nullptr);
  EXPECT_TRUE(cell->extraIconButton()->isHidden());
  EXPECT_FALSE(cell->extraIconButton()->isUserInteractionEnabled());
}

}  // namespace
