/*
 * Builds the weekly contest screen: a scroll view with the contest picture, texts and three
 * buttons, and over it a rules overlay that holds a web view. viewDidLoad builds both parts and
 * reads user defaults to decide whether the overlay starts open. It then either shows the contest
 * already in currentContest and refreshes it, or shows a spinner and waits for the first answer.
 * Every answer goes through fillLabels, which writes texts and picture and reruns layoutContent,
 * because label heights decide where the buttons sit. The web view is made and loaded only on the
 * first viewDidAppear, and the navigation delegate methods stop its spinner.
 */
#include "src/programme/ContestVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/ContestService.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/programme/ProgrammeStyle.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

// Side margin of texts and buttons; their width is the scroll view width less twice this, e.g. 375
// - 32 = 343.
constexpr double kMargin = 16;
// Height of the picture band at the top of the scroll view; texts start 20 below it, and the
// first-load spinner is centred on it.
constexpr double kImageHeight = 240;
// Button height; the corner radius is half of it (22), so every button has fully rounded ends.
constexpr double kButtonHeight = 44;
// Thickness handed to the shadow helper for the line under the rules bar.
constexpr double kRuleNavShadowHeight = 2;

// "Starts " or "Ends " before a date the service sent, or nothing when it sent none.
std::string dateLine(const char* prefix, const std::optional<std::string>& date) {
  // A missing date and an empty one both give an empty string, which layoutContent folds to zero
  // height; otherwise the prefix is joined straight to the date text.
  if (!date || date->empty())
    return {};
  return prefix + *date;
}

// Zero lines lets the text wrap to as many lines as it needs, which layoutContent then measures
// with sizeThatFits.
std::shared_ptr<kit::Label> contestLabel(const char* identifier, const kit::Font& font) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setTextColor(kit::Color::darkGray());
  label->accessibilityIdentifier = identifier;
  return label;
}

}  // namespace

// The setting is read on every call, and kRulesPath is appended to it exactly as stored.
std::string ContestVC::RULES_URL() {
  return kit::Settings::shared().string(AppUtil::kProductWebsiteSetting) + kRulesPath;
}

// The root view is screen-sized so viewDidLoad can compute every child frame from its bounds
// before any layout pass.
void ContestVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void ContestVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  // Shared pointer to this controller, given to the button targets and the web view delegate.
  auto self = sharedAs<ContestVC>();
  auto& defaults = AppUtil::userDefaults();
  // A key that was never stored counts as true, so the overlay opens by itself until
  // ruleBackButtonTapped stores false.
  const bool showRules = !defaults.hasValueForKey(UserDefaultsKey::kShouldShowContestRules) ||
                         defaults.boolForKey(UserDefaultsKey::kShouldShowContestRules);

  // The title bar comes first because buildContent starts under its bottom and buildRules under
  // its status bar strip.
  titleBar_.emplace(root, kTitle, "ContestVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(self, &ContestVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  // The content is inserted at index 0, beneath the title bar.
  buildContent(root, titleBar_->bottom());
  // The overlay starts just under the status bar strip, so when open it covers the screen's own
  // title bar with its own bar.
  buildRules(root, titleBar_->statusBarStrip->frame().maxY());
  // Closed means both transparent and hidden, open means both opaque and shown, the two states the
  // hide helper fades between.
  ruleContainer_->setAlpha(showRules ? 1 : 0);
  ruleContainer_->setHidden(!showRules);

  // Everything starts blank; the submit button stays invisible until fillLabels sets its alpha to
  // 1.
  imageView_->setImage(nullptr);
  for (const auto& label :
       {contestTitleLabel_, infoLabel_, prizeLabel_, startDateLabel_, endDateLabel_})
    label->setText("");
  submitAFolioButton_->setAlpha(0);

  // A known contest is shown at once, and the answer only refreshes it; refreshAnswered ignores a
  // null answer, so the shown contest stays.
  if (currentContest) {
    contest_ = currentContest;
    fillLabels();
    // The first three reply arguments are ignored; only the contest is used.
    ContestService::getContestAPI(replies_.wrap(
        [this](auto, auto, bool, std::shared_ptr<Contest> contest) { refreshAnswered(contest); }));
  } else {
    // No contest known yet: spinner on and submit disabled until firstLoadAnswered, which runs
    // whatever the answer.
    grayIndicator_->startAnimating();
    submitAFolioButton_->setEnabled(false);
    ContestService::getContestAPI(
        replies_.wrap([this](auto, auto, bool, std::shared_ptr<Contest> contest) {
          firstLoadAnswered(contest);
        }));
  }
}

void ContestVC::buildContent(kit::View& root, double top) {
  auto self = sharedAs<ContestVC>();
  const double width = root.bounds().width();
  // The scroll view runs from the title bar's bottom to the bottom of the root and resizes with
  // it.
  scrollView_ =
      std::make_shared<kit::ScrollView>(kit::Rect(0, top, width, root.bounds().height() - top));
  scrollView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                   kit::AutoresizingMask::flexibleHeight);
  root.insertSubview(scrollView_, 0);

  // Aspect fill plus clipping makes any picture fill the 240-high band without spilling over the
  // texts.
  imageView_ = std::make_shared<kit::ImageView>(kit::Rect(0, 0, width, kImageHeight));
  imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(programme::kPictureBackdrop);
  imageView_->accessibilityIdentifier = kImageIdentifier;
  scrollView_->addSubview(imageView_);

  contestTitleLabel_ = contestLabel(kContestTitleIdentifier, programme::headlineFont());
  contestTitleLabel_->setTextColor(kit::Color::black());
  infoLabel_ = contestLabel(kInfoIdentifier, programme::bodyFont());
  prizeLabel_ = contestLabel(kPrizeIdentifier, programme::emphasisFont());
  startDateLabel_ = contestLabel(kStartDateIdentifier, programme::captionFont());
  endDateLabel_ = contestLabel(kEndDateIdentifier, programme::captionFont());

  // Filled buttons are black with a white title and no border; the others are white with a black
  // title and a 1-wide black border.
  const auto makeButton = [&](const char* title, const char* identifier, bool filled) {
    auto button = std::make_shared<kit::Button>();
    button->setTitle(std::string(title), kit::ControlState::normal);
    button->titleLabel()->setFont(programme::buttonFont());
    button->setTitleColor(filled ? kit::Color::white() : kit::Color::black(),
                          kit::ControlState::normal);
    button->setBackgroundColor(filled ? kit::Color::black() : kit::Color::white());
    button->layer().borderWidth = filled ? 0 : 1;
    button->layer().borderColor = kit::Color::black();
    button->layer().cornerRadius = kButtonHeight / 2;
    button->setClipsToBounds(true);
    button->accessibilityIdentifier = identifier;
    return button;
  };
  rulesButton_ = makeButton(kRulesTitle, kRulesButtonIdentifier, false);
  rulesButton_->addTarget(self, &ContestVC::contestRulesButtonTapped,
                          kit::ControlEvent::touchUpInside);
  leaderboardButton_ = makeButton("Leaderboard", kLeaderboardIdentifier, false);
  leaderboardButton_->addTarget(self, &ContestVC::leaderboardButtonTapped,
                                kit::ControlEvent::touchUpInside);
  submitAFolioButton_ = makeButton("Submit a Lookbook", kSubmitIdentifier, true);
  submitAFolioButton_->addTarget(self, &ContestVC::submitAFolioButtonTapped,
                                 kit::ControlEvent::touchUpInside);

  // Texts take the lines they need and the buttons follow them, so the layout runs again
  // whenever the labels change.
  for (const auto& label :
       {contestTitleLabel_, startDateLabel_, endDateLabel_, prizeLabel_, infoLabel_})
    scrollView_->addSubview(label);
  for (const auto& button : {submitAFolioButton_, leaderboardButton_, rulesButton_})
    scrollView_->addSubview(button);
  // First layout with all texts empty: every label gets zero height at y 260, the buttons land at
  // 270, 326 and 382, and the content height is 458.
  layoutContent();

  // Added to the root, not the scroll view, so it stays put over the picture band; it hides itself
  // when stopped.
  grayIndicator_ =
      std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::large);
  grayIndicator_->color = kit::Color::gray();
  grayIndicator_->setHidesWhenStopped(true);
  grayIndicator_->setCenter({width / 2, top + kImageHeight / 2});
  grayIndicator_->accessibilityIdentifier = kSpinnerIdentifier;
  root.addSubview(grayIndicator_);
}

void ContestVC::buildRules(kit::View& root, double top) {
  auto self = sharedAs<ContestVC>();
  const double width = root.bounds().width();
  const double height = root.bounds().height() - top;
  ruleContainer_ = std::make_shared<kit::View>(kit::Rect(0, top, width, height));
  ruleContainer_->setBackgroundColor(kit::Color::white());
  ruleContainer_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                      kit::AutoresizingMask::flexibleHeight);
  ruleContainer_->accessibilityIdentifier = kRuleContainerIdentifier;

  // The web view's container sits below the overlay's bar, which is kBarHeight tall.
  webViewContainer_ = std::make_shared<kit::View>(
      kit::Rect(0, ScreenTitleBar::kBarHeight, width, height - ScreenTitleBar::kBarHeight));
  webViewContainer_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                         kit::AutoresizingMask::flexibleHeight);
  ruleContainer_->addSubview(webViewContainer_);

  ruleNavBar_ = std::make_shared<kit::View>(kit::Rect(0, 0, width, ScreenTitleBar::kBarHeight));
  ruleNavBar_->setBackgroundColor(kit::Color::white());
  ruleNavBar_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  // The title is inset 60 on each side, leaving room for the 44-wide back button at x 4.
  auto title =
      std::make_shared<kit::Label>(kit::Rect(60, 0, width - 120, ScreenTitleBar::kBarHeight));
  title->setText(kRulesTitle);
  title->setTextAlignment(kit::TextAlignment::center);
  title->setFont(programme::barTitleFont());
  title->setTextColor(accentColor);
  ruleNavBar_->addSubview(title);
  auto back = std::make_shared<kit::Button>(kit::Rect(4, 0, 44, ScreenTitleBar::kBarHeight));
  BarControls::showBack(*back);
  back->accessibilityIdentifier = kRuleBackIdentifier;
  back->addTarget(self, &ContestVC::ruleBackButtonTapped, kit::ControlEvent::touchUpInside);
  ruleNavBar_->addSubview(back);
  ruleContainer_->addSubview(ruleNavBar_);
  kelbrin::UIUtil::addShadowTo(*ruleNavBar_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), kRuleNavShadowHeight, kit::Color::black());
  // Added after the content and title bar, so the overlay lies on top of both.
  root.addSubview(ruleContainer_);
}

void ContestVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Runs once per controller; later appearances, such as returning from the leaderboard, keep the
  // page already loaded.
  if (!viewFirstAppear_)
    return;
  viewFirstAppear_ = false;
  webView_ = std::make_shared<kit::WebView>(webViewContainer_->bounds());
  webView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                kit::AutoresizingMask::flexibleHeight);
  webView_->accessibilityIdentifier = kWebViewIdentifier;
  // This controller receives the finish, fail and link calls of the rules page.
  webView_->setNavigationDelegate(
      std::static_pointer_cast<kit::WebViewNavigationDelegate>(sharedAs<ContestVC>()));
  webViewContainer_->addSubview(webView_);

  const auto url = WebLink::openableURL(RULES_URL());
  // When the rules address is not openable, the web view stays empty and no spinner is made, which
  // is why the delegate methods check the spinner for null.
  if (!url)
    return;
  webViewLoadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  webViewLoadIndicator_->color = kit::Color::gray();
  webViewLoadIndicator_->setHidesWhenStopped(true);
  const kit::Rect bounds = webViewContainer_->bounds();
  webViewLoadIndicator_->setCenter({bounds.midX(), bounds.midY()});
  webViewLoadIndicator_->accessibilityIdentifier = kWebSpinnerIdentifier;
  webViewContainer_->addSubview(webViewLoadIndicator_);
  webViewLoadIndicator_->startAnimating();
  // The cache is asked to revalidate with the server, and kRulesTimeout bounds the wait before the
  // load fails.
  webView_->load({*url, kit::WebView::CachePolicy::reloadRevalidatingCacheData, kRulesTimeout});
}

void ContestVC::webViewDidFinish(kit::WebView&) {
  kelbrin::Log::log("finished", kelbrin::Log::Level::trace, "web-url");
  // The spinner is taken out of the container once the page finishes, so it cannot show over the
  // page.
  if (webViewLoadIndicator_) {
    webViewLoadIndicator_->stopAnimating();
    webViewLoadIndicator_->removeFromSuperview();
  }
}

void ContestVC::webViewDidFail(kit::WebView&, const std::string&) {
  if (webViewLoadIndicator_) {
    webViewLoadIndicator_->stopAnimating();
    webViewLoadIndicator_->removeFromSuperview();
  }
}

// An empty page address is passed on when the web view reports none.
void ContestVC::webViewDidTapLink(kit::WebView& webView, const std::string& address) {
  // The rules' links are read against the page they are on, after its redirects.
  WebLink::openPageLink(webView.pageURL().value_or(std::string()), address, sharedAs<ContestVC>());
}

// Runs whatever the answer: a null contest clears currentContest and fillLabels returns early,
// leaving blank texts and an invisible but enabled submit button.
void ContestVC::firstLoadAnswered(std::shared_ptr<Contest> contest) {
  submitAFolioButton_->setEnabled(true);
  grayIndicator_->stopAnimating();
  currentContest = contest;
  contest_ = std::move(contest);
  fillLabels();
}

// A refresh that brings no contest keeps the one already shown and stored.
void ContestVC::refreshAnswered(std::shared_ptr<Contest> contest) {
  if (!contest)
    return;
  currentContest = contest;
  contest_ = std::move(contest);
  fillLabels();
}

void ContestVC::fillLabels() {
  if (!contest_)
    return;
  // Missing texts become empty strings, which layoutContent folds to zero height.
  contestTitleLabel_->setText(contest_->title.value_or(""));
  infoLabel_->setText(contest_->info.value_or(""));
  prizeLabel_->setText(contest_->prize.value_or(""));
  startDateLabel_->setText(dateLine("Starts ", contest_->startDate));
  endDateLabel_->setText(dateLine("Ends ", contest_->endDate));
  // Always through the cache, so that a refreshed contest without a picture never gets the
  // earlier one's late picture.
  const bool usable = contest_->imageULR && WebLink::openableURL(*contest_->imageULR);
  // An address that WebLink::openableURL rejects is treated the same as no picture.
  kit::ImageCache::shared().setImage(imageView_, usable ? contest_->imageULR : std::nullopt);
  // The submit button appears only once a contest has been shown.
  submitAFolioButton_->setAlpha(1);
  // New texts change label heights, so the buttons have to be placed again.
  layoutContent();
}

void ContestVC::layoutContent() {
  // Each text as tall as its lines, then the buttons under the last one.
  const double width = scrollView_->bounds().width();
  const double textWidth = width - 2 * kMargin;
  double y = kImageHeight + 20;
  for (const auto& label :
       {contestTitleLabel_, startDateLabel_, endDateLabel_, prizeLabel_, infoLabel_}) {
    // An empty label keeps zero height and adds no gap, so a missing date leaves no hole.
    if (label->text().empty()) {
      label->setFrame({kMargin, y, textWidth, 0});
      continue;
    }
    // 10000 works as an unbounded height; each filled label then adds its height plus 10, e.g. a
    // 24-high title at 260 puts the next label at 294.
    const double height = label->sizeThatFits({textWidth, 10000}).height;
    label->setFrame({kMargin, y, textWidth, height});
    y += height + 10;
  }
  // This extra 10, on top of the last label's 10, makes a 20 gap before the buttons.
  y += 10;
  for (const auto& button : {submitAFolioButton_, leaderboardButton_, rulesButton_}) {
    button->setFrame({kMargin, y, textWidth, kButtonHeight});
    // Each button takes 44 plus a 12 gap.
    y += kButtonHeight + 12;
  }
  // Twenty of bottom padding; the content width equals the view width, so the content never
  // scrolls sideways.
  scrollView_->setContentSize({width, y + 20});
}

// Fades the overlay in; this does not change the stored choice.
void ContestVC::contestRulesButtonTapped(kit::Button&) {
  kelbrin::UIUtil::hide(false, *ruleContainer_, kRulesFadeDuration, true);
}

void ContestVC::ruleBackButtonTapped(kit::Button&) {
  // Closing stores false, so later openings of the screen start with the rules closed.
  kelbrin::UIUtil::hide(true, *ruleContainer_, kRulesFadeDuration, true);
  AppUtil::userDefaults().set(false, UserDefaultsKey::kShouldShowContestRules);
}

void ContestVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void ContestVC::leaderboardButtonTapped(kit::Button&) {
  // Checks the shared currentContest, not contest_, and alerts without a title when there is none.
  if (!currentContest) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, std::string(kNoContestMessage), this);
    return;
  }
  const auto& make = Screens::shared().makeContestLeaderboardVC;
  // Nothing happens when the screen factory is unset or returns null.
  if (auto leaderboard = make ? make(currentContest->id) : nullptr)
    pushOrPresent(*this, std::move(leaderboard), true);
}

void ContestVC::submitAFolioButtonTapped(kit::Button&) {
  // A signed-out person gets an alert before the contest is even checked.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(std::string(kSignInTitle), std::string(kSignInMessage),
                                            this);
    return;
  }
  // Nothing happens while no contest has been shown.
  if (!contest_)
    return;
  const auto& make = Screens::shared().makeContestFeedVC;
  if (auto feed = make ? make() : nullptr)
    pushOrPresent(*this, std::move(feed), true);
}

}  // namespace tavlin
