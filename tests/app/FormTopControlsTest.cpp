#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/lookbooks/QuickOptionsVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;

class FormTopControlsTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  struct Form {
    const char* name;
    std::function<void()> show;
    const char* control;
    const char* heading;
  };

  static kit::Rect inWindow(const kit::View& view) {
    return view.convertRectTo(view.bounds(), nullptr);
  }
  kit::Rect control(const char* identifier) {
    return inWindow(*screen().find(By::identifier(identifier)));
  }

  // Every form but sign-in, each as it comes: as a sheet (sign-up from the sign-in form,
  // password reset) or over the whole window (sign-up from the landing screen, the sign-up
  // extras, a new post). The landing screen becomes the window's root, so it comes last.
  std::vector<Form> forms() {
    return {
        {"sign-up", [&] { present(std::make_shared<tavlin::SignUpVC>()); },
         tavlin::SignUpVC::kCloseButtonIdentifier, tavlin::SignUpVC::kTitleIdentifier},
        {"password reset", [&] { present(std::make_shared<tavlin::ResetPasswordVC>()); },
         tavlin::ResetPasswordVC::kBackButtonIdentifier, tavlin::ResetPasswordVC::kTitleIdentifier},
        {"sign-up extras",
         [&] {
           auto extras = std::make_shared<tavlin::SignUpExtraInfoVC>();
           extras->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
           present(extras);
         },
         tavlin::SignUpExtraInfoVC::kCloseButtonIdentifier,
         tavlin::SignUpExtraInfoVC::kTitleIdentifier},
        {"new post",
         [&] {
           auto stack =
               std::make_shared<kit::NavigationController>(std::make_shared<tavlin::NewPostVC>());
           stack->setNavigationBarHidden(true, false);
           stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
           present(stack);
         },
         tavlin::NewPostVC::kCloseIdentifier, tavlin::NewPostVC::kTitleIdentifier},
        {"sign-up from the landing screen",
         [&] {
           window().setRootViewController(std::make_shared<tavlin::NewLoginVC>());
           settle();
           screen().tap(By::identifier(tavlin::NewLoginVC::kEmailSignUpIdentifier));
           settle();
           driver().tapAlertAction("Email Address");
           settle();
         },
         tavlin::SignUpVC::kCloseButtonIdentifier, tavlin::SignUpVC::kTitleIdentifier},
    };
  }
};

// Every form shows its close cross or back chevron at one place in the window, whether it comes
// as a sheet or over the whole window.
TEST_F(FormTopControlsTest, EveryFormsTopLeftControlSitsAtOneHeight) {
  push(std::make_shared<tavlin::LoginVC>());
  const kit::Rect signIn = control(tavlin::LoginVC::kBackButtonIdentifier);
  for (const auto& form : forms()) {
    SCOPED_TRACE(form.name);
    form.show();
    const kit::Rect shown = control(form.control);
    EXPECT_DOUBLE_EQ(shown.midY(), signIn.midY());
    EXPECT_DOUBLE_EQ(shown.minX(), signIn.minX());
    driver().topMostPresented()->dismiss(false);
    settle();
  }
}

// Under that control every form's heading stands on one line of the window, in one face: going
// from one form to the next, the heading stays put. Sign-in's heading is the app's name, which
// keeps its own larger face on that line.
TEST_F(FormTopControlsTest, EveryFormsHeadingStandsOnOneLineInOneFace) {
  push(std::make_shared<tavlin::LoginVC>());
  const double line = control(tavlin::LoginVC::kTitleIdentifier).midY();
  std::optional<kit::Font> face;
  for (const auto& form : forms()) {
    SCOPED_TRACE(form.name);
    form.show();
    const auto heading = screen().find<kit::Label>(By::identifier(form.heading));
    ASSERT_TRUE(heading);
    EXPECT_NEAR(inWindow(*heading).midY(), line, 0.5);
    if (!face)
      face = heading->font();
    EXPECT_EQ(heading->font().name, face->name);
    EXPECT_EQ(heading->font().size, face->size);
    EXPECT_EQ(heading->textAlignment(), kit::TextAlignment::center);
    driver().topMostPresented()->dismiss(false);
    settle();
  }
}

// A sheet is a card with rounded top corners, the presenter's dimming showing round them, and a
// square foot on the window's bottom edge: the platform's sheets (sign-up) and the app's own
// (add-to-lookbooks) alike.
TEST_F(FormTopControlsTest, ASheetHasRoundedTopCornersAndASquareFoot) {
  struct Sheet {
    const char* name;
    std::function<std::shared_ptr<kit::View>()> show;
  };
  const Sheet sheets[] = {
      {"sign-up", [&] { return present(std::make_shared<tavlin::SignUpVC>())->view(); }},
      {"add-to-lookbooks",
       [&] {
         auto sheet = std::make_shared<tavlin::QuickOptionsVC>();
         sheet->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
         present(sheet);
         return screen().find(By::identifier(tavlin::QuickOptionsVC::kSheetIdentifier));
       }},
  };
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    const kit::Rect card = inWindow(*sheet.show());
    ASSERT_GT(card.minY(), 0);
    ASSERT_DOUBLE_EQ(card.maxY(), window().bounds().maxY());
    kit::Renderer renderer(2);
    const auto painted = renderer.render(window());
    const auto at = [&](double x, double y) {
      return painted.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    const kit::Color inside = at(card.midX(), card.minY() + 2);
    EXPECT_NE(at(card.minX() + 1, card.minY() + 1), inside) << "top left corner is square";
    EXPECT_NE(at(card.maxX() - 1, card.minY() + 1), inside) << "top right corner is square";
    EXPECT_EQ(at(card.minX() + 1, card.maxY() - 1), inside) << "bottom left corner is rounded";
    EXPECT_EQ(at(card.maxX() - 1, card.maxY() - 1), inside) << "bottom right corner is rounded";
    driver().topMostPresented()->dismiss(false);
    settle();
  }
}

}  // namespace
