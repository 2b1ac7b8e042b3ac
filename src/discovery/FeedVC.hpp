#pragma once
// The featured home screen: the women's and men's pages side by side in a horizontal pager under
// a bar with their two titles and a sliding indicator. Its content comes from seven requests sent
// when the view loads; a loading cover stays over the pages until every one that gates the first
// display has answered (FeedContent). Also the global through which the post composer reaches the
// screen: set when the screen's view loads, dropped at sign-out.

#include <array>
#include <memory>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateWaterfallLayout.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/FeedContent.hpp"
#include "src/discovery/FeedPager.hpp"

namespace tavlin {

class FeedVC : public kit::ViewController,
               public kit::CollectionViewDataSource,
               public kit::CollectionViewDelegateWaterfallLayout {
 public:
  static constexpr char kViewIdentifier[] = "FeedVC.view";
  static constexpr char kTitleIdentifier[] = "FeedVC.title";
  static constexpr char kPagerIdentifier[] = "FeedVC.pager";
  static constexpr char kLoadingCoverIdentifier[] = "FeedVC.loadingCover";
  static constexpr char kIndicatorIdentifier[] = "FeedVC.tabBarIndicator";
  static constexpr std::array<const char*, 2> kTabButtonIdentifiers{"FeedVC.tab.women",
                                                                   "FeedVC.tab.men"};
  static constexpr std::array<const char*, 2> kPageIdentifiers{"FeedVC.page.women",
                                                              "FeedVC.page.men"};

  FeedVC() = default;
  ~FeedVC() override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void scrollViewDidScroll(kit::ScrollView& scrollView) override;

  // The pages' sections (see FeedContent::Section).
  int numberOfSections(kit::CollectionView&) override { return FeedContent::kSectionCount; }
  int numberOfItemsInSection(kit::CollectionView& collection, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collection,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath& path) override;
  std::optional<int> columnCountForSection(kit::CollectionView&,
                                           kit::CollectionViewLayout&,
                                           int section) override;
  std::optional<double> heightForHeaderInSection(kit::CollectionView&,
                                                 kit::CollectionViewLayout&,
                                                 int) override {
    return 0.0;
  }

  const FeedContent& content() const { return content_; }
  int visiblePage() const { return pager_.visiblePage(); }
  bool isLoadingCoverShown() const;

 private:
  void buildTabBar();
  void buildPages();
  void sendContentRequests();
  void reloadIfAllContentLoaded();
  void tabBarButtonTapped(kit::Button& button);
  void selectTab(int page);
  FeedContent::Page pageOf(const kit::CollectionView& collection) const;

  FeedContent content_;
  FeedPager pager_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> tabBarView_;
  std::shared_ptr<kit::View> tabBarIndicator_;
  std::array<std::shared_ptr<kit::Button>, 2> tabBarButtons_;
  std::shared_ptr<kit::ScrollView> scrollView_;
  std::array<std::shared_ptr<kit::CollectionView>, 2> pages_;
  std::shared_ptr<kit::View> loadingContainer_;
  std::shared_ptr<kit::ActivityIndicatorView> loadingIndicator_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

extern std::shared_ptr<FeedVC> currentFeedVC;

}  // namespace tavlin
