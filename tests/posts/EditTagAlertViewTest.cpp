/*
 * Tests the tag prompt shown on post photos in its two styles: view and edit. They cover how GO
 * turns a typed address into one the browser may open, how Save trims the fields into the tag, and
 * how Return and background taps behave. The fixture registers the posts screens and replaces the
 * external browser opener with one that records each URL and reports success, so tests check the
 * `opened` list instead of leaving the app. Helpers show a prompt and settle the UI, or fetch the
 * topmost alert. The last test drives the full post editor to move, rename and remove tags on a
 * photo.
 */
#include "src/posts/EditTagAlertView.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/CustomAlertView.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::EditTagAlertView;
using tavlin::PostImageTag;
using Style = EditTagAlertView::AlertStyle;

// Builds a tag titled "Linen shirt" at the photo centre (0.5, 0.5) with price "40". Its url stays
// empty unless one is given, so tests can reach both the GO path and the no-address case.
std::shared_ptr<PostImageTag> tagPromptSample(std::optional<std::string> url = std::nullopt) {
  auto tag = std::make_shared<PostImageTag>("Linen shirt", 0.5, 0.5);
  tag->url = std::move(url);
  tag->price = "40";
  return tag;
}

class EditTagAlertViewTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerPostsScreens();
    kit::ExternalBrowser::setOpener(
        [this](const std::string& url, kit::ExternalBrowser::Completion done) {
          opened.push_back(url);
          done(true);
        });
  }
  // Settling after show lets layout and animation finish before a test taps anything.
  std::shared_ptr<EditTagAlertView> showPrompt(std::shared_ptr<PostImageTag> tag, Style style) {
    auto prompt = EditTagAlertView::fromNib(std::move(tag), style);
    prompt->show();
    settle();
    return prompt;
  }
  // This is null when the topmost presented controller is not an alert, so
  // ASSERT_TRUE(shownAlert()) checks that one appeared.
  std::shared_ptr<kit::AlertController> shownAlert() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  }
  std::vector<std::string> opened;
};

TEST_F(EditTagAlertViewTest, TheGoAddressGetsASchemeAndKeepsTheCaseOfItsPathAndQuery) {
  struct Case {
    std::string typed, opened;  // "<none>": nothing opens
  };
  for (const auto& c : std::vector<Case>{
           {"WWW.Shop.com/A?Size=M", "https://www.shop.com/A?Size=M"},
           {"https://Shop.example/Item", "https://shop.example/Item"},
           {"HTTP://SHOP.COM", "http://shop.com"},
           // Beginning with "http" is not naming a scheme.
           {"httpbin.org/x", "https://httpbin.org/x"},
           {"https-shop.example/a", "https://https-shop.example/a"},
           {"HTTPS.Shop.example/B", "https://https.shop.example/B"},
           {"javascript:alert(1)", "<none>"},
           {"ftp://shop.example/a", "<none>"},
       })
    EXPECT_EQ(EditTagAlertView::openableAddress(c.typed).value_or("<none>"), c.opened) << c.typed;
}

// After Yes on the confirm alert, the recorded URL shows that the "httpbin" prefix was not taken
// as a scheme.
TEST_F(EditTagAlertViewTest, GoOpensAnAddressThatOnlyBeginsWithHttpAsASecureOne) {
  auto prompt = showPrompt(tagPromptSample("httpbin.org/Coat"), Style::view);
  screen().tap(*prompt->goButton());
  settle();
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->alertTitle(), "Open in Browser");
  driver().tapAlertAction("Yes");
  settle();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://httpbin.org/Coat"}));
}

TEST_F(EditTagAlertViewTest, GoOpensATagsAddressByTheOneRule) {
  support::BrowserOpener opener;
  // The callback shows a view-style prompt for each link the helper supplies and taps GO on it.
  support::expectLinksLeaveByTheOneRule(
      driver(), opener,
      [&](const std::string& link) {
        auto prompt = showPrompt(tagPromptSample(link), Style::view);
        screen().tap(*prompt->goButton());
      },
      support::Refusal::saysWhy);
}

// In view style the title field is read-only and the first separator is hidden. Tapping GO hides
// the prompt first, and nothing opens until Yes is tapped.
TEST_F(EditTagAlertViewTest, GoAsksBeforeLeavingForTheWebAndOpensOnlyWebAddresses) {
  auto prompt = showPrompt(tagPromptSample("WWW.Shop.com/Shirt"), Style::view);
  EXPECT_EQ(prompt->alertTitleLabel()->text(), "TAG DETAILS");
  EXPECT_FALSE(prompt->titleTextField()->isUserInteractionEnabled());
  EXPECT_EQ(prompt->separaters()[0]->alpha(), 0);
  screen().tap(*prompt->goButton());
  settle();
  EXPECT_FALSE(prompt->isShown());
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->alertTitle(), "Open in Browser") << "the app's one question";
  EXPECT_EQ(shownAlert()->message(), "This will open your browser and leave Tavlin. Are you sure?");
  EXPECT_TRUE(opened.empty());
  driver().tapAlertAction("Yes");
  settle();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.shop.com/Shirt"}));

  // A value containing a space and a newline is not a web address. An "OK" alert explains this,
  // and `opened` keeps its single earlier entry.
  auto script = showPrompt(tagPromptSample("my shop\nsite"), Style::view);
  screen().tap(*script->goButton());
  settle();
  EXPECT_FALSE(script->isShown());
  ASSERT_TRUE(shownAlert()) << "not a web address: GO says why nothing opens";
  EXPECT_EQ(shownAlert()->message(), "This link can't be opened.");
  driver().tapAlertAction("OK");
  EXPECT_EQ(opened.size(), 1u);

  // A url of only whitespace hides GO (alpha 0) instead of offering it.
  auto none = showPrompt(tagPromptSample("  "), Style::view);
  EXPECT_EQ(none->goButton()->alpha(), 0);
}

TEST_F(EditTagAlertViewTest, SaveTrimsTheFieldsAndBlankOnesBecomeEmptyTexts) {
  auto tag = tagPromptSample("shop.example");
  auto prompt = showPrompt(tag, Style::edit);
  EXPECT_EQ(prompt->alertTitleLabel()->text(), "EDIT TAG");
  // The edit style is 24 points narrower than the shared custom alert width.
  EXPECT_EQ(prompt->frame().size.width, tavlin::customAlertWidth - 24);
  int saves = 0;
  prompt->saveCompletion = [&] { ++saves; };
  prompt->titleTextField()->setText("  Scarf \n");
  // If a later layout refilled the fields from the tag, the typed text would be lost before Save.
  prompt->layoutIfNeeded();  // a later layout keeps what was typed
  EXPECT_EQ(prompt->titleTextField()->text(), "  Scarf \n");
  prompt->urlTextField()->setText(" ");
  prompt->priceTextField()->setText("");
  // Save trims spaces and newlines, so "  Scarf \n" becomes "Scarf". Both " " and "" become empty
  // strings rather than no value. The completion runs once and the alert closes.
  screen().tap(*prompt->saveButton());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(tag->title, "Scarf");
  EXPECT_EQ(tag->url, "");
  EXPECT_EQ(tag->price, "");
  EXPECT_FALSE(prompt->isShown());
  EXPECT_FALSE(kit::CustomAlertView::current());
}

TEST_F(EditTagAlertViewTest, ReturnMovesThroughTheFieldsAndABackgroundTapClosesWithoutChanges) {
  auto tag = tagPromptSample();
  auto prompt = showPrompt(tag, Style::edit);
  prompt->titleTextField()->becomeFirstResponder();
  // Return moves focus from title to url to price, and Return on price gives focus up.
  prompt->textFieldShouldReturn(*prompt->titleTextField());
  EXPECT_TRUE(prompt->urlTextField()->isFirstResponder());
  prompt->textFieldShouldReturn(*prompt->urlTextField());
  EXPECT_TRUE(prompt->priceTextField()->isFirstResponder());
  prompt->textFieldShouldReturn(*prompt->priceTextField());
  EXPECT_FALSE(prompt->priceTextField()->isFirstResponder());

  prompt->titleTextField()->setText("Changed");
  // The point (10, 10) lies outside the prompt, so the prompt closes without writing the changed
  // title into the tag.
  screen().tapAt({10, 10});
  settle();
  EXPECT_FALSE(prompt->isShown());
  EXPECT_EQ(tag->title, "Linen shirt");
}

TEST_F(EditTagAlertViewTest, TheEditorsTagsAreMovedRenamedAndRemovedOnThePhoto) {
  signIn();
  // The draft holds one 600x600 grey image with two tags, at a quarter and at three quarters.
  auto draft = std::make_shared<tavlin::Post>("D-2");
  auto info = std::make_shared<tavlin::PostImageInfo>();
  info->image = kit::Image::filled({600, 600}, kit::Color::gray());
  auto kept = std::make_shared<PostImageTag>("Shirt", 0.25, 0.25);
  auto removed = std::make_shared<PostImageTag>("Belt", 0.75, 0.75);
  info->tags = {kept, removed};
  draft->imagesInfo.push_back(info);
  auto stack = std::make_shared<kit::NavigationController>(
      std::make_shared<tavlin::EditPostVC>(draft, false));
  present(stack);
  auto editor = std::dynamic_pointer_cast<tavlin::EditPostVC>(stack->viewControllers().front());
  auto page = editor->imageSlideView()->cellAt(0);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->tagLabels().size(), 2u);

  // Moved: the tag takes the label's new centre as fractions of the photo.
  screen().drag(*page->tagLabels()[0], {75, 37.5});
  settle();
  // The expected values treat the photo as 375 points wide and tall. A 75-point drag adds 75/375 =
  // 0.2 to x (giving 0.45), and 37.5 points adds 0.1 to y (giving 0.35).
  EXPECT_NEAR(kept->xPosition, 0.25 + 75 / 375.0, 0.01);
  EXPECT_NEAR(kept->yPosition, 0.25 + 37.5 / 375.0, 0.01);

  // Renamed through the prompt.
  screen().tap(*page->tagLabels()[0]);
  settle();
  // Tapping a label opens the prompt as the content view of the current custom alert.
  auto prompt = std::dynamic_pointer_cast<EditTagAlertView>(kit::CustomAlertView::current()->contentView());
  ASSERT_TRUE(prompt);
  prompt->titleTextField()->setText("Linen shirt");
  screen().tap(*prompt->saveButton());
  settle();
  EXPECT_EQ(page->tagLabels()[0]->text(), "Linen shirt");

  // Removed.
  screen().tap(*page->tagLabels()[1]);
  settle();
  prompt = std::dynamic_pointer_cast<EditTagAlertView>(kit::CustomAlertView::current()->contentView());
  ASSERT_TRUE(prompt);
  // Delete removes only this tag from info->tags and its label from the page, leaving `kept` in
  // place.
  screen().tap(*prompt->deleteButton());
  settle();
  EXPECT_EQ(info->tags, (std::vector<std::shared_ptr<PostImageTag>>{kept}));
  EXPECT_EQ(page->tagLabels().size(), 1u);
}

}  // namespace
