#pragma once
// One entry of the live-stream strip, 70 points wide: the stream's round thumbnail, the streamer's
// user name (or the stream's title) under it, a mark while the stream is live, and on the "Go
// Live" placeholder entry its action sign instead of a picture.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "src/model/LiveStream.hpp"

namespace tavlin {

class LiveStreamCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "LiveStreamCollectionCell";
  static constexpr double kThumbnailSize = 55;

  LiveStreamCollectionCell();

  // Shows `liveStream`; a picture that arrives after the cell moved on to another entry is
  // dropped.
  void config(const LiveStream& liveStream);

  const std::optional<LiveStream>& liveStream() const { return liveStream_; }
  const std::optional<std::string>& thumbUrlString() const { return thumbUrlString_; }
  const std::shared_ptr<kit::ImageView>& thumbnailImageView() const { return thumbnailImageView_; }
  const std::shared_ptr<kit::ImageView>& actionIcon() const { return actionIcon_; }
  const std::shared_ptr<kit::Label>& liveTitleLabel() const { return liveTitleLabel_; }
  const std::shared_ptr<kit::Button>& liveIcon() const { return liveIcon_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "LiveStreamCollectionCell"; }

 private:
  void loadThumbnail(const std::string& address);

  std::shared_ptr<kit::ImageView> thumbnailImageView_;
  std::shared_ptr<kit::ImageView> actionIcon_;
  std::shared_ptr<kit::Label> liveTitleLabel_;
  std::shared_ptr<kit::Button> liveIcon_;
  std::optional<LiveStream> liveStream_;
  std::optional<std::string> thumbUrlString_;
};

}  // namespace tavlin
