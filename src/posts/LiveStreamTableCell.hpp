#pragma once
// The live-stream strip: a table row that shows live streams side by side in a horizontally
// scrolling collection, 70 points per entry. A tap on an entry asks the delegate to play it; a
// tap on the "Go Live" placeholder entry asks for the title of a new live video and hands it to
// the delegate. The host sets delegate and liveStreamList and reloads collectionView when the
// list changes.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/model/LiveStream.hpp"

namespace tavlin {

class LiveStreamTableCellDelegate {
 public:
  virtual ~LiveStreamTableCellDelegate() = default;
  virtual void playLiveStream(const LiveStream& liveStream) = 0;
  // The title typed for a new live video, trimmed by the prompt; possibly empty.
  virtual void goLive(const std::string& title) = 0;
};

class LiveStreamTableCell : public kit::TableViewCell,
                            public kit::CollectionViewDataSource,
                            public kit::CollectionViewDelegateFlowLayout {
 public:
  static constexpr char kReuseIdentifier[] = "LiveStreamTableCell";
  static constexpr char kCollectionIdentifier[] = "LiveStreamTableCell.collection";
  static constexpr double kItemWidth = 70;
  static constexpr double kSpacing = 8;
  static constexpr char kPromptTitle[] = "Live Video Title";
  static constexpr char kPromptCancelTitle[] = "Cancel";
  static constexpr char kPromptSaveTitle[] = "Go Live";

  explicit LiveStreamTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  std::weak_ptr<LiveStreamTableCellDelegate> delegate;
  std::vector<LiveStream> liveStreamList;

  const std::shared_ptr<kit::CollectionView>& collectionView() const { return collectionView_; }

  // kit::CollectionViewDataSource
  int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  // kit::CollectionViewDelegateFlowLayout
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout& layout,
                                         const kit::IndexPath& path) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override;
  void didSelectItemAt(kit::CollectionView& collectionView, const kit::IndexPath& path) override;

  void layoutSubviews() override;
  std::string kindName() const override { return "LiveStreamTableCell"; }

 private:
  void awake();

  std::shared_ptr<kit::CollectionView> collectionView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  bool awake_ = false;
};

}  // namespace tavlin
