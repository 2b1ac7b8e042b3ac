/*
 * Builds and fills one entry of the live-stream strip. The constructor creates the round
 * thumbnail, the action sign, the name label and the live mark once. config decides for each entry
 * which of them show and which address, if any, the thumbnail loads from, and layoutSubviews
 * centres them horizontally in the content view. config clears the thumbnail and records
 * thumbUrlString_, and loadThumbnail's completion compares against that record to drop pictures
 * for an entry the cell has since left.
 */
#include "src/posts/LiveStreamCollectionCell.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/model/Factory.hpp"
#include "src/model/User.hpp"
#include "src/posts/VideoPlayerVC.hpp"

namespace tavlin {

LiveStreamCollectionCell::LiveStreamCollectionCell()
    : thumbnailImageView_(std::make_shared<kit::ImageView>()),
      actionIcon_(std::make_shared<kit::ImageView>()),
      liveTitleLabel_(std::make_shared<kit::Label>()),
      liveIcon_(std::make_shared<kit::Button>()) {
  thumbnailImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  thumbnailImageView_->setBackgroundColor(kit::Color::white(0.92));
  auto& layer = thumbnailImageView_->layer();
  // 27.5 is half of kThumbnailSize (55), so the masked square thumbnail shows as a circle with a
  // black ring.
  layer.cornerRadius = 27.5;
  layer.borderWidth = 1.5;
  layer.borderColor = kit::Color::black();
  layer.masksToBounds = true;
  actionIcon_->setImage(kit::Image::named("icon-go-live"));
  liveTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 11));
  liveTitleLabel_->setTextAlignment(kit::TextAlignment::center);
  liveIcon_->setTitle("LIVE", kit::ControlState::normal);
  liveIcon_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  liveIcon_->titleLabel()->setFont(kit::Font::boldSystemFont(9));
  liveIcon_->setBackgroundColor(kit::Color{0.9, 0.1, 0.2, 1});
  liveIcon_->layer().cornerRadius = 3;
  // The mark is only decoration, so it takes no touches meant for the entry.
  liveIcon_->setUserInteractionEnabled(false);
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           thumbnailImageView_, actionIcon_, liveTitleLabel_, liveIcon_})
    contentView()->addSubview(view);
}

void LiveStreamCollectionCell::config(const LiveStream& liveStream) {
  liveStream_ = liveStream;
  // A non-empty user name wins; otherwise the title shows, even when it is empty too.
  liveTitleLabel_->setText(!liveStream.username.empty() ? liveStream.username : liveStream.title);
  // The mark shows only in the started and starting states; every other status hides it.
  liveIcon_->setHidden(liveStream.status != LiveStream::Status::started &&
                       liveStream.status != LiveStream::Status::starting);
  // Also cancels a load still running for the entry shown before.
  kit::ImageCache::shared().setImage(thumbnailImageView_, std::nullopt);
  // The Go Live placeholder shows the action sign over an empty thumbnail and records no address,
  // so a late picture for an earlier entry fails the comparison in loadThumbnail and is blanked.
  if (liveStream.id == LiveStreamService::kGoLiveID) {
    thumbUrlString_.reset();
    actionIcon_->setHidden(false);
    return;
  }
  actionIcon_->setHidden(true);
  // The stream's own thumbnail comes first when isPlayableAddress accepts it; otherwise the
  // streamer's profile picture, looked up through Factory, is tried.
  if (liveStream.thumbUrl && VideoPlayerVC::isPlayableAddress(*liveStream.thumbUrl)) {
    thumbUrlString_ = liveStream.thumbUrl;
    loadThumbnail(*liveStream.thumbUrl);
    return;
  }
  auto user = Factory::shared().userWithID(liveStream.userStreamId);
  if (!user)
    return;
  thumbUrlString_ = user->profileImageURL;
  if (thumbUrlString_ && VideoPlayerVC::isPlayableAddress(*thumbUrlString_))
    loadThumbnail(*thumbUrlString_);
}

void LiveStreamCollectionCell::loadThumbnail(const std::string& address) {
  // The completion holds the cell weakly, so a pending load does not keep a discarded cell alive.
  std::weak_ptr<LiveStreamCollectionCell> weak =
      std::static_pointer_cast<LiveStreamCollectionCell>(shared_from_this());
  kit::ImageCache::shared().setImage(
      thumbnailImageView_, address, nullptr,
      [weak, address](std::shared_ptr<kit::Image>, std::optional<kit::ImageLoadError> error,
                      const std::string&) {
        auto self = weak.lock();
        // Nothing is done once the cell is gone, or when the load ended with an error of kind
        // superseded.
        if (!self || (error && error->kind == kit::ImageLoadError::Kind::superseded))
          return;
        // Example: the cell loads address A, is then configured with B (or with the placeholder),
        // and A's completion arrives; thumbUrlString_ no longer equals A, so the view is cleared
        // rather than showing A's picture.
        if (self->thumbUrlString_ != address)
          self->thumbnailImageView_->setImage(nullptr);
      });
}

void LiveStreamCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const kit::Size size = contentView()->bounds().size;
  // For a 70-point-wide entry, left = (70 − 55) / 2 = 7.5. The thumbnail spans y 4 to 59, the
  // 25-point action sign is centred on it, the live mark overlaps its lower edge from y 49 to 63,
  // and the name sits from y 65.
  const double left = (size.width - kThumbnailSize) / 2;
  thumbnailImageView_->setFrame({left, 4, kThumbnailSize, kThumbnailSize});
  actionIcon_->setFrame({left + 15, 19, 25, 25});
  liveIcon_->setFrame({(size.width - 30) / 2, 4 + kThumbnailSize - 10, 30, 14});
  liveTitleLabel_->setFrame({0, 4 + kThumbnailSize + 6, size.width, 16});
}

}  // namespace tavlin
