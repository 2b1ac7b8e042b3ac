#pragma once
// A preview of one lookbook as a fixed arrangement of its item pictures (one arrangement for each
// count from one to ten), with its title, its maker's name and a favourite button. Optionally each
// picture carries its position in a small round badge. The post composer embeds it for a
// lookbook post. The favourite button follows every favourite change of the lookbook in the app.

#include <memory>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "src/shell/FolioPreviewView.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class FolioItem;

class FolioItemsView : public FolioPreviewView, private kelbrin::DisposeLog<FolioItemsView> {
 public:
  static constexpr char kTitleLabelIdentifier[] = "FolioItemsView.titleLabel";
  static constexpr char kSubtitleIdentifier[] = "FolioItemsView.subtitle";
  static constexpr char kFavoriteButtonIdentifier[] = "FolioItemsView.favoriteButton";
  static constexpr char kPlaceholderImageName[] = "cloth_placeholder_large";
  static constexpr double kTextHeight = 48;
  static constexpr double kSpacing = 2;

  // The view for `folioItem` in the arrangement for its item count (1 to 10).
  static std::shared_ptr<FolioItemsView> fromNib(const std::shared_ptr<FolioItem>& folioItem,
                                                 bool showOrdinal,
                                                 const kit::Rect& frame);
  // "Folio<n>ItemsView": the arrangement of n pictures.
  static std::string layoutName(std::size_t pictureCount);

  explicit FolioItemsView(const kit::Rect& frame = {}, std::size_t pictureCount = 1);
  ~FolioItemsView() override;

  std::shared_ptr<FolioItem> folioItem() const { return folioItem_.lock(); }
  const std::string& layout() const { return layout_; }
  bool ordinalButtonAdded() const { return ordinalButtonAdded_; }

  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitle() const { return subtitle_; }
  const std::shared_ptr<kit::Button>& favoriteButton() const override { return favoriteButton_; }
  const std::vector<std::shared_ptr<kit::ImageView>>& imageViews() const { return imageViews_; }

  void configure();
  void addOrdinalButtons();
  void updateTextLabelsVisibility() override;
  void favoriteButtonTapped(kit::Button& sender);

  void layoutSubviews() override;
  std::string kindName() const override { return "FolioItemsView"; }

 private:
  void didUpdateFavoriteFolioItem(const kit::Notification& notification);
  void showFavorite(bool favorite);

  std::weak_ptr<FolioItem> folioItem_;
  std::string layout_;
  bool ordinalButtonAdded_ = false;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> subtitle_;
  std::shared_ptr<kit::Button> favoriteButton_;
  std::vector<std::shared_ptr<kit::ImageView>> imageViews_;
  kit::ObserverToken favoriteObserver_;
  // Dropped with the view, so that a late favourite answer reaches nobody.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavlin
