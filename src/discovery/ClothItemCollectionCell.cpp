/*
 * Builds the grid cell's subviews once. Each `configure` then fills either the lookbook carousel
 * or the picture-only item card inside one clipping container and sets the three text lines under
 * it. `layoutSubviews` derives the picture height from the width and shows only the text lines
 * that fit below it. The heart hands an item's tap to the item card's hidden heart, or for a
 * lookbook sends the favourite request itself, guarded by a per-cell id and a shared in-flight
 * mark. Two observers set the heart from favourite changes posted for the shown item's id.
 */
#include "src/discovery/ClothItemCollectionCell.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/CollectionView.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/FavoriteResult.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

namespace {

constexpr double kTextInset = 8;
constexpr double kLineHeight = 20;
constexpr double kTextTopGap = 4;
constexpr double kHeartSide = 28;
constexpr kit::Color kInk{0.13, 0.13, 0.15, 1};

}  // namespace

ClothItemCollectionCell::ClothItemCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  // An opaque card: the shadow grids give their cells then falls around the card's edge, never
  // around the letters of its texts as grey halos.
  contentView()->setBackgroundColor(kit::Color::white());
  contentView()->setClipsToBounds(true);
  clothItemContainer_ = std::make_shared<kit::View>();
  // The container clips, so the carousel or the item card never draws past the picture area onto
  // the text lines.
  clothItemContainer_->setClipsToBounds(true);
  contentView()->addSubview(clothItemContainer_);
  messageLabel_ = std::make_shared<kit::Label>();
  messageLabel_->accessibilityIdentifier = kMessageLabelIdentifier;
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(kit::TextAlignment::center);
  messageLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  messageLabel_->setTextColor(kit::Color::darkGray());
  // Starts invisible. Only `showMessage` raises it, and `configure` fades it again.
  messageLabel_->setAlpha(0);
  contentView()->addSubview(messageLabel_);

  // Every text line is size 13 in the ink colour; only the font face differs. Each label is added
  // to the content view as it is made.
  const auto line = [this](const char* identifier, const char* font) {
    auto label = std::make_shared<kit::Label>();
    label->accessibilityIdentifier = identifier;
    label->setFont(kit::Font::namedOrSystem(font, 13));
    label->setTextColor(kInk);
    contentView()->addSubview(label);
    return label;
  };
  titleLabel_ = line(kTitleLabelIdentifier, "AvenirNext-DemiBold");
  subtitleLabel0_ = line(kSubtitleLabel0Identifier, "AvenirNext-Regular");
  subtitleLabel1_ = line(kSubtitleLabel1Identifier, "AvenirNext-Medium");

  favoriteButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  favoriteButton_->accessibilityIdentifier = kFavoriteButtonIdentifier;
  ClothItemView::showHeartStates(*favoriteButton_);
  favoriteButton_->setTintColor(unfavoritedTintColor);
  // The button and the recognizer belong to this cell and die with it.
  favoriteButton_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control& sender) {
    favoriteButtonTapped(static_cast<kit::Button&>(sender));
  });
  contentView()->addSubview(favoriteButton_);

  // The recognizer needs user interaction on the label, which is switched on just below.
  auto tap = std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer& r) {
    titleLabelTapped(static_cast<kit::TapGestureRecognizer&>(r));
  });
  titleLabel_->addGestureRecognizer(tap);
  titleLabel_->setUserInteractionEnabled(true);

  // Both observers listen for any sender and filter by id in their handlers, so every cell hears
  // every favourite change.
  auto& center = kit::NotificationCenter::defaultCenter();
  clothItemObserver_ = center.addObserver(
      NotificationName::didUpdateFavoriteClothItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteClothItem(notification); });
  folioItemObserver_ = center.addObserver(
      NotificationName::didUpdateFavoriteFolioItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteFolioItem(notification); });
}

ClothItemCollectionCell::~ClothItemCollectionCell() = default;

void ClothItemCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  // The picture is 1.15 times the width but never taller than the cell. A 150-wide, 230-high cell
  // gets 172.5 for the picture, leaving 57.5 below.
  const double pictureHeight = std::min(b.height(), b.width() * kPictureHeightRatio);
  clothItemContainer_->setFrame(kit::Rect(0, 0, b.width(), pictureHeight));
  messageLabel_->setFrame(clothItemContainer_->frame().insetBy(kTextInset, kTextInset));
  // The text leaves room for the heart on the right: 150 - 16 - 28 = 106 for a 150-wide cell.
  const double textWidth = std::max(0.0, b.width() - 2 * kTextInset - kHeartSide);
  // The host gives room for as many lines as it wants shown: the lines that fit whole are shown,
  // the rest hidden rather than cut by the cell's edge. The gap above them gives way first.
  const double below = std::max(0.0, b.height() - pictureHeight);
  // From 57.5 below, 57.5 / 20 = 2.875, which floors to 2 lines. The epsilon keeps a height meant
  // to be an exact multiple from losing a line to rounding, and no more than three lines are ever
  // counted.
  const int fitting = std::min(3, static_cast<int>(std::floor(below / kLineHeight + 1e-6)));
  // The gap is the smaller of 4 and what the fitting lines leave. With 57.5 below, 57.5 - 40 =
  // 17.5 gives the full 4; with exactly 60 below and three lines, the gap is 0.
  double y = pictureHeight + std::min(kTextTopGap, below - fitting * kLineHeight);
  int line = 0;
  for (const auto& label : {titleLabel_, subtitleLabel0_, subtitleLabel1_}) {
    label->setFrame(kit::Rect(kTextInset, y, textWidth, kLineHeight));
    // Hidden lines still get frames, so the lines past the fitting count lie below the cell but
    // are not drawn.
    label->setHidden(line++ >= fitting);
    y += kLineHeight;
  }
  // Beside the first line; where the room under the picture is lower than the heart, the heart
  // rises over the picture's foot rather than be cut by the cell's edge.
  favoriteButton_->setFrame(kit::Rect(b.width() - kHeartSide - 2,
                                      std::min(pictureHeight + 2, b.height() - kHeartSide),
                                      kHeartSide, kHeartSide));
  // Whichever content views exist fill the container, so a view made before the first layout gets
  // its frame set here again.
  if (clothItemView_)
    clothItemView_->setFrame(clothItemContainer_->bounds());
  if (folioItemsView_)
    folioItemsView_->setFrame(clothItemContainer_->bounds());
}

bool ClothItemCollectionCell::showsFolioItem() const {
  // The kind is read from the live item, so an item that has been let go counts as not a lookbook.
  return std::dynamic_pointer_cast<FolioItem>(associatedClothItem()) != nullptr;
}

void ClothItemCollectionCell::showFavorite(bool favorite) {
  favoriteButton_->setSelected(favorite);
  favoriteButton_->setTintColor(favorite ? favoritedTintColor : unfavoritedTintColor);
}

void ClothItemCollectionCell::configure(const std::shared_ptr<ClothItem>& item) {
  if (!item)
    return;
  const auto previous = associatedClothItem();
  // An item is new when there is no live previous item or the id differs. The carousel resets its
  // scroll only then, so reconfiguring the same lookbook keeps the page that was scrolled to.
  const bool isNewItem = !previous || previous->id != item->id;
  associatedClothItem_ = item;
  // Clears any message left by `showMessage`. Each show method below unhides its own content view.
  messageLabel_->setAlpha(0);
  // The heart's tint follows only the notifications.
  favoriteButton_->setSelected(item->isFavorited);
  // The runtime cast sends a FolioItem to the carousel and every other item to the item card.
  if (auto folio = std::dynamic_pointer_cast<FolioItem>(item))
    showFolioItem(folio, isNewItem);
  else
    showClothItem(item);
}

void ClothItemCollectionCell::showFolioItem(const std::shared_ptr<FolioItem>& folio,
                                            bool isNewItem) {
  if (clothItemView_)
    clothItemView_->setHidden(true);
  if (folioItemsView_) {
    folioItemsView_->setHidden(false);
    // The reused carousel swaps in the lookbook's items. The offset reset comes before the reload,
    // so a new lookbook opens on its first page.
    folioItemsView_->clothItems = folio->clothItems;
    if (isNewItem)
      folioItemsView_->collectionView()->setContentOffset(kit::Point(0, 0));
    folioItemsView_->reloadData();
  } else {
    // On the first lookbook the carousel is made at the container's current size and reports its
    // taps to this cell. `shared_from_this` needs the cell to be owned by a `shared_ptr`.
    folioItemsView_ = ImageSlideView::fromNib(clothItemContainer_->bounds());
    folioItemsView_->delegate =
        std::static_pointer_cast<ClothItemCollectionCell>(shared_from_this());
    folioItemsView_->clothItems = folio->clothItems;
    folioItemsView_->reloadData();
    clothItemContainer_->addSubview(folioItemsView_);
  }
  // A carousel without pages would swallow the tap that opens the lookbook: the cell takes it.
  folioItemsView_->setUserInteractionEnabled(!folio->clothItems.empty());
  titleLabel_->setText(folio->title);
  subtitleLabel0_->setText(folio->subtitle.value_or(""));
  subtitleLabel1_->setText("");
  // Brought to the front so it covers the item card when both are in the container.
  clothItemContainer_->bringSubviewToFront(*folioItemsView_);
}

void ClothItemCollectionCell::imageSlideViewDidTapImage(ImageSlideView&,
                                                        const std::shared_ptr<kit::Image>&) {
  // Walks up the view tree to the nearest collection view and stops at the first one, even when
  // the cell has no index path there. With no grid above it, the tap does nothing.
  for (auto view = superview(); view; view = view->superview()) {
    if (auto grid = std::dynamic_pointer_cast<kit::CollectionView>(view)) {
      if (const auto path = grid->indexPathForCell(*this))
        grid->selectItemFromUser(*path);
      return;
    }
  }
}

void ClothItemCollectionCell::showClothItem(const std::shared_ptr<ClothItem>& item) {
  if (folioItemsView_)
    folioItemsView_->setHidden(true);
  if (clothItemView_) {
    clothItemView_->setHidden(false);
    clothItemView_->configure(item);
  } else {
    // The item card without its own texts, heart and band: the cell shows those below.
    clothItemView_ = ClothItemView::fromNib(clothItemContainer_->bounds());
    clothItemContainer_->addSubview(clothItemView_);
    // The card's own heart is kept but made invisible and moved to the corner, because
    // `favoriteButtonTapped` below still drives it.
    clothItemView_->favoriteButtonTopConstr()->setConstant(0);
    clothItemView_->favoriteButtonTrailingConstr()->setConstant(0);
    clothItemView_->setBackgroundColor(kit::Color::clear());
    clothItemView_->favoriteButton()->setAlpha(0);
    // Clear text hides the card's own texts; the cell's labels show them instead.
    clothItemView_->setTextColor(kit::Color::clear());
    clothItemView_->titleGradientView()->setAlpha(0);
    clothItemView_->configure(item);
  }
  titleLabel_->setText(item->title);
  subtitleLabel0_->setText(item->subtitle.value_or(""));
  // For an item the third line shows the price; a lookbook leaves it empty.
  subtitleLabel1_->setText(item->priceText());
  clothItemContainer_->bringSubviewToFront(*clothItemView_);
}

void ClothItemCollectionCell::showMessage(const std::string& message) {
  // Hides both content views, but the text lines and the heart keep whatever they last showed.
  messageLabel_->setText(message);
  messageLabel_->setAlpha(1);
  if (clothItemView_)
    clothItemView_->setHidden(true);
  if (folioItemsView_)
    folioItemsView_->setHidden(true);
}

void ClothItemCollectionCell::favoriteButtonTapped(kit::Button&) {
  const auto item = associatedClothItem();
  // With no live item, the tap is only logged.
  if (!item) {
    kelbrin::Log::log("associated cloth item is nil", kelbrin::Log::Level::warning,
                      "favoriteButtonTapped(_:)");
    return;
  }
  const auto folio = std::dynamic_pointer_cast<FolioItem>(item);
  if (!folio) {
    // The item card decides, with its own invisible heart; this heart follows the notification.
    if (clothItemView_)
      clothItemView_->favoriteButtonTapped(*clothItemView_->favoriteButton());
    return;
  }
  // A per-cell guard that drops a second tap on the same lookbook while its request runs.
  if (folioFavoriteInFlight_ == folio->id)
    return;
  // Shared with every other view of the lookbook, so a second cell showing it cannot send either.
  auto mark = InFlight::begin(InFlight::favoriteFolioKey(folio->id));
  // `begin` gives no mark while another view holds the key, and the tap is then dropped.
  if (!mark)
    return;
  folioFavoriteInFlight_ = folio->id;
  // The reply holds the cell weakly, so a cell freed meanwhile is skipped. The mark is ended first
  // either way, so the key is released on every reply.
  std::weak_ptr<ClothItemCollectionCell> weak =
      std::static_pointer_cast<ClothItemCollectionCell>(shared_from_this());
  FolioItemService::favoriteFolioItem(
      folio->id, [weak, folio, mark](AddRemoveStatus status, std::optional<std::string>) {
        mark->end();
        const auto self = weak.lock();
        if (!self)
          return;
        // Cleared only if it still names this lookbook, since the cell may have been reconfigured
        // and tapped for another one meanwhile.
        if (self->folioFavoriteInFlight_ == folio->id)
          self->folioFavoriteInFlight_.reset();
        const auto favorite = favoriteAfter(status, self->favoriteButton_->isSelected());
        // When `favoriteAfter` gives no state, nothing is updated or posted.
        if (!favorite)
          return;
        // The lookbook object is updated first. The notification then reaches every observer, this
        // cell included, which sets the heart's selection and tint.
        folio->isFavorited = *favorite;
        kit::NotificationCenter::defaultCenter().post(
            NotificationName::didUpdateFavoriteFolioItem, nullptr,
            {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
      });
}

void ClothItemCollectionCell::titleLabelTapped(kit::TapGestureRecognizer& recognizer) {
  ClothItemView::openDesigner(associatedClothItem(), recognizer);
}

void ClothItemCollectionCell::didUpdateFavoriteClothItem(const kit::Notification& notification) {
  const auto item = associatedClothItem();
  // Only item cells act here; lookbooks have their own handler. The local item also takes the new
  // state, so a later `configure` with it selects the heart correctly.
  if (!item || showsFolioItem())
    return;
  const auto changed = notification.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
  if (!changed || changed->id != item->id)
    return;
  showFavorite(changed->isFavorited);
  item->isFavorited = changed->isFavorited;
}

void ClothItemCollectionCell::didUpdateFavoriteFolioItem(const kit::Notification& notification) {
  const auto item = associatedClothItem();
  if (!item || !showsFolioItem())
    return;
  const auto changed = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!changed || changed->id != item->id)
    return;
  // The cell's own copy of the lookbook is left as it is.
  showFavorite(changed->isFavorited);
}

}  // namespace tavlin
