/*
 * Shows one list of items two ways: a two-column grid and a swipe deck of three cards.
 * applyViewStyle only changes which of the two containers is in front. fromNib builds the view,
 * gives it its items and then calls setupViews, which wires targets and delegates, lays out and
 * builds the deck. Swipes from gestures or buttons pass through shouldBeChosen, which can refuse
 * them; wasChosen then gives the leaving card the item three places ahead, sends the review, moves
 * topItemIndex_ on and asks the delegate for more items near the end. didReview stores the
 * returned counts and shows them in the review panel; slotItem decides which item each deck
 * position gets under dazzoableStyle.
 */
#include "src/discovery/DazzoableView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/HexColor.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/EmptyClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NullClothItem.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr double kSideButtonHeight = 44;
// The pass button's cross, about as large as the letters of PASS beside it.
constexpr double kPassCrossSide = 16;
// Width of the PASS and LIKE word buttons, which sit just inside the icon buttons on each side.
constexpr double kIconButtonWidth = 64;
constexpr double kDetailsButtonWidth = 96;
constexpr double kIndicatorSide = 10;
// Seconds a refused card takes to slide back to its resting place in shouldBeChosen.
constexpr double kRefuseDuration = 0.16;
constexpr double kPanelAnimationDuration = 0.3;
// Inset of the deck and of the review panel from the view's edges; the side controls sit a further
// 8 points in.
constexpr double kMargin = 8;
// The review panel's percentages (16 points) over their words (10 points).
constexpr double kStatisticLineHeight = 20;
constexpr double kStatisticCaptionHeight = 13;
constexpr double kStatisticCaptionFontSize = 10;

// A null title gives a button with no title, for the icon-only buttons that get an image
// afterwards.
std::shared_ptr<kit::Button> makeButton(const char* identifier, const char* title) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  if (title) {
    button->setTitle(title, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  }
  return button;
}

// A round dot: the corner radius of half the 10-point side makes it a circle. It takes no touches
// and starts invisible; refreshStatistics and showReviewStatistics set its alpha to mark the
// choice.
std::shared_ptr<kit::Button> makeIndicator(const char* identifier, const kit::Color& color) {
  auto button = makeButton(identifier, nullptr);
  button->setBackgroundColor(color);
  button->layer().cornerRadius = kIndicatorSide / 2;
  button->setUserInteractionEnabled(false);
  button->setAlpha(0);
  return button;
}

// White 16-point label. A null identifier leaves the accessibility identifier unset, as for the
// two stats labels.
std::shared_ptr<kit::Label> makeLabel(const char* identifier) {
  auto label = std::make_shared<kit::Label>();
  if (identifier)
    label->accessibilityIdentifier = identifier;
  label->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 16));
  label->setTextColor(kit::Color::white());
  return label;
}

// Parsed from hex on the first call only and kept in a function-local static after that.
const kit::Color& greenHighlightColor() {
  static const kit::Color color =
      kelbrin::HexColor::fromHex(DazzoableView::kGreenHighlightColorHex);
  return color;
}

}  // namespace

// Items are set before setupViews because setupViews ends in buildSwipeStack, which reads
// clothItems. make_shared also matters: setupViews calls shared_from_this, which needs an owning
// shared pointer.
std::shared_ptr<DazzoableView> DazzoableView::fromNib(
    std::vector<std::shared_ptr<ClothItem>> items,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> collectionItems,
    const kit::Rect& frame) {
  auto deck = std::make_shared<DazzoableView>(frame);
  deck->clothItems = std::move(items);
  deck->storedCollectionClothItems = std::move(collectionItems);
  deck->setupViews();
  return deck;
}

// Creates the subviews only. Targets and delegates need shared_from_this, which cannot be used
// inside a constructor, so setupViews attaches them later.
DazzoableView::DazzoableView(const kit::Rect& frame) : kit::View(frame) {
  setBackgroundColor(kit::Color::white());
  collectionContainer_ = std::make_shared<kit::View>();
  addSubview(collectionContainer_);
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  collectionView_ = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
  collectionView_->accessibilityIdentifier = kCollectionViewIdentifier;
  collectionView_->setBackgroundColor(kit::Color::white(0.96));
  collectionContainer_->addSubview(collectionView_);

  swipeContainer_ = std::make_shared<kit::View>();
  swipeContainer_->accessibilityIdentifier = kSwipeContainerIdentifier;
  swipeContainer_->setBackgroundColor(kit::Color::white());
  addSubview(swipeContainer_);
  swipeViewStackContainer_ = std::make_shared<kit::View>();
  swipeContainer_->addSubview(swipeViewStackContainer_);

  passButton_ = makeButton(kPassButtonIdentifier, nullptr);
  passButton_->setImage(ClothItemView::crossImage(kPassCrossSide), kit::ControlState::normal);
  passIconButton_ = makeButton(kPassIconButtonIdentifier, kPassText);
  detailsButton_ = makeButton(kDetailsButtonIdentifier, "DETAILS");
  dazzoIconButton_ = makeButton(kDazzoIconButtonIdentifier, kLikeText);
  dazzoButton_ = makeButton(kDazzoButtonIdentifier, nullptr);
  dazzoButton_->setImage(ClothItemView::heartImage(), kit::ControlState::normal);
  const kit::Color indicator = kelbrin::HexColor::fromHex(kIndicatorColorHex);
  passIndicatorButton_ = makeIndicator(kPassIndicatorIdentifier, indicator);
  dazzoIndicatorButton_ = makeIndicator(kDazzoIndicatorIdentifier, indicator);
  passStatsLabel_ = makeLabel(nullptr);
  dazzoStatsLabel_ = makeLabel(nullptr);
  // Added in this order, so each later view draws above the earlier ones where they overlap, such
  // as the indicator over its icon button.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           passButton_, passIconButton_, detailsButton_, dazzoIconButton_, dazzoButton_,
           passIndicatorButton_, dazzoIndicatorButton_, passStatsLabel_, dazzoStatsLabel_})
    swipeContainer_->addSubview(view);

  reviewStatusContainer_ = std::make_shared<kit::View>();
  reviewStatusContainer_->accessibilityIdentifier = kReviewPanelIdentifier;
  swipeContainer_->addSubview(reviewStatusContainer_);
  passStatisticLabel_ = makeLabel(kPassStatisticLabelIdentifier);
  passStatisticLabel_->setTextAlignment(kit::TextAlignment::right);
  dazzoStatisticLabel_ = makeLabel(kDazzoStatisticLabelIdentifier);
  passStatisticCaption_ = makeLabel(kPassStatisticCaptionIdentifier);
  passStatisticCaption_->setText(kPassText);
  passStatisticCaption_->setTextAlignment(kit::TextAlignment::right);
  dazzoStatisticCaption_ = makeLabel(kDazzoStatisticCaptionIdentifier);
  dazzoStatisticCaption_->setText(kLikeText);
  for (const auto& caption : {passStatisticCaption_, dazzoStatisticCaption_})
    caption->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", kStatisticCaptionFontSize));
  passStatisticIndicator_ = makeIndicator(kPassStatisticIndicatorIdentifier, kit::Color::white());
  dazzoStatisticIndicator_ = makeIndicator(kDazzoStatisticIndicatorIdentifier, kit::Color::white());
  reviewImageView_ = std::make_shared<kit::ImageView>();
  reviewImageView_->accessibilityIdentifier = kReviewImageIdentifier;
  reviewImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  reviewImageView_->setClipsToBounds(true);
  // The percentages, captions and dots sit on either side of the item picture inside the
  // accent-coloured panel.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           passStatisticLabel_, passStatisticCaption_, passStatisticIndicator_, reviewImageView_,
           dazzoStatisticLabel_, dazzoStatisticCaption_, dazzoStatisticIndicator_})
    reviewStatusContainer_->addSubview(view);
}

DazzoableView::~DazzoableView() = default;

void DazzoableView::setupViews() {
  const auto self = std::static_pointer_cast<DazzoableView>(shared_from_this());
  dazzoIconButton_->setTitleColor(accentColor, kit::ControlState::normal);
  passIconButton_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  passButton_->setTintColor(kit::Color::darkGray());
  detailsButton_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  dazzoButton_->setTintColor(accentColor);
  reviewStatusContainer_->setBackgroundColor(accentColor);
  // The panel's resting offset from the bottom. layoutSubviews places the panel from it, and
  // showReviewStatistics puts it back to this value.
  reviewStatusContainerBottom_ = kReviewPanelBottom;
  reviewStatusContainer_->setAlpha(0);
  collectionView_->setDataSource(self);
  collectionView_->setDelegate(self);
  collectionView_->registerCell<ClothItemCollectionCell>(ClothItemCollectionCell::kReuseIdentifier);
  // The deck is in front at first, the same as applyViewStyle gives for any style other than
  // collectionView.
  bringSubviewToFront(*swipeContainer_);

  passButton_->addTarget(self, &DazzoableView::passButtonTapped, kit::ControlEvent::touchUpInside);
  passIconButton_->addTarget(self, &DazzoableView::passButtonTapped,
                             kit::ControlEvent::touchUpInside);
  dazzoButton_->addTarget(self, &DazzoableView::dazzoButtonTapped,
                          kit::ControlEvent::touchUpInside);
  dazzoIconButton_->addTarget(self, &DazzoableView::dazzoButtonTapped,
                              kit::ControlEvent::touchUpInside);
  detailsButton_->addTarget(self, &DazzoableView::detailsButtonTapped,
                            kit::ControlEvent::touchUpInside);
  auto panelTap = std::make_shared<kit::TapGestureRecognizer>();
  panelTap->addTarget(self, &DazzoableView::reviewStatisticContainerTapped);
  reviewStatusContainer_->addGestureRecognizer(panelTap);
  reviewStatusContainer_->setUserInteractionEnabled(true);
  auto twoFingers = std::make_shared<kit::TapGestureRecognizer>();
  // A two-finger tap switches the card pictures between fill and fit.
  twoFingers->numberOfTouchesRequired = 2;
  twoFingers->addTarget(self, &DazzoableView::swipeStackTwoFingersTapped);
  swipeViewStackContainer_->addGestureRecognizer(twoFingers);
  // Layout comes first so that the frames exist before buildSwipeStack, which sizes the deck from
  // this view's height.
  layoutSubviews();
  buildSwipeStack();
}

// Every frame is worked out from bounds, so a change in size moves everything. passButtonWidth_
// and dazzoButtonWidth_ (20 or 0, set by refreshStatistics) shift the word buttons. With width 20
// the PASS word starts at 16 + 20 + 4 = 40. With width 0 it starts at 16 + 10 + 4 = 30, leaving
// room only for the indicator dot. The right side mirrors this from width − 16.
void DazzoableView::layoutSubviews() {
  const kit::Rect b = bounds();
  collectionContainer_->setFrame(b);
  collectionView_->setFrame(collectionContainer_->bounds());
  swipeContainer_->setFrame(b);
  swipeViewStackContainer_->setFrame(kit::Rect(kMargin, kMargin,
                                               std::max(0.0, b.width() - 2 * kMargin),
                                               std::max(0.0, b.height() - kButtonAreaHeight)));
  // The top of the control row: 20 points below the top of the button area.
  const double row = b.height() - kButtonAreaHeight + kMargin + 12;
  const double mid = row + kSideButtonHeight / 2;
  passButton_->setFrame(kit::Rect(kMargin + 8, row, passButtonWidth_, kSideButtonHeight));
  passIndicatorButton_->setFrame(
      kit::Rect(kMargin + 8, mid - kIndicatorSide / 2, kIndicatorSide, kIndicatorSide));
  passIconButton_->setFrame(kit::Rect(kMargin + 8 + std::max(passButtonWidth_, kIndicatorSide) + 4,
                                      row, kIconButtonWidth, kSideButtonHeight));
  passStatsLabel_->setFrame(passIconButton_->frame());
  detailsButton_->setFrame(kit::Rect((b.width() - kDetailsButtonWidth) / 2, row,
                                     kDetailsButtonWidth, kSideButtonHeight));
  const double right = b.width() - kMargin - 8;
  dazzoButton_->setFrame(
      kit::Rect(right - dazzoButtonWidth_, row, dazzoButtonWidth_, kSideButtonHeight));
  dazzoIndicatorButton_->setFrame(
      kit::Rect(right - kIndicatorSide, mid - kIndicatorSide / 2, kIndicatorSide, kIndicatorSide));
  dazzoIconButton_->setFrame(
      kit::Rect(right - std::max(dazzoButtonWidth_, kIndicatorSide) - 4 - kIconButtonWidth, row,
                kIconButtonWidth, kSideButtonHeight));
  dazzoStatsLabel_->setFrame(dazzoIconButton_->frame());

  const double panelWidth = b.width() - 2 * kMargin;
  // The panel's bottom edge is height + reviewStatusContainerBottom_, so changing that offset and
  // laying out again slides the panel up or down.
  reviewStatusContainer_->setFrame(
      kit::Rect(kMargin, b.height() + reviewStatusContainerBottom_ - kReviewPanelHeight, panelWidth,
                kReviewPanelHeight));
  const double side = kReviewPanelHeight - 8;
  reviewImageView_->setFrame(kit::Rect((panelWidth - side) / 2, 4, side, side));
  // Each percentage over its word, the two lines centred in the panel's height.
  const double column = std::max(0.0, (panelWidth - side) / 2 - 24);
  const double percentTop =
      (kReviewPanelHeight - kStatisticLineHeight - kStatisticCaptionHeight) / 2;
  const double captionTop = percentTop + kStatisticLineHeight;
  passStatisticLabel_->setFrame(kit::Rect(0, percentTop, column, kStatisticLineHeight));
  passStatisticCaption_->setFrame(kit::Rect(0, captionTop, column, kStatisticCaptionHeight));
  // The pass dot sits 18 points left of the picture's left edge; the like dot sits 8 points right
  // of its right edge, and the like text starts 24 points right of it.
  passStatisticIndicator_->setFrame(kit::Rect((panelWidth - side) / 2 - 18,
                                              (kReviewPanelHeight - kIndicatorSide) / 2,
                                              kIndicatorSide, kIndicatorSide));
  dazzoStatisticIndicator_->setFrame(kit::Rect((panelWidth + side) / 2 + 8,
                                               (kReviewPanelHeight - kIndicatorSide) / 2,
                                               kIndicatorSide, kIndicatorSide));
  dazzoStatisticLabel_->setFrame(
      kit::Rect((panelWidth + side) / 2 + 24, percentTop, column, kStatisticLineHeight));
  dazzoStatisticCaption_->setFrame(
      kit::Rect((panelWidth + side) / 2 + 24, captionTop, column, kStatisticCaptionHeight));
}

// Rounds the pass share and gives like whatever is left, so the two always add up to 100. For
// example, pass 1 and like 2 gives 33% and 67%; pass 3 and like 1 gives 75% and 25%. With no votes
// at all both read "0% ". The trailing space is part of the text.
std::string DazzoableView::percentText(std::int64_t passCount, std::int64_t dazzoCount, bool pass) {
  const std::int64_t total = passCount + dazzoCount;
  if (total < 1)
    return "0% ";
  const auto passPercent = static_cast<long>(
      std::lround(static_cast<double>(passCount) / static_cast<double>(total) * 100.0));
  return std::to_string(pass ? passPercent : 100 - passPercent) + "% ";
}

// Two columns with three gaps: left, middle and right. For example, a width of 375 with a spacing
// of 10 gives (375 − 30) / 2 = 172.5. The height is the picture ratio of that, plus n title lines
// and 8 points when n is at least 1.
kit::Size DazzoableView::gridCellSize(double width, int titleLines) {
  const double cell = (width - 3 * kGridSpacing) / 2;
  double height = cell * ClothItemCollectionCell::kPictureHeightRatio;
  if (titleLines >= 1)
    height += titleLines * kTitleLineHeight + 8;
  return {cell, height};
}

// Maps deck position k to an item. With two items: infinite wraps, so k = 3 gives items[1], and no
// items gives null. Finite gives null from k = 2 on. noMoreItemCard gives an EmptyClothItem at k =
// 2 and a NullClothItem for every k after that.
std::shared_ptr<ClothItem> DazzoableView::slotItem(
    const std::vector<std::shared_ptr<ClothItem>>& items,
    DazzoableStyle style,
    std::size_t k) {
  const std::size_t n = items.size();
  switch (style) {
    case DazzoableStyle::infinite:
      return n == 0 ? nullptr : items[k % n];
    case DazzoableStyle::finite:
      return k < n ? items[k] : nullptr;
    case DazzoableStyle::noMoreItemCard:
      if (k < n)
        return items[k];
      if (k == n)
        return std::make_shared<EmptyClothItem>();
      return std::make_shared<NullClothItem>();
  }
  return nullptr;
}

// Covers the five tappable controls only; the indicator dots keep their own alpha.
void DazzoableView::setSwipeButtonsAlpha(double alpha) {
  for (const auto& button :
       {dazzoButton_, dazzoIconButton_, detailsButton_, passButton_, passIconButton_})
    button->setAlpha(alpha);
}

// Builds the deck once. If a deck already exists or there are no items, only the button alphas are
// set: hidden when empty, shown otherwise.
void DazzoableView::buildSwipeStack() {
  if (clothSwipeItemStack_ || clothItems.empty()) {
    setSwipeButtonsAlpha(clothItems.empty() ? 0 : 1);
    passStatsLabel_->setAlpha(0);
    dazzoStatsLabel_->setAlpha(0);
    return;
  }
  const kit::Point origin = swipeViewStackContainer_->bounds().origin;
  // Full screen side less 8 points on each side, and the view's height above the button area.
  const kit::Rect frame(origin.x, origin.y, UIUtil::screenSide() - 16,
                        std::max(0.0, this->frame().height() - kButtonAreaHeight));
  kit::SwipeCardOptions options;
  options.passText = kPassText;
  // The card's own pass colour is the system red.
  options.likeText = kLikeText;
  options.likeColor = greenHighlightColor();
  const auto self = std::static_pointer_cast<DazzoableView>(shared_from_this());
  options.delegate = std::static_pointer_cast<kit::SwipeCardDelegate>(self);
  // The deck restarts at the first item; its three cards take positions 0 to 2 through slotItem.
  topItemIndex_ = 0;
  std::vector<std::shared_ptr<ClothItem>> first;
  for (std::size_t k = 0; k < 3; ++k)
    first.push_back(slotItem(clothItems, dazzoableStyle, k));
  clothSwipeItemStack_ = ClothSwipeItemStackView::make(
      frame, first, std::static_pointer_cast<SwipeItemStackViewDelegate>(self), options);
  // Passed on, so the deck can report its end to the same delegate as this view.
  clothSwipeItemStack_->setNoMoreItemDelegate(delegate_);
  swipeViewStackContainer_->addSubview(clothSwipeItemStack_);
  refreshStatistics();
  setSwipeButtonsAlpha(1);
  passStatsLabel_->setAlpha(0);
  dazzoStatsLabel_->setAlpha(0);
}

// Both containers stay in place; only the one brought in front is seen and touched.
void DazzoableView::applyViewStyle() {
  if (viewStyle == ViewStyle::collectionView)
    bringSubviewToFront(*collectionContainer_);
  else
    bringSubviewToFront(*swipeContainer_);
}

// Null when atEnd() holds or the index is negative. Otherwise topItemIndex_ indexes clothItems
// directly.
std::shared_ptr<ClothItem> DazzoableView::frontItem() const {
  return atEnd() || topItemIndex_ < 0 ? nullptr
                                      : clothItems[static_cast<std::size_t>(topItemIndex_)];
}

// Compares by address with the deck's top card; with no deck, the front is null and no card
// matches.
bool DazzoableView::isFrontCard(const kit::SwipeCardView& card) const {
  const auto front = clothSwipeItemStack_ ? clothSwipeItemStack_->topSwipeView() : nullptr;
  return front.get() == &card;
}

bool DazzoableView::shouldBeChosen(kit::SwipeCardView& card, kit::SwipeCardDirection) {
  // Only the front card stands for the item under review; a card behind it never goes.
  if (!isFrontCard(card))
    return false;
  // Three cases refuse the swipe: no signed-in user, a view that is not dazzoable, or the end card
  // reached in noMoreItemCard mode.
  const bool signedOut = !currentUser;
  if (signedOut || !isDazzoable || (dazzoableStyle == DazzoableStyle::noMoreItemCard && atEnd())) {
    const kit::Point front =
        clothSwipeItemStack_ ? clothSwipeItemStack_->placeholderFrames()[0].origin : kit::Point{};
    // Held weakly, so a card removed during the slide back is not kept alive by the animation.
    std::weak_ptr<kit::View> weakCard =
        std::static_pointer_cast<kit::View>(card.shared_from_this());
    kit::View::animate(kRefuseDuration, [weakCard, front] {
      auto c = weakCard.lock();
      if (!c)
        return;
      c->setTransform(kit::AffineTransform::identity());
      c->setFrame(kit::Rect(front, c->frame().size));
    });
    card.likeOverlay()->setAlpha(0);
    card.passOverlay()->setAlpha(0);
    // Turned back on here because swipeFrontCard turned it off before a button-driven swipe.
    swipeContainer_->setUserInteractionEnabled(true);
    if (signedOut) {
      if (auto host = delegateController_.lock())
        kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, host.get());
    }
    return false;
  }
  // Stores the folio picture now on the card in the item before the card leaves, so the review
  // panel, which reads item->image, shows that picture.
  if (auto folio = std::dynamic_pointer_cast<FolioItem>(frontItem())) {
    if (auto swipeCard = dynamic_cast<ClothItemSwipeView*>(&card); swipeCard) {
      if (auto picture = swipeCard->currentFolioImage())
        folio->image = picture;
    }
  }
  return true;
}

void DazzoableView::wasChosen(kit::SwipeCardView& card, kit::SwipeCardDirection direction) {
  // Turned back on for every chosen card, including those ignored just below.
  swipeContainer_->setUserInteractionEnabled(true);
  if (!clothSwipeItemStack_ || !isFrontCard(card))
    return;
  // The leaving card is refilled with the item three places ahead. From index 0 it takes slot 3,
  // keeping three cards in the deck.
  clothSwipeItemStack_->recycleTopCard(
      slotItem(clothItems, dazzoableStyle, static_cast<std::size_t>(topItemIndex_) + 3));
  // At the end, the item is not reviewed and the index does not move.
  if (atEnd())
    return;
  const auto item = frontItem();
  if (item->reviewStatus != ReviewStatus::undetermined) {
    // An item already reviewed is not sent again. The panel is shown with no new counts and
    // reviewedItem_ is cleared, so a tap on the panel opens nothing.
    showReviewStatistics(nullptr);
  } else {
    const ReviewStatus status =
        direction == kit::SwipeCardDirection::left ? ReviewStatus::pass : ReviewStatus::dazzo;
    const auto folio = std::dynamic_pointer_cast<FolioItem>(item);
    // An item whose review is still on its way (a deck that came round to it again, or another
    // deck showing it) is not reviewed a second time.
    if (auto mark = InFlight::begin((folio ? "review-folio:" : "review-item:") + item->id)) {
      auto onScreen =
          replies_.wrap([this, item, status](const std::string&, bool success,
                                             std::int64_t dazzoCount, std::int64_t passCount) {
            didReview(item, status, success, dazzoCount, passCount);
          });
      // The mark is ended in this outer reply, outside replies_.wrap and before the wrapped part
      // is called, so the item's key is freed as soon as the service answers.
      auto reply = [mark, onScreen](const std::string& message, bool success,
                                    std::int64_t dazzoCount, std::int64_t passCount) {
        mark->end();
        onScreen(message, success, dazzoCount, passCount);
      };
      if (folio)
        FolioItemService::review(folio, status, reply);
      else
        ClothItemService::review(item, status, isFeatured, reply);
    }
  }
  const int n = static_cast<int>(clothItems.size());
  // Infinite mode wraps: with 5 items, index 4 becomes 0. The other styles count past the last
  // item, which is how the end is reached.
  topItemIndex_ =
      dazzoableStyle == DazzoableStyle::infinite ? (topItemIndex_ + 1) % n : topItemIndex_ + 1;
  // Asks for more once the index is within kLoadMoreDistance of the item count. With 10 items and
  // a distance of 3, that happens from index 7 on.
  if (std::abs(topItemIndex_ - n) <= kLoadMoreDistance) {
    if (auto d = delegate())
      d->dazzoableViewNeedsMoreItems(*this);
  }
  refreshStatistics();
}

void DazzoableView::didReview(const std::shared_ptr<ClothItem>& item,
                              ReviewStatus status,
                              bool success,
                              std::int64_t dazzoCount,
                              std::int64_t passCount) {
  // A review the service did not take leaves the item unreviewed, so that the deck offers it
  // again, and shows no counts it never had.
  if (!success) {
    kelbrin::Log::log("review failed, item stays unreviewed: " + item->id,
                      kelbrin::Log::Level::warning, "wasChosen(_:)");
    return;
  }
  // On success the count fields are overwritten with what the service returned, and the panel
  // shows them.
  item->reviewStatus = status;
  item->passCount = passCount;
  item->dazzoCount = dazzoCount;
  showReviewStatistics(item);
}

// Sets the side controls for the current front item. With no front item, which means the end, all
// controls and dots are hidden. reload reads the hidden details button to tell that the end was
// shown.
void DazzoableView::refreshStatistics() {
  const auto item = frontItem();
  const auto front = clothSwipeItemStack_ ? clothSwipeItemStack_->topSwipeView() : nullptr;
  if (item) {
    const bool reviewed = item->reviewStatus != ReviewStatus::undetermined;
    // A reviewed item gets zero-width icon buttons, so its dot takes their place; an unreviewed
    // one shows 20-point icons.
    passButtonWidth_ = dazzoButtonWidth_ = reviewed ? 0 : 20;
    if (front) {
      front->likeOverlay()->setAlpha(0);
      front->passOverlay()->setAlpha(0);
    }
    passStatsLabel_->setText("");
    dazzoStatsLabel_->setText("");
    const bool passed = item->reviewStatus == ReviewStatus::pass;
    // At most one dot is lit, on the side that was chosen.
    passIndicatorButton_->setAlpha(reviewed && passed ? 1 : 0);
    dazzoIndicatorButton_->setAlpha(reviewed && !passed ? 1 : 0);
    for (const auto& button :
         {detailsButton_, dazzoButton_, passButton_, dazzoIconButton_, passIconButton_})
      button->setHidden(false);
    // Layout runs again so that the new button widths take effect in layoutSubviews.
    setNeedsLayout();
    return;
  }
  for (const auto& button : {detailsButton_, dazzoButton_, passButton_, dazzoIconButton_,
                             passIconButton_, dazzoIndicatorButton_, passIndicatorButton_})
    button->setHidden(true);
}

// reviewedItem_ is what a tap on the panel opens; a null item leaves nothing to open.
void DazzoableView::showReviewStatistics(const std::shared_ptr<ClothItem>& item) {
  reviewedItem_ = item;
  reviewStatusContainer_->setAlpha(1);
  if (item) {
    // Both percentages come from the same counts, so they add up to 100 (see percentText).
    passStatisticLabel_->setText(percentText(item->passCount, item->dazzoCount, true));
    dazzoStatisticLabel_->setText(percentText(item->passCount, item->dazzoCount, false));
    const bool passed = item->reviewStatus == ReviewStatus::pass;
    passStatisticIndicator_->setAlpha(passed ? 1 : 0);
    dazzoStatisticIndicator_->setAlpha(passed ? 0 : 1);
    reviewImageView_->setImage(item->image);
    return;
  }
  // With no item, the panel's offset is put back to its resting value and laid out again in an
  // animation, if it had moved.
  if (reviewStatusContainerBottom_ != kReviewPanelBottom) {
    reviewStatusContainerBottom_ = kReviewPanelBottom;
    kit::View::animate(kPanelAnimationDuration, 0, kit::AnimationOptions::curveEaseIn,
                       [weak = std::weak_ptr<kit::Object>(weak_from_this())] {
                         if (auto self = std::static_pointer_cast<kit::View>(weak.lock()))
                           self->layoutIfNeeded();
                       });
  }
}

// Turns off touches until the deck reports the swipe through shouldBeChosen or wasChosen. If the
// card refuses to swipe, touches come back at once. action only names the caller in the log.
void DazzoableView::swipeFrontCard(kit::SwipeCardDirection direction, const char* action) {
  const auto front = clothSwipeItemStack_ ? clothSwipeItemStack_->topSwipeView() : nullptr;
  if (atEnd() || !front) {
    kelbrin::Log::log("no more item...", kelbrin::Log::Level::trace, action);
    return;
  }
  swipeContainer_->setUserInteractionEnabled(false);
  if (!front->swipe(direction))
    swipeContainer_->setUserInteractionEnabled(true);
}

void DazzoableView::dazzoButtonTapped(kit::Button&) {
  swipeFrontCard(kit::SwipeCardDirection::right, "dazzoButtonTapped(_:)");
}

void DazzoableView::passButtonTapped(kit::Button&) {
  swipeFrontCard(kit::SwipeCardDirection::left, "passButtonTapped(_:)");
}

// Folio items open the folio detail screen; all other items open the item screen. Nothing happens
// without a live host controller or when the matching Screens hook is unset.
void DazzoableView::open(const std::shared_ptr<ClothItem>& item) {
  const auto host = delegateController_.lock();
  if (!item || !host)
    return;
  auto& seams = Screens::shared();
  if (auto folio = std::dynamic_pointer_cast<FolioItem>(item)) {
    if (seams.showFolioDetail)
      seams.showFolioDetail(folio, host);
  } else if (Screens::shared().showClothItem) {
    Screens::shared().showClothItem(item, host);
  }
}

void DazzoableView::detailsButtonTapped(kit::Button&) {
  open(frontItem());
}

void DazzoableView::swipeItemStackViewDidTapTopCard(kit::View& stack,
                                                    kit::TapGestureRecognizer& recognizer) {
  // Opens the item only for this view's own deck and only when the tap has ended.
  if (recognizer.state() == kit::GestureRecognizer::State::ended &&
      &stack == clothSwipeItemStack_.get())
    open(frontItem());
}

void DazzoableView::reviewStatisticContainerTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() == kit::GestureRecognizer::State::ended && reviewedItem_)
    open(reviewedItem_);
}

void DazzoableView::swipeItemStackViewDidMove(kit::View&, kit::SwipeCardView& card) {
  // Lays out the card's contents again on each move, for cloth item cards only.
  if (auto swipeCard = dynamic_cast<ClothItemSwipeView*>(&card))
    swipeCard->layoutContent();
}

void DazzoableView::swipeStackTwoFingersTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !clothSwipeItemStack_)
    return;
  const auto front = clothSwipeItemStack_->topSwipeView();
  // The new mode is the opposite of the front card's. With no front card, or none with a picture
  // view, it becomes fill.
  const bool wasFill =
      front && front->clothItemView() &&
      front->clothItemView()->imageView()->contentMode() == kit::ContentMode::scaleAspectFill;
  const auto mode = wasFill ? kit::ContentMode::scaleAspectFit : kit::ContentMode::scaleAspectFill;
  // Every card in the deck gets the same mode, so the cards behind match the front one.
  for (const auto& card : clothSwipeItemStack_->swipeViewStacks()) {
    if (card->clothItemView())
      card->clothItemView()->imageView()->setContentMode(mode);
  }
}

// Refills the three cards from position start. With no deck yet it builds one. With no items it
// removes the deck and hides the controls.
void DazzoableView::reload(int start) {
  if (!clothSwipeItemStack_) {
    buildSwipeStack();
    return;
  }
  if (clothItems.empty()) {
    clothSwipeItemStack_->removeFromSuperview();
    setSwipeButtonsAlpha(0);
    passStatsLabel_->setAlpha(0);
    dazzoStatsLabel_->setAlpha(0);
    clothSwipeItemStack_.reset();
    return;
  }
  const int n = static_cast<int>(clothItems.size());
  // A start outside 0 to n − 1 begins again at the first item and resets topItemIndex_; otherwise
  // the index is left as it was.
  const bool wrapped = start < 0 || start >= n;
  const int first = wrapped ? 0 : start;
  // Near the end the cards show the end card and blanks, never the first items again.
  for (int j = 0; j < 3; ++j) {
    if (auto card = clothSwipeItemStack_->cardAt(j))
      card->configure(slotItem(clothItems, dazzoableStyle, static_cast<std::size_t>(first + j)));
  }
  // The details button is hidden only by refreshStatistics with no front item, so this tells
  // whether the end was on screen.
  const bool endWasShown = detailsButton_->isHidden();
  if (wrapped)
    topItemIndex_ = 0;
  // New items behind the end card: the buttons come back for them.
  if (endWasShown && !atEnd())
    refreshStatistics();
}

int DazzoableView::numberOfItemsInSection(kit::CollectionView&, int) {
  return static_cast<int>(collectionClothItems().size());
}

std::shared_ptr<kit::CollectionViewCell> DazzoableView::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ClothItemCollectionCell>(
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
  if (!cell)
    return std::make_shared<kit::CollectionViewCell>();
  // The delegate is removed while the reused cell is configured and set again afterwards.
  if (cell->clothItemView())
    cell->clothItemView()->setDelegate({});
  const auto& items = collectionClothItems();
  const auto row = static_cast<std::size_t>(path.item());
  if (row < items.size())
    cell->configure(items[row]);
  if (cell->clothItemView()) {
    cell->clothItemView()->setDelegate(clothItemViewDelegate_);
    // The add-to-folio button is shown on every cell while editFolioNavEditor gives a value that
    // tests true.
    if (Screens::shared().editFolioNavEditor())
      cell->clothItemView()->addToFolioButton()->setAlpha(1);
  }
  // The tag records the cell's item index.
  cell->setTag(path.item());
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

void DazzoableView::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  // Taps count only while the grid is the style shown.
  if (viewStyle != ViewStyle::collectionView)
    return;
  const auto& items = collectionClothItems();
  const auto row = static_cast<std::size_t>(path.item());
  // An index past the list is ignored.
  if (row >= items.size())
    return;
  const auto item = items[row];
  kelbrin::Log::printLater([id = item->id]() -> std::string { return "selected item id: " + id; });
  open(item);
}

std::optional<kit::Size> DazzoableView::sizeForItemAt(kit::CollectionView& collectionView,
                                                      kit::CollectionViewLayout&,
                                                      const kit::IndexPath&) {
  // Every cell has the same size, from the grid's width and numberOfTitleLabel.
  return gridCellSize(collectionView.bounds().width(), numberOfTitleLabel);
}

std::optional<kit::EdgeInsets> DazzoableView::insetForSectionAt(kit::CollectionView&,
                                                                kit::CollectionViewLayout&,
                                                                int section) {
  kelbrin::Log::log("section: " + std::to_string(section), kelbrin::Log::Level::trace,
                    "collectionView(_:layout:insetForSectionAt:)");
  // The same spacing on all four sides; it matches the three gaps in gridCellSize.
  return kit::EdgeInsets{kGridSpacing, kGridSpacing, kGridSpacing, kGridSpacing};
}

void DazzoableView::scrollViewWillEndDragging(kit::ScrollView&,
                                              kit::Point velocity,
                                              kit::Point& target) {
  // target is passed by reference, so the delegate can change where the scroll comes to rest.
  if (auto d = delegate())
    d->dazzoableViewWillEndDragging(*this, velocity, target);
}

}  // namespace tavlin
