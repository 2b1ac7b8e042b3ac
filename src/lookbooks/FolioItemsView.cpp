/*
 * Builds and runs the lookbook preview view. fromNib clamps the lookbook's item count to a picture
 * count, builds a view with that many picture views, holds the lookbook weakly, optionally adds
 * position badges, subscribes to favourite changes and fills the view through configure.
 * layoutSubviews places the pictures in the rows folioItemsRows gives, above a text strip
 * kTextHeight tall that holds the title, the subtitle and the heart. A heart tap sends the change
 * to the service under an InFlight mark keyed by the lookbook, then stores the answer on the
 * lookbook and posts didUpdateFavoriteFolioItem; each preview made by fromNib applies it through
 * showFavorite when the identifier matches.
 */
#include "src/lookbooks/FolioItemsView.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/lookbooks/LookbookTexts.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppState.hpp"
#include "src/ui/RoundedButton.hpp"

namespace tavlin {

namespace {

// The pictures of each arrangement, row by row (the three-picture one is a large picture on the
// left with two stacked on its right).
std::vector<int> folioItemsRows(std::size_t count) {
  // The sizes of each row add up to the count, e.g. 10 gives 3 + 4 + 3. Any count not listed, one
  // included, falls to a single row of one. For 3 the two rows only feed rowHeight, which
  // layoutSubviews then ignores because it gives three pictures frames of their own.
  switch (count) {
    case 2:
      return {2};
    case 3:
      return {1, 2};
    case 4:
      return {2, 2};
    case 5:
      return {2, 3};
    case 6:
      return {3, 3};
    case 7:
      return {3, 4};
    case 8:
      return {4, 4};
    case 9:
      return {3, 3, 3};
    case 10:
      return {3, 4, 3};
    default:
      return {1};
  }
}

}  // namespace

// The name is also the view's accessibility identifier (set in the constructor), so a test can
// tell the arrangement apart: 4 pictures give "Folio4ItemsView".
std::string FolioItemsView::layoutName(std::size_t pictureCount) {
  return "Folio" + std::to_string(pictureCount) + "ItemsView";
}

std::shared_ptr<FolioItemsView> FolioItemsView::fromNib(const std::shared_ptr<FolioItem>& folioItem,
                                                        bool showOrdinal,
                                                        const kit::Rect& frame) {
  // A missing lookbook or one with no items still gets one picture, which keeps the placeholder,
  // and a count above FolioItem::maximumItemCount is cut down to it; e.g. 0 items give 1 picture.
  const std::size_t count = std::clamp<std::size_t>(folioItem ? folioItem->clothItems.size() : 0, 1,
                                                    FolioItem::maximumItemCount);
  // The picture count is fixed here: configure fills only these picture views, so items beyond the
  // count are not shown by this view.
  auto view = std::make_shared<FolioItemsView>(frame, count);
  // Held weakly, so the view does not keep the lookbook alive; the caller has to hold it (as the
  // sample screen does), or configure finds nothing and returns at once.
  view->folioItem_ = folioItem;
  if (showOrdinal)
    view->addOrdinalButtons();
  FolioItemsView* raw = view.get();
  // Every favourite change posted anywhere in the app reaches didUpdateFavoriteFolioItem, which
  // keeps only the ones for this lookbook.
  view->favoriteObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateFavoriteFolioItem, nullptr,
      [raw](const kit::Notification& notification) {
        raw->didUpdateFavoriteFolioItem(notification);
      });
  // Runs only after the lookbook and the badges are in place; the constructor has no lookbook yet,
  // so it cannot fill the view itself.
  view->configure();
  return view;
}

// Builds the picture views, the labels and the heart with no frames; every frame is set later by
// layoutSubviews.
FolioItemsView::FolioItemsView(const kit::Rect& frame, std::size_t pictureCount)
    : FolioPreviewView(frame), layout_(layoutName(pictureCount)) {
  accessibilityIdentifier = layout_;
  setBackgroundColor(kit::Color::white());
  for (std::size_t i = 0; i < pictureCount; ++i) {
    auto picture = std::make_shared<kit::ImageView>();
    picture->accessibilityIdentifier = "FolioItemsView.imageView" + std::to_string(i);
    addSubview(picture);
    imageViews_.push_back(picture);
  }
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleLabelIdentifier;
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  addSubview(titleLabel_);
  subtitle_ = std::make_shared<kit::Label>();
  subtitle_->accessibilityIdentifier = kSubtitleIdentifier;
  subtitle_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
  subtitle_->setTextColor(kit::Color::darkGray());
  addSubview(subtitle_);
  favoriteButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  favoriteButton_->accessibilityIdentifier = kFavoriteButtonIdentifier;
  ClothItemView::showHeartStates(*favoriteButton_);
  // The button belongs to this view and dies with it.
  favoriteButton_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control& sender) {
    favoriteButtonTapped(static_cast<kit::Button&>(sender));
  });
  addSubview(favoriteButton_);
}

// Replies to a favourite change hold this flag only weakly, so once the view and its flag are gone
// a late reply sees it expired and stops.
FolioItemsView::~FolioItemsView() {
  *alive_ = false;
}

// Keeps the selected state and the tint in step; configure and the favourite notification both go
// through here.
void FolioItemsView::showFavorite(bool favorite) {
  favoriteButton_->setSelected(favorite);
  favoriteButton_->setTintColor(favorite ? favoritedTintColor : unfavoritedTintColor);
}

// Each picture is set back to the placeholder before anything else, so a picture from an earlier
// fill never lingers while a new one loads.
void FolioItemsView::configure() {
  const auto folio = folioItem();
  if (!folio)
    return;
  titleLabel_->setText(folio->title);
  // A subtitle "x" shows as "@x"; no subtitle shows an empty line.
  subtitle_->setText(folio->subtitle ? "@" + *folio->subtitle : "");
  showFavorite(folio->isFavorited);
  const auto placeholder = kit::Image::named(kPlaceholderImageName);
  for (std::size_t i = 0; i < imageViews_.size(); ++i) {
    const auto& picture = imageViews_[i];
    picture->setBackgroundColor(kit::Color::white());
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setImage(placeholder);
    // A lookbook without items keeps the placeholder.
    if (i >= folio->clothItems.size() || !folio->clothItems[i])
      continue;
    const auto& item = folio->clothItems[i];
    // The item's own picture comes first; otherwise the first detail URL is loaded through the
    // shared image cache with the placeholder in the meantime. No URLs, or an empty first one,
    // keeps the placeholder.
    if (item->image)
      picture->setImage(item->image);
    else if (!item->detailImageURLs.empty() && !item->detailImageURLs.front().empty())
      kit::ImageCache::shared().setImage(picture, item->detailImageURLs.front(), placeholder);
  }
}

// The flag makes a second call do nothing, so no picture gets two badges.
void FolioItemsView::addOrdinalButtons() {
  if (ordinalButtonAdded_)
    return;
  ordinalButtonAdded_ = true;
  for (std::size_t i = 0; i < imageViews_.size(); ++i) {
    auto badge = std::make_shared<RoundedButton>(kit::Rect(10, 10, 20, 20));
    // Badges count from one: the picture at index 0 shows "1".
    badge->accessibilityIdentifier = "FolioItemsView.ordinal" + std::to_string(i + 1);
    badge->setCornerRadius(10);
    badge->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
    badge->setBackgroundColor(accentColor);
    badge->setTitle(std::to_string(i + 1), kit::ControlState::normal);
    badge->setTitleColor(kit::Color::white(), kit::ControlState::normal);
    // Taps pass through the badge to the picture below it.
    badge->setUserInteractionEnabled(false);
    imageViews_[i]->addSubview(badge);
  }
}

// Hides the texts through alpha only, so their frames and the layout stay the same.
void FolioItemsView::updateTextLabelsVisibility() {
  titleLabel_->setAlpha(hideTextLables ? 0 : 1);
  subtitle_->setAlpha(hideTextLables ? 0 : 1);
}

// Signed out, the user only gets an alert, and only when a main tab controller exists to show it;
// nothing is sent.
void FolioItemsView::favoriteButtonTapped(kit::Button& sender) {
  const auto folio = folioItem();
  if (!currentUser) {
    if (currentMainTabBC)
      kelbrin::AlertStore::okayAlertWithTitle(
          LookbookTexts::kSignedOutTitle, LookbookTexts::kSignedOutMessage, currentMainTabBC.get());
    return;
  }
  if (!folio)
    return;
  // One heart change of a lookbook at a time, from whichever view shows it.
  auto mark = InFlight::begin(InFlight::favoriteFolioKey(folio->id));
  // When a change of this lookbook is already on its way, from this view or another, the tap does
  // nothing.
  if (!mark)
    return;
  // Kept because a plain "succeeded" answer does not say which way the heart went.
  const bool wasSelected = sender.isSelected();
  std::weak_ptr<bool> alive = alive_;
  FolioItemService::favoriteFolioItem(
      folio->id,
      [alive, folio, wasSelected, mark](AddRemoveStatus status, std::optional<std::string>) {
        // The mark ends before the alive check, so the next heart change of this lookbook can
        // start even when this view is already gone.
        mark->end();
        if (alive.expired())
          return;
        bool favorite = false;
        // added sets the heart and removed clears it; succeeded flips the state seen at the tap,
        // e.g. selected before means not selected now. failed leaves the lookbook and the button
        // as they were.
        switch (status) {
          case AddRemoveStatus::added:
            favorite = true;
            break;
          case AddRemoveStatus::removed:
            favorite = false;
            break;
          case AddRemoveStatus::succeeded:
            favorite = !wasSelected;
            break;
          case AddRemoveStatus::failed:
            return;
        }
        // The button is not set here: it follows through the notification posted next, which this
        // view observes like every other preview of the lookbook.
        folio->isFavorited = favorite;
        kit::NotificationCenter::defaultCenter().post(
            NotificationName::didUpdateFavoriteFolioItem, nullptr,
            {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
      });
}

// Matches by identifier, so a different object standing for the same lookbook still updates this
// heart.
void FolioItemsView::didUpdateFavoriteFolioItem(const kit::Notification& notification) {
  const auto folio = folioItem();
  const auto changed = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (folio && changed && changed->id == folio->id)
    showFavorite(changed->isFavorited);
}

// The pictures fill the height left above the text strip. E.g. in a 351 × 460 view with 4 pictures
// the rows are {2, 2}: the pictures get 412 in height, each row (412 − 2) / 2 = 205, each picture
// (351 − 2) / 2 = 174.5 wide.
void FolioItemsView::layoutSubviews() {
  const kit::Rect b = bounds();
  // Zero when the view is shorter than the text strip, so no negative height reaches the frames.
  const double picturesHeight = std::max(0.0, b.height() - kTextHeight);
  const auto rows = folioItemsRows(imageViews_.size());
  const double rowHeight = (picturesHeight - kSpacing * static_cast<double>(rows.size() - 1)) /
                           static_cast<double>(rows.size());
  std::size_t next = 0;
  if (imageViews_.size() == 3) {
    // A large picture on the left, two stacked on its right.
    const double leftWidth = (b.width() - kSpacing) * 2 / 3;
    const double rightWidth = b.width() - kSpacing - leftWidth;
    const double half = (picturesHeight - kSpacing) / 2;
    imageViews_[0]->setFrame(kit::Rect(0, 0, leftWidth, picturesHeight));
    imageViews_[1]->setFrame(kit::Rect(leftWidth + kSpacing, 0, rightWidth, half));
    imageViews_[2]->setFrame(kit::Rect(leftWidth + kSpacing, half + kSpacing, rightWidth, half));
  } else {
    double y = 0;
    for (const int columns : rows) {
      const double width = (b.width() - kSpacing * (columns - 1)) / columns;
      // The next < size bound stops placing frames if the rows offer more places than there are
      // picture views.
      for (int c = 0; c < columns && next < imageViews_.size(); ++c, ++next)
        imageViews_[next]->setFrame(kit::Rect(c * (width + kSpacing), y, width, rowHeight));
      y += rowHeight + kSpacing;
    }
  }
  // The title and the subtitle lie 4 and 26 points under the pictures; the 64 points cut from
  // their width leave room for the 44-point heart at the right edge.
  titleLabel_->setFrame(kit::Rect(10, picturesHeight + 4, b.width() - 64, 22));
  subtitle_->setFrame(kit::Rect(10, picturesHeight + 26, b.width() - 64, 18));
  favoriteButton_->setFrame(kit::Rect(b.width() - 48, picturesHeight + 2, 44, 44));
}

}  // namespace tavlin
