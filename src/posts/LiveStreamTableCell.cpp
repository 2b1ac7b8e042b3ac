/*
 * Hosts the live-stream strip in a table row and serves as the strip's collection data source,
 * flow-layout delegate and tap handler. The constructor builds a horizontal flow layout and
 * registers the entry cell. The data source and delegate are wired in awake on the first layout,
 * because shared_from_this needs the cell already owned by a shared pointer. Entries are read from
 * liveStreamList by row, their sizes follow kItemWidth and kSpacing, and taps are handed to the
 * delegate, which is read at the moment of the tap.
 */
#include "src/posts/LiveStreamTableCell.hpp"

#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/posts/EditTitleAlertView.hpp"
#include "src/posts/LiveStreamCollectionCell.hpp"

namespace tavlin {

LiveStreamTableCell::LiveStreamTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      loadIndicator_(std::make_shared<kit::ActivityIndicatorView>()) {
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::horizontal;
  collectionView_ = std::make_shared<kit::CollectionView>(kit::Rect{}, layout);
  collectionView_->accessibilityIdentifier = kCollectionIdentifier;
  collectionView_->setBackgroundColor(kit::Color::white());
  // Content reaching past the strip's bounds stays visible.
  collectionView_->setClipsToBounds(false);
  collectionView_->registerCell<LiveStreamCollectionCell>(
      LiveStreamCollectionCell::kReuseIdentifier);
  // The indicator starts hidden and is recentred on every layout.
  loadIndicator_->setHidden(true);
  contentView()->addSubview(collectionView_);
  contentView()->addSubview(loadIndicator_);
  selectionStyle = kit::TableViewCellSelectionStyle::none;
}

void LiveStreamTableCell::awake() {
  // layoutSubviews runs many times; awake_ makes the wiring happen once.
  if (awake_)
    return;
  awake_ = true;
  // Done outside the constructor: shared_from_this cannot work before a shared pointer owns the
  // object.
  auto self = std::static_pointer_cast<LiveStreamTableCell>(shared_from_this());
  collectionView_->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
}

void LiveStreamTableCell::layoutSubviews() {
  awake();
  kit::TableViewCell::layoutSubviews();
  collectionView_->setFrame(contentView()->bounds());
  loadIndicator_->setCenter(contentView()->bounds().center());
}

int LiveStreamTableCell::numberOfItemsInSection(kit::CollectionView&, int) {
  // The count ignores the section, so every section would report the whole list.
  return static_cast<int>(liveStreamList.size());
}

std::shared_ptr<kit::CollectionViewCell> LiveStreamTableCell::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<LiveStreamCollectionCell>(
      collectionView.dequeueReusableCell(LiveStreamCollectionCell::kReuseIdentifier, path));
  const auto item = static_cast<std::size_t>(path.row);
  // A dequeued cell of another kind, or a row no longer inside liveStreamList, gets a blank cell
  // instead of an out-of-range read.
  if (!cell || item >= liveStreamList.size())
    return std::make_shared<kit::CollectionViewCell>();
  cell->config(liveStreamList[item]);
  return cell;
}

std::optional<kit::Size> LiveStreamTableCell::sizeForItemAt(kit::CollectionView& collectionView,
                                                            kit::CollectionViewLayout&,
                                                            const kit::IndexPath&) {
  // Each entry is kItemWidth (70) wide and as tall as the strip.
  return kit::Size{kItemWidth, collectionView.bounds().size.height};
}

std::optional<kit::EdgeInsets> LiveStreamTableCell::insetForSectionAt(kit::CollectionView&,
                                                                      kit::CollectionViewLayout&,
                                                                      int) {
  // Insets of kSpacing at both ends plus kSpacing between columns means n entries take n × 70 + (n
  // + 1) × 8 points; three entries need 234.
  return kit::EdgeInsets{0, kSpacing, 0, kSpacing};
}

std::optional<double> LiveStreamTableCell::minimumLineSpacingForSectionAt(
    kit::CollectionView&,
    kit::CollectionViewLayout&,
    int) {
  return kSpacing;
}

std::optional<double> LiveStreamTableCell::minimumInteritemSpacingForSectionAt(
    kit::CollectionView&,
    kit::CollectionViewLayout&,
    int) {
  // Items as tall as the strip leave one per column, so spacing within a column never applies.
  return 0.0;
}

void LiveStreamTableCell::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  const auto item = static_cast<std::size_t>(path.row);
  if (item >= liveStreamList.size())
    return;
  const LiveStream entry = liveStreamList[item];
  auto host = delegate.lock();
  // Without a delegate a tap does nothing, not even open the prompt.
  if (!host)
    return;
  if (entry.id == LiveStreamService::kGoLiveID) {
    auto prompt = EditTitleAlertView::fromNib(kPromptTitle, kPromptCancelTitle, kPromptSaveTitle);
    // The delegate as it was at the tap.
    std::weak_ptr<LiveStreamTableCellDelegate> asked = host;
    // The handler holds the delegate weakly: the prompt does not keep it alive, a delegate gone
    // before Save is skipped, and a later change of the cell's delegate does not redirect the
    // title. Cancel calls nothing.
    prompt->saveCompletion = [asked](const std::string& title) {
      if (auto receiver = asked.lock())
        receiver->goLive(title);
    };
    prompt->show();
    return;
  }
  // Any entry other than the placeholder is handed over to be played.
  host->playLiveStream(entry);
}

}  // namespace tavlin
