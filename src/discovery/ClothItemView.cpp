/*
 * Builds the item card that a swipe card shows: a picture, a dark band holding the title, subtitle
 * and price, a heart for favoriting, and a corner button that adds the item to the lookbook being
 * edited or removes it. The constructor creates the views, while fromNib must then call setUp,
 * which wires the button targets, the title tap and two notification observers through
 * shared_from_this. configure loads the picture through the shared image cache and fills the
 * labels. A heart tap calls the favorite service under a per-view guard and a global per-item
 * guard, then broadcasts the result so every card of that item updates.
 */
#include "src/discovery/ClothItemView.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/LabelExtensions.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/LineIcon.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/FavoriteResult.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppState.hpp"
#include "src/shell/Screens.hpp"

namespace tavlin {

namespace {

constexpr double kClothItemViewHeartSide = 36;
constexpr double kHeartInset = 8;
// As large as the heart in the opposite corner, so that it keeps to the picture's corner and
// leaves the garment in view, whether it shows its plus or its check.
constexpr double kAddButtonSide = kClothItemViewHeartSide;
constexpr double kAddMarkSide = 18;
constexpr double kClothItemViewTextInset = 12;
// The smallest width the price label gets. layoutSubviews widens it for a longer price, up to half
// the text width.
constexpr double kPriceWidth = 90;
constexpr char kSignedOutTitle[] = "You are not signed in";
constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";

// Matches by id rather than by pointer, so a different object for the same item still counts as
// held. Null entries are skipped.
bool folioHoldsItem(const FolioItem& folio, const std::string& itemID) {
  return std::any_of(folio.clothItems.begin(), folio.clothItems.end(),
                     [&](const auto& held) { return held && held->id == itemID; });
}

}  // namespace

namespace {

// A heart `s` points square, filled or drawn as an outline, as a template image.
std::shared_ptr<kit::Image> drawHeart(bool filled, double s = 24) {
  kit::BitmapContext bitmap({s, s}, false, 2);
  kit::GraphicsContext& g = bitmap.context();
  // The outline's stroke stays inside the picture: its path is drawn a little smaller.
  const double k = filled ? 1.0 : 0.86;
  // Maps unit coordinates to points around the centre. With s = 24 and k = 0.86, the bottom tip
  // (0.5, 0.88) lands at y = 12 + 0.38 × 24 × 0.86 ≈ 19.84.
  const auto at = [&](double x, double y) {
    return kit::Point{s / 2 + (x - 0.5) * s * k, s / 2 + (y - 0.5) * s * k};
  };
  g.beginPath();
  g.moveTo(at(0.5, 0.88));
  g.addCurveTo(at(-0.15, 0.45), at(0.2, -0.08), at(0.5, 0.27));
  g.addCurveTo(at(0.8, -0.08), at(1.15, 0.45), at(0.5, 0.88));
  g.closePath();
  if (filled) {
    g.setFillColor(kit::Color::black());
    g.fillPath();
  } else {
    g.setStrokeColor(kit::Color::black());
    g.setLineWidth(2);
    g.setLineJoin(kit::LineJoin::round);
    g.strokePath();
  }
  // In template mode the black serves only as a mask, so the tint colour of the button decides
  // what is seen.
  return bitmap.image()->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate);
}

}  // namespace

// Drawn once at the default side of 24 and then shared. The sized overload below draws a new image
// on every call.
std::shared_ptr<kit::Image> ClothItemView::heartImage() {
  static const auto image = drawHeart(true);
  return image;
}

std::shared_ptr<kit::Image> ClothItemView::heartImage(double side) {
  return drawHeart(true, side);
}

std::shared_ptr<kit::Image> ClothItemView::plusImage() {
  constexpr double s = kAddMarkSide, inset = 2;
  static const auto image = kit::lineIcon(
      {s, s}, {{{s / 2, inset}, {s / 2, s - inset}}, {{inset, s / 2}, {s - inset, s / 2}}}, 2.5);
  return image;
}

std::shared_ptr<kit::Image> ClothItemView::checkImage() {
  constexpr double s = kAddMarkSide;
  static const auto image =
      kit::lineIcon({s, s}, {{{s * 0.14, s * 0.52}, {s * 0.4, s * 0.78}, {s * 0.88, s * 0.24}}},
                    2.5);
  return image;
}

std::shared_ptr<kit::Image> ClothItemView::crossImage(double side) {
  // The inset and the line width both scale with the side. At 14 points the inset is 3 and the
  // line is 1.6 wide.
  const double inset = side * 3 / 14;
  const double far = side - inset;
  return kit::lineIcon({side, side}, {{{inset, inset}, {far, far}}, {{far, inset}, {inset, far}}},
                       side / 8.75);
}

std::shared_ptr<kit::Image> ClothItemView::heartOutlineImage() {
  static const auto image = drawHeart(false);
  return image;
}

// Selection alone switches the heart between outline and filled. showFavorite sets selection and
// tint together.
void ClothItemView::showHeartStates(kit::Button& button) {
  button.setImage(heartOutlineImage(), kit::ControlState::normal);
  button.setImage(heartImage(), kit::ControlState::selected);
}

// setUp calls shared_from_this, which is why it runs here after make_shared and not in the
// constructor.
std::shared_ptr<ClothItemView> ClothItemView::fromNib(const kit::Rect& frame) {
  auto view = std::make_shared<ClothItemView>(frame);
  view->setUp();
  return view;
}

ClothItemView::ClothItemView(const kit::Rect& frame) : kit::View(frame) {
  setClipsToBounds(true);
  imageView_ = std::make_shared<kit::ImageView>(bounds());
  imageView_->accessibilityIdentifier = kImageViewIdentifier;
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);

  titleGradientView_ = std::make_shared<kit::View>();
  titleGradientView_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.65));
  titleGradientView_->setUserInteractionEnabled(false);
  addSubview(titleGradientView_);

  const auto label = [this](const char* identifier, const char* font, double size) {
    auto l = std::make_shared<kit::Label>();
    l->accessibilityIdentifier = identifier;
    l->setFont(kit::Font::namedOrSystem(font, size));
    l->setTextColor(kit::Color::white());
    addSubview(l);
    return l;
  };
  titleLabel_ = label(kTitleLabelIdentifier, "AvenirNext-DemiBold", 16);
  subtitleLabel_ = label(kSubtitleLabelIdentifier, "AvenirNext-Regular", 14);
  priceLabel_ = label(kPriceLabelIdentifier, "AvenirNext-DemiBold", 16);
  priceLabel_->setTextAlignment(kit::TextAlignment::right);

  addToFolioButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  addToFolioButton_->accessibilityIdentifier = kAddToFolioButtonIdentifier;
  // White marks on a disc dark enough to read on a light picture.
  addToFolioButton_->setTintColor(kit::Color::white());
  addToFolioButton_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.5));
  // A corner radius of half the side turns the square button into a circle.
  addToFolioButton_->layer().cornerRadius = kAddButtonSide / 2;
  addSubview(addToFolioButton_);

  favoriteButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  favoriteButton_->accessibilityIdentifier = kFavoriteButtonIdentifier;
  showHeartStates(*favoriteButton_);
  favoriteButton_->setTintColor(unfavoritedTintColor);
  addSubview(favoriteButton_);
}

ClothItemView::~ClothItemView() = default;

void ClothItemView::setUp() {
  const auto self = std::static_pointer_cast<ClothItemView>(shared_from_this());
  // These constraints serve only as stored offsets. layoutSubviews reads their constants to place
  // the heart by hand and falls back to kHeartInset when one is missing.
  favoriteButtonTopConstr_ = kit::LayoutConstraint::make(
      favoriteButton_, kit::LayoutAttribute::top, self, kit::LayoutAttribute::top, 1, kHeartInset);
  favoriteButtonTrailingConstr_ =
      kit::LayoutConstraint::make(favoriteButton_, kit::LayoutAttribute::trailing, self,
                                  kit::LayoutAttribute::trailing, 1, kHeartInset);
  // The add button starts fully transparent, so it stays invisible until its alpha is raised.
  addToFolioButton_->setAlpha(0);
  addToFolioButton_->addTarget(self, &ClothItemView::addToFolioButtonTapped,
                               kit::ControlEvent::touchUpInside);
  favoriteButton_->addTarget(self, &ClothItemView::favoriteButtonTapped,
                             kit::ControlEvent::touchUpInside);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &ClothItemView::titleLabelTapped);
  titleLabel_->addGestureRecognizer(tap);
  titleLabel_->setUserInteractionEnabled(true);
  auto& center = kit::NotificationCenter::defaultCenter();
  // Both observers accept posts from any sender. The handlers then filter by item id or recheck
  // the lookbook themselves.
  favoriteObserver_ = center.addObserver(
      NotificationName::didUpdateFavoriteClothItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteClothItem(notification); });
  folioObserver_ = center.addObserver(
      NotificationName::didAddClothItemToFolioItem, nullptr,
      [this](const kit::Notification& notification) { didAddClothItemToFolio(notification); });
}

void ClothItemView::layoutSubviews() {
  const kit::Rect b = bounds();
  // A picture shown whole sits above the band, which then lies on one ground all along and
  // covers none of it; a picture that fills the card runs under the band.
  const bool whole = imageView_->contentMode() == kit::ContentMode::scaleAspectFit;
  // A whole picture ends kGradientHeight above the bottom edge. On a card shorter than the band
  // its height is clamped to 0 rather than going negative.
  imageView_->setFrame(
      whole ? kit::Rect(0, 0, b.width(), std::max(0.0, b.height() - kGradientHeight)) : b);
  titleGradientView_->setFrame(
      kit::Rect(0, b.height() - kGradientHeight, b.width(), kGradientHeight));
  // Example: a card 320 wide gives textWidth 296 and a cap of 148. A price measuring 120.3 gets
  // 121, one measuring 60 still gets 90, and one measuring 200 is cut to 148. The title takes what
  // remains.
  const double textWidth = std::max(0.0, b.width() - 2 * kClothItemViewTextInset);
  // A long price ("₦391,000.00") takes the width it needs from the designer's name, up to half.
  const double priceWidth =
      std::max(kPriceWidth, std::min(std::ceil(priceLabel_->sizeThatFits({0, 0}).width),
                                     textWidth / 2));
  // The title and the price share the band's first row, 10 points down. The subtitle spans the
  // full text width 38 points down.
  titleLabel_->setFrame(kit::Rect(kClothItemViewTextInset, b.height() - kGradientHeight + 10,
                                  std::max(0.0, textWidth - priceWidth), 24));
  subtitleLabel_->setFrame(
      kit::Rect(kClothItemViewTextInset, b.height() - kGradientHeight + 38, textWidth, 22));
  priceLabel_->setFrame(kit::Rect(b.width() - kClothItemViewTextInset - priceWidth,
                                  b.height() - kGradientHeight + 10, priceWidth, 24));
  const double top = favoriteButtonTopConstr_ ? favoriteButtonTopConstr_->constant() : kHeartInset;
  const double trailing =
      favoriteButtonTrailingConstr_ ? favoriteButtonTrailingConstr_->constant() : kHeartInset;
  favoriteButton_->setFrame(kit::Rect(b.width() - trailing - kClothItemViewHeartSide, top,
                                      kClothItemViewHeartSide, kClothItemViewHeartSide));
  // The add button sits at the same inset from the top-left corner as the heart does from the
  // top-right.
  addToFolioButton_->setFrame(
      kit::Rect(kHeartInset, kHeartInset, kAddButtonSide, kAddButtonSide));
}

void ClothItemView::configure(const std::shared_ptr<ClothItem>& item) {
  associatedClothItem_ = item;
  showFolioState();
  const auto placeholder = kit::Image::named(kPlaceholderImageName);
  // An image already on the item is used before any URL, so showing a loaded item again needs no
  // new download.
  if (item && item->image) {
    // Also drops a load still running for the item shown before.
    kit::ImageCache::shared().setImage(imageView_, std::nullopt, item->image);
  } else if (item && !item->detailImageURLs.empty()) {
    // The first detail picture, through the cache. The cache never shows a late picture on a
    // card that was given another item meanwhile; the picture is kept on the item it was loaded
    // for, never on whatever item the card shows when it arrives.
    std::weak_ptr<ClothItem> loadedFor = item;
    kit::ImageCache::shared().setImage(
        imageView_, item->detailImageURLs.front(), placeholder,
        [loadedFor](std::shared_ptr<kit::Image> image, std::optional<kit::ImageLoadError> error,
                    const std::string&) {
          if (error)
            kelbrin::Log::log("error on downloading image: " + error->description,
                              kelbrin::Log::Level::warning, "configure(clothItem:)");
          const auto target = loadedFor.lock();
          // The callback holds only a weak reference, so an item freed during the load is skipped.
          // An image already set on the item is never replaced.
          if (target && image && !target->image)
            target->image = std::move(image);
        });
  } else {
    kit::ImageCache::shared().setImage(imageView_, std::nullopt, placeholder);
  }
  // A null item blanks all three labels and shows the heart as not favorited.
  titleLabel_->setText(item ? item->title : std::string());
  subtitleLabel_->setText(item ? item->subtitle.value_or("") : std::string());
  priceLabel_->setText(item ? item->priceText() : std::string());
  setNeedsLayout();
  showFavorite(item && item->isFavorited);
}

void ClothItemView::showFolioState() {
  const auto item = associatedClothItem();
  const auto editor = Screens::shared().editFolioVC();
  // With no item, or with no open lookbook editor, the button keeps its previous look. The check
  // appears only while the editor's lookbook contains this item's id.
  if (!item || !editor)
    return;
  const auto folio = editor->folioItem();
  const bool added = folio && folioHoldsItem(*folio, item->id);
  // A check on the accent once the item is in the lookbook: a word as wide as "Added" would not
  // keep to the corner and would lie on the garment.
  addToFolioButton_->setImage(added ? checkImage() : plusImage(), kit::ControlState::normal);
  addToFolioButton_->setBackgroundColor(added ? accentColor
                                              : kit::Color::black().withAlphaComponent(0.5));
  addToFolioButton_->accessibilityLabel = added ? kAddedLabel : kAddLabel;
  setNeedsLayout();
}

void ClothItemView::showFavorite(bool favorite) {
  favoriteButton_->setSelected(favorite);
  favoriteButton_->setTintColor(favorite ? favoritedTintColor : unfavoritedTintColor);
}

void ClothItemView::setTextColor(const kit::Color& color) {
  // Clear text also turns off touches, so an invisible title cannot open the designer.
  const bool touchable = color != kit::Color::clear();
  for (const auto& label : {titleLabel_, subtitleLabel_, priceLabel_}) {
    label->setTextColor(color);
    label->setUserInteractionEnabled(touchable);
  }
}

void ClothItemView::titleLabelTapped(kit::TapGestureRecognizer& recognizer) {
  openDesigner(associatedClothItem(), recognizer);
}

void ClothItemView::openDesigner(const std::shared_ptr<ClothItem>& item,
                                 kit::TapGestureRecognizer& recognizer) {
  // Acts only once the tap has ended. Every other recognizer state returns here.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  const auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  if (!label)
    return;
  // Only a tap on the name itself counts, not on the empty rest of the line.
  if (!kelbrin::textAreaContains(*label, recognizer.location(label.get()), false))
    return;
  // Presents from the lookbook editor when one is open, otherwise from the selected tab of the
  // main tab controller. With neither available, nothing opens.
  std::shared_ptr<kit::ViewController> presenter;
  if (const auto editor = Screens::shared().editFolioVC())
    presenter = editor->viewController();
  else if (currentMainTabBC)
    presenter = currentMainTabBC->selectedViewController();
  if (!presenter || !item || !item->designerUsername)
    return;
  const std::string username = *item->designerUsername;
  const auto& designers = Factory::shared().designers();
  const auto cached = std::find_if(designers.begin(), designers.end(),
                                   [&](const auto& d) { return d && d->username == username; });
  // A designer already in the shared factory is shown at once. Otherwise the profile is fetched,
  // and it is shown only if the presenter still exists when it arrives.
  if (cached != designers.end()) {
    if (Screens::shared().showDesigner)
      Screens::shared().showDesigner(*cached, presenter);
    return;
  }
  std::weak_ptr<kit::ViewController> from = presenter;
  DesignerService::getDesignerProfileWith(
      std::nullopt, username, [from](auto, auto, bool, std::shared_ptr<Designer> designer) {
        const auto presenter = from.lock();
        if (designer && presenter && Screens::shared().showDesigner)
          Screens::shared().showDesigner(designer, presenter);
      });
}

void ClothItemView::favoriteButtonTapped(kit::Button& sender) {
  // When signed out, an alert explains the situation. It is presented from the delegate if that is
  // a view controller, and otherwise from the main tab controller.
  if (!currentUser) {
    kit::ViewController* presenter = dynamic_cast<kit::ViewController*>(delegate().get());
    if (!presenter)
      presenter = currentMainTabBC.get();
    if (presenter)
      kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, presenter);
    return;
  }
  const auto item = associatedClothItem();
  // A second tap on this view is ignored while its own request for the same item is still running.
  if (!item || favoriteInFlight_ == item->id)
    return;
  // Shared with every other heart of the item (another card, the item screen).
  auto mark = InFlight::begin(InFlight::favoriteItemKey(item->id));
  // No mark means another heart already holds this item's key. The tap is then dropped and the
  // heart does not change.
  if (!mark)
    return;
  favoriteInFlight_ = item->id;
  std::weak_ptr<ClothItemView> weak = std::static_pointer_cast<ClothItemView>(shared_from_this());
  std::weak_ptr<kit::Button> button =
      std::static_pointer_cast<kit::Button>(sender.shared_from_this());
  ClothItemService::favoriteClothItem(
      item->id, [weak, button, item, mark](AddRemoveStatus status, std::optional<std::string>) {
        // The mark ends before anything else, so the key is released even when the view was freed
        // in the meantime.
        mark->end();
        const auto self = weak.lock();
        if (!self)
          return;
        // Cleared only if it still names this item, so a marker set after the card moved to
        // another item survives.
        if (self->favoriteInFlight_ == item->id)
          self->favoriteInFlight_.reset();
        const auto tapped = button.lock();
        // favoriteAfter combines the service status with the heart's state before the change, and
        // returns the new state or nothing. A button that is already gone counts as not selected.
        const auto favorite = favoriteAfter(status, tapped && tapped->isSelected());
        if (!favorite)
          return;
        // The model is updated first, then the delegate is told. Last comes the notification,
        // which also reaches this view and redraws its own heart.
        item->isFavorited = *favorite;
        if (const auto d = self->delegate())
          d->clothItemViewDidChangeFavorite(*self);
        kit::NotificationCenter::defaultCenter().post(
            NotificationName::didUpdateFavoriteClothItem, nullptr,
            {{UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(item)}});
      });
}

void ClothItemView::didUpdateFavoriteClothItem(const kit::Notification& notification) {
  const auto item = associatedClothItem();
  const auto changed = notification.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
  // Compares by id because a post may carry a different object for the same item. The posted state
  // is also copied onto this card's item.
  if (!item || !changed || changed->id != item->id)
    return;
  showFavorite(changed->isFavorited);
  item->isFavorited = changed->isFavorited;
}

// Any lookbook change rechecks membership. The contents of the notification are not read.
void ClothItemView::didAddClothItemToFolio(const kit::Notification&) {
  showFolioState();
}

void ClothItemView::addToFolioButtonTapped(kit::Button&) {
  constexpr char kLabel[] = "addToFolioButtonTapped(_:)";
  const auto item = associatedClothItem();
  if (!item) {
    kelbrin::Log::log("cloth item view with cloth item nil...", kelbrin::Log::Level::warning,
                      kLabel);
    return;
  }
  auto editor = Screens::shared().editFolioVC();
  if (!editor) {
    kelbrin::Log::log("edit folio vc is nil...", kelbrin::Log::Level::warning, kLabel);
    // Falls back to the editor reached through the lookbook navigation. If neither editor exists,
    // the tap ends after the warning.
    editor = Screens::shared().editFolioNavEditor();
    if (!editor)
      return;
  }
  const auto folio = editor->folioItem();
  // The button toggles. It removes the item when the lookbook already holds its id and adds it
  // otherwise, including when the editor has no lookbook yet.
  if (folio && folioHoldsItem(*folio, item->id))
    editor->remove(item);
  else
    editor->add(item);
}

}  // namespace tavlin
