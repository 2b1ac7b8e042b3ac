#include "src/shop/UserInfoCell.hpp"

#include <memory>

#include "platform/ui/Image.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::UserInfoCell;

class UserInfoCellRecorder : public tavlin::UserInfoCellDelegate {
 public:
  void userInfoCellDidTapExtraIcon(UserInfoCell&) override { ++taps; }
  int taps = 0;
};

class UserInfoCellTest : public support::TestEnvironment {
 protected:
  std::shared_ptr<kit::Image> userInfoIcon() { return kit::Image::filled({24, 24}, kit::Color::black()); }
};

TEST_F(UserInfoCellTest, TextIsShownAsHtmlInTheRowsFont) {
  auto cell = std::make_shared<UserInfoCell>();
  cell->configure(userInfoIcon(), std::string("Made in <b>Porto</b> &amp; Lisbon"), nullptr);
  EXPECT_EQ(cell->infoHtmlView()->html(),
            "Made in <b>Porto</b> &amp; Lisbon<style>body{font-family: 'AvenirNext-Medium'; "
            "font-size:13.0px;}</style>");
  EXPECT_EQ(cell->shownText(), "Made in Porto & Lisbon");

  // No text skips the HTML and leaves the row empty; plain text is never read as HTML.
  cell->configure(userInfoIcon(), std::nullopt, nullptr);
  EXPECT_EQ(cell->shownText(), "");
  EXPECT_TRUE(cell->infoHtmlView()->isHidden());
  cell->configure(std::string("<b>plain</b>"), nullptr);
  EXPECT_EQ(cell->shownText(), "<b>plain</b>");
}

TEST_F(UserInfoCellTest, TheIconColumnFollowsEachUseOfTheRow) {
  auto cell = std::make_shared<UserInfoCell>();
  cell->configure(nullptr, std::string("no icon"), nullptr);
  EXPECT_DOUBLE_EQ(cell->iconButtonWidth(), 0);
  cell->configure(userInfoIcon(), std::string("icon again"), nullptr);
  EXPECT_DOUBLE_EQ(cell->iconButtonWidth(), UserInfoCell::kIconWidth);
  EXPECT_FALSE(cell->iconButton()->isUserInteractionEnabled());
  // Taller text makes a taller row.
  const double oneLine = cell->sizeThatFits({375, 0}).height;
  cell->configure(userInfoIcon(), std::string("line<br>line<br>line<br>line"), nullptr);
  EXPECT_GT(cell->sizeThatFits({375, 0}).height, oneLine);
}

TEST_F(UserInfoCellTest, TheExtraIconTakesTapsOnlyWhileItHasAnImage) {
  auto cell = std::make_shared<UserInfoCell>();
  auto recorder = std::make_shared<UserInfoCellRecorder>();
  cell->delegate = recorder;
  cell->configure(userInfoIcon(), std::string("x"), userInfoIcon());
  EXPECT_TRUE(cell->extraIconButton()->isUserInteractionEnabled());
  cell->extraIconButton()->sendActions(kit::ControlEvent::touchUpInside);
  EXPECT_EQ(recorder->taps, 1);
  cell->configure(std::string("y"), nullptr);
  EXPECT_FALSE(cell->extraIconButton()->isUserInteractionEnabled());
  cell->delegate.reset();
  cell->extraIconButton()->sendActions(kit::ControlEvent::touchUpInside);
  EXPECT_EQ(recorder->taps, 1);
}

}  // namespace
