#pragma once
// This week's contest: title, description, prize, dates and picture, the official rules as a web
// page in an overlay (open by itself until the person has closed it once), the leaderboard and
// the post feed. Opened from the side menu and the rewards screen, each time as the root of a new
// stack presented full screen. The only writer of currentContest: a screen opened while one is
// known shows it at once and refreshes it quietly; the first load of a run sets it, or clears it
// when no contest comes.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"
#include "src/model/Contest.hpp"
#include "src/shell/ScreenTitleBar.hpp"

namespace tavlin {

class ContestVC : public kit::ViewController,
                  public kit::WebViewNavigationDelegate,
                  private kelbrin::DisposeLog<ContestVC> {
 public:
  static constexpr char kTitle[] = "Weekly Contest";
  static constexpr char kRulesTitle[] = "Official Rules";
  static constexpr char kRulesPath[] = "/official-contest-rules";
  static constexpr double kRulesTimeout = 10;
  static constexpr double kRulesFadeDuration = 0.3;
  static constexpr char kNoContestMessage[] =
      "There is no Weekly Contest currently. Please check later.";
  static constexpr char kSignInTitle[] = "You are not signed in";
  static constexpr char kSignInMessage[] = "Please sign into your account to do more.";

  static constexpr char kContestTitleIdentifier[] = "ContestVC.contestTitle";
  static constexpr char kInfoIdentifier[] = "ContestVC.info";
  static constexpr char kPrizeIdentifier[] = "ContestVC.prize";
  static constexpr char kStartDateIdentifier[] = "ContestVC.startDate";
  static constexpr char kEndDateIdentifier[] = "ContestVC.endDate";
  static constexpr char kImageIdentifier[] = "ContestVC.image";
  static constexpr char kSubmitIdentifier[] = "ContestVC.submit";
  static constexpr char kLeaderboardIdentifier[] = "ContestVC.leaderboard";
  static constexpr char kRulesButtonIdentifier[] = "ContestVC.rulesButton";
  static constexpr char kSpinnerIdentifier[] = "ContestVC.spinner";
  static constexpr char kRuleContainerIdentifier[] = "ContestVC.rules";
  static constexpr char kRuleBackIdentifier[] = "ContestVC.rules.back";
  static constexpr char kWebViewIdentifier[] = "ContestVC.rules.web";
  static constexpr char kWebSpinnerIdentifier[] = "ContestVC.rules.spinner";
  static constexpr char kBackIdentifier[] = "ContestVC.back";

  ContestVC() = default;

  // The address of the official rules: the product web site followed by kRulesPath.
  static std::string RULES_URL();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void contestRulesButtonTapped(kit::Button& sender);
  void ruleBackButtonTapped(kit::Button& sender);
  void backButtonTapped(kit::Button& sender);
  void leaderboardButtonTapped(kit::Button& sender);
  void submitAFolioButtonTapped(kit::Button& sender);

  // kit::WebViewNavigationDelegate
  void webViewDidFinish(kit::WebView& webView) override;
  // A rules page that fails stops its spinner; the web view shows why.
  void webViewDidFail(kit::WebView& webView, const std::string& error) override;
  // A link of the rules page, read against the page's address, opens in the in-app browser when
  // it is a web address the app opens, and says why not otherwise (WebLink::openPageLink).
  void webViewDidTapLink(kit::WebView& webView, const std::string& address) override;

  const std::shared_ptr<Contest>& contest() const { return contest_; }
  const std::shared_ptr<kit::View>& ruleContainer() const { return ruleContainer_; }
  const std::shared_ptr<kit::WebView>& webView() const { return webView_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& webViewLoadIndicator() const {
    return webViewLoadIndicator_;
  }
  const std::shared_ptr<kit::ActivityIndicatorView>& grayIndicator() const {
    return grayIndicator_;
  }
  const std::shared_ptr<kit::Button>& submitAFolioButton() const { return submitAFolioButton_; }
  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }

 private:
  void buildContent(kit::View& root, double top);
  void buildRules(kit::View& root, double top);
  void firstLoadAnswered(std::shared_ptr<Contest> contest);
  void refreshAnswered(std::shared_ptr<Contest> contest);
  void fillLabels();
  void layoutContent();

  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::Label> contestTitleLabel_;
  std::shared_ptr<kit::Label> infoLabel_;
  std::shared_ptr<kit::Label> prizeLabel_;
  std::shared_ptr<kit::Label> startDateLabel_;
  std::shared_ptr<kit::Label> endDateLabel_;
  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<kit::Button> rulesButton_;
  std::shared_ptr<kit::Button> leaderboardButton_;
  std::shared_ptr<kit::Button> submitAFolioButton_;
  std::shared_ptr<kit::ActivityIndicatorView> grayIndicator_;
  std::shared_ptr<kit::View> ruleContainer_;
  std::shared_ptr<kit::View> ruleNavBar_;
  std::shared_ptr<kit::View> webViewContainer_;
  std::shared_ptr<Contest> contest_;
  std::shared_ptr<kit::WebView> webView_;
  std::shared_ptr<kit::ActivityIndicatorView> webViewLoadIndicator_;
  bool viewFirstAppear_ = true;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
