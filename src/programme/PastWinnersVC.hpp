#pragma once
// The winners of earlier weekly contests as a two-column grid: the winning lookbook, its title and
// "@" with the winner's user name. A tap opens the lookbook. Opened from the leaderboard's history
// button; every opening asks the service again.

#include <memory>
#include <optional>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/PastContestWinner.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

class PastWinnersVC : public kit::ViewController,
                      public kit::CollectionViewDataSource,
                      public kit::CollectionViewDelegateFlowLayout,
                      private kelbrin::DisposeLog<PastWinnersVC> {
 public:
  static constexpr char kTitle[] = "Past Winners";
  static constexpr char kCollectionIdentifier[] = "PastWinnersVC.grid";
  static constexpr char kBackIdentifier[] = "PastWinnersVC.back";
  static constexpr char kEmptyIdentifier[] = "PastWinnersVC.empty";
  static constexpr char kNoWinnersText[] = "No past winners yet";
  static constexpr char kMissingLookbookMessage[] =
      "Unable to load Lookbook. Might have been removed.";
  static constexpr double kSpacing = 4;
  // Below the picture: the title and the user name lines.
  static constexpr double kTextHeight = 48;

  PastWinnersVC() = default;

  // The cell size for a grid `gridWidth` wide: two columns with kSpacing around and between.
  static kit::Size cellSize(double gridWidth);

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);

  const std::vector<std::shared_ptr<PastContestWinner>>& winners() const { return winners_; }
  const std::shared_ptr<kit::CollectionView>& winnerCollectionView() const {
    return winnerCollectionView_;
  }

  // kit::CollectionViewDataSource
  int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  // kit::CollectionViewDelegateFlowLayout
  void didSelectItemAt(kit::CollectionView& collectionView, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout& layout,
                                         const kit::IndexPath& path) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView& collectionView,
                                                   kit::CollectionViewLayout& layout,
                                                   int section) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView& collectionView,
                                                       kit::CollectionViewLayout& layout,
                                                       int section) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView& collectionView,
                                                            kit::CollectionViewLayout& layout,
                                                            int section) override;

 private:
  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::CollectionView> winnerCollectionView_;
  EmptyStateLine emptyLine_;
  std::vector<std::shared_ptr<PastContestWinner>> winners_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
