/*
 * Holds the two edit-mode globals and the navigation that carries the editor. make builds the root
 * editor and the navigation and registers the editor as currentEditFolioVC; start also sets
 * currentEditFolioNav and presents. endEditMode clears both globals before dismissing. The
 * navigation is its own delegate, so willShow can hide the banner over the root editor and show it
 * over pushed screens. A tap on the banner opens a quick editor that shares the root editor's
 * session.
 */
#include "src/lookbooks/EditFolioNav.hpp"

#include <algorithm>
#include <utility>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FolioEditSession.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

std::shared_ptr<EditFolioNav> currentEditFolioNav;
std::shared_ptr<EditFolioVC> currentEditFolioVC;

namespace {

// Signing out ends edit mode: the lookbook being edited belongs to the person who signed out.
const bool editFolioNavSessionEnd = registerSessionEnd([] { EditFolioNav::endEditMode(false); });
// Only drops the two globals; unlike endEditMode it dismisses nothing and runs no completion.
const bool editFolioNavReset = kit::registerReset([] {
  currentEditFolioNav = nullptr;
  currentEditFolioVC = nullptr;
});

}  // namespace

std::shared_ptr<EditFolioNav> EditFolioNav::make(std::shared_ptr<FolioItem> folioItem) {
  // Read before the move below, which leaves folioItem empty.
  const bool isNew = folioItem == nullptr;
  auto editor = std::make_shared<EditFolioVC>(std::move(folioItem));
  editor->isNewFolio = isNew;
  currentEditFolioVC = editor;
  auto navigation = std::make_shared<EditFolioNav>(editor);
  navigation->isNewFolio = isNew;
  navigation->setNavigationBarHidden(true, false);
  // Its own delegate, so willShow runs for every screen pushed or popped.
  navigation->setDelegate(navigation);
  // Loads the navigation's view and creates the still hidden banner, with the starting item count.
  navigation->updateEditModeBanner(editor->session()->itemCount());
  return navigation;
}

std::shared_ptr<EditFolioNav> EditFolioNav::start(std::shared_ptr<FolioItem> folioItem,
                                                  kit::ViewController& presenter) {
  auto navigation = make(std::move(folioItem));
  currentEditFolioNav = navigation;
  navigation->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  presenter.present(navigation, true);
  return navigation;
}

void EditFolioNav::endEditMode(bool animated, std::function<void()> completion) {
  // Taking the global and clearing both first means the completion, and any nested call, already
  // sees the mode off; a second call finds no navigation and runs only its completion.
  auto navigation = std::move(currentEditFolioNav);
  currentEditFolioNav = nullptr;
  currentEditFolioVC = nullptr;
  auto presenter = navigation ? navigation->presentingViewController() : nullptr;
  // Dismissing from the presenter takes the navigation away together with whatever it presented,
  // such as a quick editor; with no presenter the completion runs at once.
  if (presenter)
    presenter->dismiss(animated, std::move(completion));
  else if (completion)
    completion();
}

EditFolioNav::EditFolioNav(std::shared_ptr<EditFolioVC> rootEditor)
    : kit::NavigationController(std::move(rootEditor)) {}

EditFolioNav::~EditFolioNav() = default;

void EditFolioNav::updateEditModeBanner(std::size_t count) {
  // Built only once. The label sits kBannerHeight above the bottom of the navigation's view and
  // spans the screen side.
  if (!editModeBannerLabel_) {
    const kit::Rect b = view()->bounds();
    editModeBannerLabel_ = std::make_shared<kelbrin::PaddingLabel>(
        kit::Rect(0, b.maxY() - kBannerHeight, UIUtil::screenSide(), kBannerHeight));
    editModeBannerLabel_->accessibilityIdentifier = kEditModeBannerIdentifier;
    editModeBannerLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
    editModeBannerLabel_->setBackgroundColor(accentColor);
    editModeBannerLabel_->setTextColor(kit::Color::white());
    editModeBannerLabel_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    // Taps reach editModeBannerLabelTapped; the label takes touches only because user interaction
    // was enabled above.
    tap->addTarget(sharedAs<EditFolioNav>(), &EditFolioNav::editModeBannerLabelTapped);
    editModeBannerLabel_->addGestureRecognizer(tap);
    view()->addSubview(editModeBannerLabel_);
    // The root editor is shown first, without the banner.
    editModeBannerLabel_->setHidden(true);
  }
  // Refreshed on every call, including the first, so the count always matches the session.
  editModeBannerLabel_->setText(FolioEditSession::bannerText(count));
}

void EditFolioNav::willShow(kit::NavigationController&, kit::ViewController& viewController,
                            bool) {
  if (!editModeBannerLabel_)
    return;
  // Compared by identity: only the root editor hides the banner. Every pushed screen shows it, and
  // so does a root screen when the mode is off.
  const bool hide = currentEditFolioVC && &viewController == currentEditFolioVC.get();
  // Pushed screens add their views on top, so the banner is raised again before it fades in.
  view()->bringSubviewToFront(*editModeBannerLabel_);
  kelbrin::UIUtil::hide(hide, *editModeBannerLabel_, kBannerFadeDuration, true);
}

void EditFolioNav::editModeBannerLabelTapped(kit::GestureRecognizer& recognizer) {
  // Acts only on a finished tap, and only while an editor is registered.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !currentEditFolioVC)
    return;
  // Shares the root editor's session, so what the quick editor adds, removes, moves or renames is
  // the same lookbook. quickEdit and isNewFolio are set before its view loads, because buildNavBar
  // reads both.
  auto quickEditor = std::make_shared<EditFolioVC>(currentEditFolioVC->session());
  quickEditor->quickEdit = true;
  quickEditor->isNewFolio = isNewFolio;
  quickEditor->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(quickEditor, true);
}

}  // namespace tavlin
