/*
 * Shows the winners of earlier contests as a two-column grid. viewDidLoad builds the title bar and
 * a collection view that uses this controller as both data source and delegate, attaches an
 * empty-state line, and asks ContestService once. A non-empty answer replaces winners_ and reloads
 * the grid, and the empty line is then told the count. Cells are filled by index from winners_
 * with bounds checks, and the flow layout methods give every cell the same size and kSpacing
 * insets and gaps.
 */
#include "src/programme/PastWinnersVC.hpp"

#include "kelbrin/UIUtil.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/ContestService.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

namespace {

// Passed as both numeric shadow arguments for each card.
constexpr double kCardShadow = 0.5;

}  // namespace

kit::Size PastWinnersVC::cellSize(double gridWidth) {
  // Three spacings: left inset, middle gap, right inset. For a 375-wide grid: (375 - 12) / 2 =
  // 181.5 wide and 181.5 * 1.15 + 48 ≈ 256.7 high.
  const double width = (gridWidth - 3 * kSpacing) / 2;
  return {width, width * 1.15 + kTextHeight};
}

void PastWinnersVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void PastWinnersVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  auto self = sharedAs<PastWinnersVC>();
  titleBar_.emplace(root, kTitle, "PastWinnersVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(self, &PastWinnersVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);

  const double top = titleBar_->bottom();
  winnerCollectionView_ = std::make_shared<kit::CollectionView>(
      kit::Rect(0, top, root.bounds().width(), root.bounds().height() - top),
      std::make_shared<kit::CollectionViewFlowLayout>());
  winnerCollectionView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                             kit::AutoresizingMask::flexibleHeight);
  winnerCollectionView_->setBackgroundColor(kit::Color::white());
  winnerCollectionView_->accessibilityIdentifier = kCollectionIdentifier;
  winnerCollectionView_->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
  winnerCollectionView_->setDataSource(
      std::static_pointer_cast<kit::CollectionViewDataSource>(self));
  winnerCollectionView_->registerCell<ClothItemCollectionCell>(
      ClothItemCollectionCell::kReuseIdentifier);
  // Index 0 puts the grid beneath the title bar.
  root.insertSubview(winnerCollectionView_, 0);
  emptyLine_.attach(*winnerCollectionView_, kNoWinnersText, kEmptyIdentifier);

  ContestService::getPastContestWinners(
      ContestService::PastWinnersEndpoint::pastWinners,
      replies_.wrap([this](auto, auto, bool, ContestService::Winners winners) {
        // An empty answer leaves winners_ as it was, empty on this screen's only request, and
        // skips the reload.
        if (!winners.empty()) {
          winners_ = std::move(winners);
          winnerCollectionView_->reloadData();
        }
        // Called for both outcomes, so the empty line always reflects the final count.
        emptyLine_.loaded(winners_.size());
      }));
}

void PastWinnersVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

int PastWinnersVC::numberOfItemsInSection(kit::CollectionView&, int) {
  return static_cast<int>(winners_.size());
}

std::shared_ptr<kit::CollectionViewCell> PastWinnersVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto dequeued =
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path);
  auto cell = std::dynamic_pointer_cast<ClothItemCollectionCell>(dequeued);
  // A cell of another type or an index outside winners_ is returned as dequeued, unconfigured.
  if (!cell || path.item() < 0 || static_cast<std::size_t>(path.item()) >= winners_.size())
    return dequeued;
  const auto& winner = winners_[static_cast<std::size_t>(path.item())];
  // Cells are reused, so the title is cleared before it is set or left empty.
  cell->titleLabel()->setText("");
  if (winner->folio) {
    cell->configure(winner->folio);
    cell->titleLabel()->setText(winner->folio->title);
  } else {
    // A winner without a lookbook shows the message instead of a picture.
    cell->showMessage(kMissingLookbookMessage);
  }
  // Winner names get an "@" prefix; a missing name gives an empty line.
  cell->subtitleLabel0()->setText(winner->winnerUsername ? "@" + *winner->winnerUsername : "");
  // The favorite button is made transparent rather than removed.
  cell->favoriteButton()->setAlpha(0);
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, kCardShadow,
                               kCardShadow, kit::Color::black());
  return cell;
}

void PastWinnersVC::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  if (path.item() < 0 || static_cast<std::size_t>(path.item()) >= winners_.size())
    return;
  const auto& folio = winners_[static_cast<std::size_t>(path.item())]->folio;
  const auto& show = Screens::shared().showFolioDetail;
  // Nothing opens when the winner has no lookbook or no detail hook is set.
  if (folio && show)
    show(folio, sharedAs<PastWinnersVC>());
}

std::optional<kit::Size> PastWinnersVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                      kit::CollectionViewLayout&,
                                                      const kit::IndexPath&) {
  // Uses the collection view's frame width, so every cell has the same size.
  return cellSize(collectionView.frame().width());
}

std::optional<kit::EdgeInsets> PastWinnersVC::insetForSectionAt(kit::CollectionView&,
                                                                kit::CollectionViewLayout&,
                                                                int) {
  return kit::EdgeInsets{kSpacing, kSpacing, kSpacing, kSpacing};
}

std::optional<double> PastWinnersVC::minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                                    kit::CollectionViewLayout&,
                                                                    int) {
  return kSpacing;
}

std::optional<double> PastWinnersVC::minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                                         kit::CollectionViewLayout&,
                                                                         int) {
  return kSpacing;
}

}  // namespace tavlin
