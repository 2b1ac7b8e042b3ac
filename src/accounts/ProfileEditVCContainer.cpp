/*
 * Builds the editor's full-screen frame in code and embeds a ProfileEditVC under its bar, passing
 * the bar's back and done taps to it. loadView lays out a white status-bar strip and a bar with a
 * centred title, back and done, on frames sized for a 375-point width. viewDidLoad then relies on
 * that bar for its shadow, creates the editor, gives it the delegate and this container, and adds
 * it as a child. Until viewDidLoad has run there is no editor, and both forwarding handlers do
 * nothing.
 */
#include "src/accounts/ProfileEditVCContainer.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

ProfileEditVCContainer::~ProfileEditVCContainer() {
  kelbrin::Log::log("destroying ProfileEditVCContainer instance", kelbrin::Log::Level::trace,
                    "destroy-instance-log");
}

void ProfileEditVCContainer::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
  // addTarget takes the target as a shared pointer, so the container is fetched as one once and
  // reused for both buttons.
  const auto self = sharedAs<ProfileEditVCContainer>();

  statusBar_ = std::make_shared<kit::View>(kit::Rect{0, 0, 375, statusBarHeight});
  statusBar_->setBackgroundColor(kit::Color::white());
  root->addSubview(statusBar_);
  navBarView_ = std::make_shared<kit::View>(kit::Rect{0, statusBarHeight, 375, kNavBarHeight});
  navBarView_->setBackgroundColor(kit::Color::white());
  root->addSubview(navBarView_);

  auto title = std::make_shared<kit::Label>();
  // Title spans x 90 to 285, leaving 90 on each side of a 375 width, so it stays centred between
  // back (4 to 48) and done (297 to 367).
  title->setFrame({90, 0, 195, kNavBarHeight});
  title->setText("Edit Profile");
  title->accessibilityIdentifier = kTitleIdentifier;
  ScreenTitleBar::styleTitle(*title);
  title->setTextAlignment(kit::TextAlignment::center);
  navBarView_->addSubview(title);

  auto back = std::make_shared<kit::Button>();
  back->setFrame({4, 0, 44, kNavBarHeight});
  BarControls::showBack(*back);
  back->accessibilityIdentifier = kBackButtonIdentifier;
  back->addTarget(self, &ProfileEditVCContainer::backButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(back);

  doneButton_ = std::make_shared<kit::Button>();
  doneButton_->setFrame({297, 0, 70, kNavBarHeight});
  doneButton_->setTitle("Done", kit::ControlState::normal);
  doneButton_->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  doneButton_->accessibilityIdentifier = kDoneButtonIdentifier;
  doneButton_->addTarget(self, &ProfileEditVCContainer::doneButtonTapped,
                         kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(doneButton_);
}

void ProfileEditVCContainer::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // Needs navBarView_, which only exists once loadView has run; the shadow falls below the bar
  // onto the editor.
  kelbrin::UIUtil::addShadowTo(*navBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  // The editor goes in below the bar, taking the delegate of this moment.
  auto editor = std::make_shared<ProfileEditVC>();
  editor->delegate = delegate;
  // Stored weakly by the editor while this container holds it strongly through `profileEditVC`, so
  // the pair forms no cycle.
  editor->container = sharedAs<ProfileEditVCContainer>();
  profileEditVC = editor;
  // Child containment order: addChild before the view is placed, didMove after, so the editor
  // learns its parent only once its view is in.
  addChild(editor);
  // The editor starts where the bar ends; if statusBarHeight were 20, top would be 64 and the
  // editor would fill the screen's height minus 64.
  const double top = statusBarHeight + kNavBarHeight;
  editor->view()->setFrame({0, top, 375, view()->bounds().size.height - top});
  // Inserted at index 0, under the strip and bar, so the bar's shadow is drawn over the editor
  // rather than hidden by it.
  view()->insertSubview(editor->view(), 0);
  editor->didMove(this);
}

void ProfileEditVCContainer::backButtonTapped(kit::Button& sender) {
  if (profileEditVC)
    profileEditVC->backButtonTapped(sender);
}

void ProfileEditVCContainer::doneButtonTapped(kit::Button& sender) {
  if (profileEditVC)
    profileEditVC->doneButtonTapped(sender);
}

}  // namespace tavlin
