/*
 * Checks that the titles on several screens share one font and the accent colour. A reference
 * label styled by ScreenTitleBar::styleTitle supplies the expected font. Each screen is pushed,
 * its title label is found by accessibility identifier and compared, and then the test goes back
 * so the next case starts from the same stack. The splash screen is only built, and its wordmark
 * is looked for among its view's direct subviews.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shop/CategoryListVC.hpp"
#include "src/shop/RoomDetailVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;

class ScreenTitlesTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The accent is set before any screen is built, so the colour checks compare against a known
    // value.
    tavlin::accentColor = kit::Color{0.75, 0.2, 0.35, 1};
  }
  std::shared_ptr<kit::Label> title(const std::string& identifier) {
    // Returns null when nothing matches the identifier or the view found is not a label; the
    // test's ASSERT_NE then reports it.
    return std::dynamic_pointer_cast<kit::Label>(screen().find(By::identifier(identifier)));
  }
};

// Every screen's title reads alike: one face, one weight, in the accent colour, whether the
// screen builds its own bar or takes the shared one; the splash's wordmark takes the accent too,
// as the landing screen's does.
TEST_F(ScreenTitlesTest, EveryTitleHasOneFaceAndTheAccentColour) {
  kit::Label reference;
  tavlin::ScreenTitleBar::styleTitle(reference);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<kit::ViewController>()> make;
    std::string identifier;
  };
  const std::vector<Case> cases{
      {"shared bar",
       [] {
         auto room = std::make_shared<tavlin::RoomDetailVC>();
         // The room screen is given a record with a title before it is pushed, so its shared bar
         // has text to show.
         room->roomData = std::make_shared<tavlin::DesignerRooms>("r-5");
         room->roomData->title = "Loft";
         return room;
       },
       "RoomDetailVC.title"},
      {"category list", [] { return std::make_shared<tavlin::CategoryListVC>(); },
       tavlin::CategoryListVC::kTitleLabelIdentifier},
      {"people list",
       [] {
         return std::make_shared<tavlin::UserTableVC>(tavlin::UserTableType::userFollowers("u-8"));
       },
       tavlin::UserTableVC::kTitleIdentifier},
      {"profile editor", [] { return std::make_shared<tavlin::ProfileEditVCContainer>(); },
       tavlin::ProfileEditVCContainer::kTitleIdentifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    push(c.make());
    settle();
    const auto label = title(c.identifier);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font(), reference.font());
    EXPECT_EQ(label->textColor(), tavlin::accentColor);
    // Going back after each case keeps only one case's screen on the stack when the next title is
    // looked up.
    driver().goBack();
    settle();
  }

  // Built only: shown, the splash would go on to the next root.
  auto splash = std::make_shared<tavlin::SplashScreenVC>();
  std::shared_ptr<kit::Label> wordmark;
  // Only the view's direct subviews are searched, so the wordmark must be one of them.
  for (const auto& view : splash->view()->subviews())
    if (view->accessibilityIdentifier == tavlin::SplashScreenVC::kLogoIdentifier)
      wordmark = std::dynamic_pointer_cast<kit::Label>(view);
  ASSERT_NE(wordmark, nullptr);
  EXPECT_EQ(wordmark->textColor(), tavlin::accentColor);
}

}  // namespace
