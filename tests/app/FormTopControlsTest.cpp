#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;

class FormTopControlsTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  static kit::Rect inWindow(const kit::View& view) {
    return view.convertRectTo(view.bounds(), nullptr);
  }
  kit::Rect control(const char* identifier) {
    return inWindow(*screen().find(By::identifier(identifier)));
  }
};

// Every form shows its close cross or back chevron at one place in the window, whether it comes
// as a sheet (sign-up, password reset) or over the whole window (sign-in, the sign-up extras, a
// new post).
TEST_F(FormTopControlsTest, EveryFormsTopLeftControlSitsAtOneHeight) {
  struct Form {
    const char* name;
    std::function<void()> show;
    const char* control;
  };
  const std::vector<Form> forms{
      {"sign-up", [&] { present(std::make_shared<tavlin::SignUpVC>()); },
       tavlin::SignUpVC::kCloseButtonIdentifier},
      {"password reset", [&] { present(std::make_shared<tavlin::ResetPasswordVC>()); },
       tavlin::ResetPasswordVC::kBackButtonIdentifier},
      {"sign-up extras",
       [&] {
         auto extras = std::make_shared<tavlin::SignUpExtraInfoVC>();
         extras->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
         present(extras);
       },
       tavlin::SignUpExtraInfoVC::kCloseButtonIdentifier},
      {"new post",
       [&] {
         auto stack =
             std::make_shared<kit::NavigationController>(std::make_shared<tavlin::NewPostVC>());
         stack->setNavigationBarHidden(true, false);
         stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
         present(stack);
       },
       tavlin::NewPostVC::kCloseIdentifier},
  };
  push(std::make_shared<tavlin::LoginVC>());
  const kit::Rect signIn = control(tavlin::LoginVC::kBackButtonIdentifier);
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    form.show();
    const kit::Rect shown = control(form.control);
    EXPECT_DOUBLE_EQ(shown.midY(), signIn.midY());
    EXPECT_DOUBLE_EQ(shown.minX(), signIn.minX());
    driver().topMostPresented()->dismiss(false);
    settle();
  }
}

// A sheet is a card with rounded top corners, the presenter's dimming showing round them, and a
// square foot on the window's bottom edge.
TEST_F(FormTopControlsTest, ASheetHasRoundedTopCornersAndASquareFoot) {
  auto form = present(std::make_shared<tavlin::SignUpVC>());
  const kit::Rect sheet = inWindow(*form->view());
  ASSERT_GT(sheet.minY(), 0);
  kit::Renderer renderer(2);
  const auto painted = renderer.render(window());
  const auto at = [&](double x, double y) {
    return painted.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
  };
  const kit::Color inside = at(sheet.midX(), sheet.minY() + 2);
  EXPECT_NE(at(sheet.minX() + 1, sheet.minY() + 1), inside) << "top left corner is square";
  EXPECT_NE(at(sheet.maxX() - 1, sheet.minY() + 1), inside) << "top right corner is square";
  EXPECT_EQ(at(sheet.minX() + 1, sheet.maxY() - 1), inside) << "bottom left corner is rounded";
  EXPECT_EQ(at(sheet.maxX() - 1, sheet.maxY() - 1), inside) << "bottom right corner is rounded";
}

}  // namespace
