/*
 * Implements two collection cells: a vote card with an item's picture, three text lines and a
 * two-half vote strip, and a carousel cell that lists those cards sideways and ends with a
 * see-more tile. The nested Cards object serves the carousel's list and receives each card's
 * votes, passing them and selections on to the carousel's delegate. Cards also listen for
 * review-status notifications and redraw when the vote ID matches, so a vote made elsewhere shows
 * without reloading the list.
 */
#include "src/discovery/VoteItemSlideCollectionCell.hpp"

#include <algorithm>
#include <any>
#include <iostream>

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/ui/WebAddress.hpp"

namespace tavlin {

namespace {

// Used for both the content view and the list, so the insets and gaps between cards show one grey.
constexpr kit::Color kCarouselColor{0xF7 / 255.0, 0xF7 / 255.0, 0xF7 / 255.0, 1};
constexpr kit::Color kVoteItemSlideCollectionCellInk{0.13, 0.13, 0.15, 1};
constexpr double kCardSideInset = 8;
// Given as the layout's minimum line spacing; in this sideways flow it is the gap between
// neighbouring cards.
constexpr double kCardSpacing = 8;
constexpr double kVoteItemSlideCollectionCellTextInset = 8;
// Three lines of this height plus one inset make the 62-point text block under the picture.
constexpr double kVoteItemSlideCollectionCellLineHeight = 18;
// Indicator discs are this wide and get half of it as corner radius, so they are circles.
constexpr double kVoteItemSlideCollectionCellIndicatorSide = 22;
constexpr double kVoteItemSlideCollectionCellMarkSide = 14;

}  // namespace

// --- VoteItemCollectionCell ---

VoteItemCollectionCell::VoteItemCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  auto content = contentView();
  content->setBackgroundColor(kit::Color::white());
  content->setClipsToBounds(true);
  itemImageView_ = std::make_shared<kit::ImageView>();
  itemImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  itemImageView_->setClipsToBounds(true);
  content->addSubview(itemImageView_);
  // Makes one centred text line and adds it to the content view; the three calls below build
  // title, subtitle and price in that order.
  const auto line = [&](const char* font, double size, kit::Color color) {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::namedOrSystem(font, size));
    label->setTextColor(color);
    label->setTextAlignment(kit::TextAlignment::center);
    content->addSubview(label);
    return label;
  };
  titleLabel_ = line("AvenirNext-DemiBold", 13, kVoteItemSlideCollectionCellInk);
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  subtitleLabel_ = line("AvenirNext-Regular", 13, kVoteItemSlideCollectionCellInk);
  priceLabel_ = line("AvenirNext-Medium", 13, kit::Color::darkGray());

  voteContainer_ = std::make_shared<kit::View>();
  voteContainer_->accessibilityIdentifier = kVoteContainerIdentifier;
  voteContainer_->setBackgroundColor(kit::Color::white());
  content->addSubview(voteContainer_);
  // The chosen side's indicator is a disc behind that half's sign, which turns white on it.
  yesIndicatorButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  noIndicatorButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  for (const auto& indicator : {yesIndicatorButton_, noIndicatorButton_}) {
    indicator->setBackgroundColor(accentColor);
    indicator->layer().cornerRadius = kVoteItemSlideCollectionCellIndicatorSide / 2;
    // Indicators and signs take no touches, so a tap anywhere on the strip goes to the strip's own
    // tap recognizer.
    indicator->setUserInteractionEnabled(false);
    indicator->setAlpha(0);
    voteContainer_->addSubview(indicator);
  }
  // Each half's sign is a picture drawn in the half's colour, or in white on the chosen disc
  // (setMarksSelected).
  const auto half = [&](const char* identifier, std::shared_ptr<kit::Image> mark) {
    auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
    button->accessibilityIdentifier = identifier;
    button->setImage(std::move(mark), kit::ControlState::normal);
    button->setUserInteractionEnabled(false);
    voteContainer_->addSubview(button);
    return button;
  };
  // Static, so the two sign pictures are drawn once and shared by every card.
  static const auto heart = ClothItemView::heartImage(kVoteItemSlideCollectionCellMarkSide);
  static const auto cross = ClothItemView::crossImage(kVoteItemSlideCollectionCellMarkSide);
  yesMarkButton_ = half(kYesMarkIdentifier, heart);
  noMarkButton_ = half(kNoMarkIdentifier, cross);
  setMarksSelected(false, false);
  yesStatsLabel_ = std::make_shared<kit::Label>();
  noStatsLabel_ = std::make_shared<kit::Label>();
  for (const auto& stats : {yesStatsLabel_, noStatsLabel_}) {
    // The percentages get text in configure but are kept hidden there too.
    stats->setHidden(true);
    voteContainer_->addSubview(stats);
  }
  loadingContainer_ = std::make_shared<kit::View>();
  loadingIndicatorView_ = std::make_shared<kit::ActivityIndicatorView>();
  loadingContainer_->addSubview(loadingIndicatorView_);
  content->addSubview(loadingContainer_);
  // The loading cover starts stopped and transparent; layout stretches it over the whole card.
  loadingIndicatorView_->stopAnimating();
  loadingContainer_->setAlpha(0);

  voteContainer_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      [this](kit::GestureRecognizer& recognizer) { voteContainerTapped(recognizer); }));
  voteContainer_->setUserInteractionEnabled(true);
  reviewStatusObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus, nullptr,
      [this](const kit::Notification& notification) {
        didUpdateVoteItemReviewStatus(notification);
      });
}

VoteItemCollectionCell::~VoteItemCollectionCell() = default;

// Stores the item first so the tap and notification handlers see it; a null item still empties the
// picture, then returns, leaving the text and indicators as the last item set them.
void VoteItemCollectionCell::configure(const std::shared_ptr<VoteItem>& item) {
  voteItem_ = item;
  std::optional<std::string> picture;
  // Only the first detail picture is used, and only when it is a web address; otherwise the cache
  // gets nullopt.
  if (item && !item->detailImageURLs.empty() && isWebAddress(item->detailImageURLs.front()))
    picture = item->detailImageURLs.front();
  kit::ImageCache::shared().setImage(itemImageView_, picture);
  if (!item)
    return;
  titleLabel_->setText(kit::Text::uppercased(item->designerUsername.value_or("")));
  subtitleLabel_->setText(item->subtitle.value_or(""));
  priceLabel_->setText(item->priceText());
  // Undetermined clears both percentages and both discs; pass or dazzo fills both percentages and
  // lights only the disc of the chosen side.
  switch (item->reviewStatus) {
    case ReviewStatus::undetermined:
      yesStatsLabel_->setText("");
      noStatsLabel_->setText("");
      yesIndicatorButton_->setAlpha(0);
      noIndicatorButton_->setAlpha(0);
      break;
    case ReviewStatus::pass:
    case ReviewStatus::dazzo:
      yesStatsLabel_->setText(item->dazzoPercentText());
      noStatsLabel_->setText(item->passPercentText());
      yesIndicatorButton_->setAlpha(item->reviewStatus == ReviewStatus::dazzo ? 1 : 0);
      noIndicatorButton_->setAlpha(item->reviewStatus == ReviewStatus::pass ? 1 : 0);
      break;
  }
  // Signs follow the discs, so a dazzo item gives setMarksSelected(true, false): a white heart on
  // the lit disc and a dark grey cross.
  setMarksSelected(yesIndicatorButton_->alpha() > 0, noIndicatorButton_->alpha() > 0);
  // The chosen side shows by its indicator only.
  yesStatsLabel_->setHidden(true);
  noStatsLabel_->setHidden(true);
}

// The left half means dazzo and everything else pass: width 100 and x 40 gives 0.4, dazzo; x 50
// gives exactly 0.5, pass; a zero width also gives pass without dividing.
ReviewStatus VoteItemCollectionCell::statusForTap(double x, double width) {
  return width > 0 && x / width < 0.5 ? ReviewStatus::dazzo : ReviewStatus::pass;
}

void VoteItemCollectionCell::voteContainerTapped(kit::GestureRecognizer& recognizer) {
  // Acts only on finished taps and only once an item is set.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !voteItem_)
    return;
  // Measured in the strip's own coordinates, so x runs from its left edge wherever the card sits
  // in the list.
  const double x = recognizer.location(voteContainer_.get()).x;
  const auto status = statusForTap(x, voteContainer_->bounds().width());
  std::cout << (status == ReviewStatus::dazzo ? "first half is tapped" : "second half is tapped")
            << std::endl;
  // The delegate is the list's Cards object, held weakly; without it the vote goes nowhere.
  if (const auto listener = delegate.lock())
    listener->voteItemCollectionCellDidVote(*this, voteItem_, status);
}

void VoteItemCollectionCell::didUpdateVoteItemReviewStatus(const kit::Notification& notification) {
  const auto found = notification.userInfo.find(UserInfoKey::kVoteID);
  // The pointer form of any_cast gives null when the value is not a std::string, so a missing key
  // and a wrong type both end in the log line below.
  const std::string* voteID =
      found == notification.userInfo.end() ? nullptr : std::any_cast<std::string>(&found->second);
  if (!voteID) {
    kelbrin::Log::log("missing vote id", kelbrin::Log::Level::trace,
                      "didUpdateVoteItemReviewStatus(_:)");
    return;
  }
  // Re-runs configure on the same item object, so the card redraws from whatever status that
  // object now holds; other cards ignore the notification.
  if (voteItem_ && *voteID == voteItem_->voteID)
    configure(voteItem_);
}

void VoteItemCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const auto area = contentView()->bounds();
  // Text block, vote strip and picture share the height: a 300-high card gives the picture 300 -
  // 62 - kVoteAreaHeight, clamped at zero.
  const double textBlock =
      kVoteItemSlideCollectionCellLineHeight * 3 + kVoteItemSlideCollectionCellTextInset;
  const double imageHeight = std::max(0.0, area.height() - textBlock - kVoteAreaHeight);
  itemImageView_->setFrame({0, 0, area.width(), imageHeight});
  const double textWidth = std::max(0.0, area.width() - 2 * kVoteItemSlideCollectionCellTextInset);
  // The three lines start at imageHeight + 4, + 22 and + 40.
  titleLabel_->setFrame({kVoteItemSlideCollectionCellTextInset,
                         imageHeight + kVoteItemSlideCollectionCellTextInset / 2, textWidth,
                         kVoteItemSlideCollectionCellLineHeight});
  subtitleLabel_->setFrame({kVoteItemSlideCollectionCellTextInset,
                            imageHeight + kVoteItemSlideCollectionCellTextInset / 2 +
                                kVoteItemSlideCollectionCellLineHeight,
                            textWidth, kVoteItemSlideCollectionCellLineHeight});
  priceLabel_->setFrame({kVoteItemSlideCollectionCellTextInset,
                         imageHeight + kVoteItemSlideCollectionCellTextInset / 2 +
                             2 * kVoteItemSlideCollectionCellLineHeight,
                         textWidth, kVoteItemSlideCollectionCellLineHeight});
  voteContainer_->setFrame({0, area.height() - kVoteAreaHeight, area.width(), kVoteAreaHeight});
  // Each half takes half the width; in a 160-wide card the discs' x values are 40 - 11 = 29 and
  // 120 - 11 = 109.
  const double half = area.width() / 2;
  yesMarkButton_->setFrame({0, 0, half, kVoteAreaHeight});
  noMarkButton_->setFrame({half, 0, half, kVoteAreaHeight});
  // Each indicator is centred on its half's sign, which the button centres in the half.
  const double side = kVoteItemSlideCollectionCellIndicatorSide;
  const double indicatorY = (kVoteAreaHeight - side) / 2;
  yesIndicatorButton_->setFrame({half / 2 - side / 2, indicatorY, side, side});
  noIndicatorButton_->setFrame({half + half / 2 - side / 2, indicatorY, side, side});
  loadingContainer_->setFrame(area);
}

// Selected signs turn white to stand out on the accent disc; unselected, the yes sign takes the
// accent colour and the no sign dark grey.
void VoteItemCollectionCell::setMarksSelected(bool yes, bool no) {
  yesMarkButton_->setSelected(yes);
  noMarkButton_->setSelected(no);
  yesMarkButton_->setTintColor(yes ? kit::Color::white() : accentColor);
  noMarkButton_->setTintColor(no ? kit::Color::white() : kit::Color::darkGray());
}

// --- VoteItemSlideCollectionCell ---

// The carousel's data source and delegates, apart from the cell so that the list can hold it
// weakly from the start.
class VoteItemSlideCollectionCell::Cards : public kit::CollectionViewDataSource,
                                           public kit::CollectionViewDelegateFlowLayout,
                                           public VoteItemCollectionCellDelegate {
 public:
  // Reads the list, gender, position and delegate straight from its owner, which holds this object
  // through cards_.
  explicit Cards(VoteItemSlideCollectionCell& owner) : owner_(owner) {}

  int numberOfItemsInSection(kit::CollectionView&, int section) override {
    // One tile per item plus a trailing see-more tile in section 0: five items give six tiles, row
    // 5 being see-more; other sections are empty.
    return section == 0 ? static_cast<int>(owner_.voteItemList_.size()) + 1 : 0;
  }

  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override {
    const auto& list = owner_.voteItemList_;
    // Any row outside the list, normally the last, gets the see-more tile.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= list.size())
      return collection.dequeueReusableCell(SeeMoreCollectionCell::kReuseIdentifier, path);
    // The cast relies on this identifier having been registered for VoteItemCollectionCell in the
    // constructor.
    auto card = std::static_pointer_cast<VoteItemCollectionCell>(
        collection.dequeueReusableCell(VoteItemCollectionCell::kReuseIdentifier, path));
    card->configure(list[static_cast<std::size_t>(path.row)]);
    // Routes the card's votes to this object; self_ is set right after construction, before the
    // list can ask for cells.
    card->delegate = self_;
    card->layoutIfNeeded();
    return card;
  }

  std::optional<kit::Size> sizeForItemAt(kit::CollectionView&,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override {
    // Every tile, see-more included, is kCardWidth wide and as tall as the cell minus its top and
    // bottom padding.
    return kit::Size{kCardWidth, owner_.cardHeight()};
  }
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int) override {
    return kit::EdgeInsets{owner_.collectionViewTopPadding, kCardSideInset,
                           owner_.collectionViewBottomPadding, kCardSideInset};
  }
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override {
    return kCardSpacing;
  }
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override {
    return 0.0;
  }

  // A row inside the list selects that item; any other row is the see-more tile, reported with the
  // gender and position given to the last configure.
  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override {
    const auto listener = owner_.delegate.lock();
    if (!listener)
      return;
    const auto& list = owner_.voteItemList_;
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < list.size())
      listener->didSelectVoteItem(list[static_cast<std::size_t>(path.row)]);
    else
      listener->didTapSeeMore(owner_.gender_, owner_.position_);
  }

  void voteItemCollectionCellDidVote(VoteItemCollectionCell&,
                                     const std::shared_ptr<VoteItem>& item,
                                     ReviewStatus status) override {
    if (const auto listener = owner_.delegate.lock())
      listener->didVote(item, status);
  }

  // Weak pointer to this object, set by the owner and handed to each card as its delegate without
  // keeping this object alive.
  std::weak_ptr<Cards> self_;

 private:
  VoteItemSlideCollectionCell& owner_;
};

VoteItemSlideCollectionCell::VoteItemSlideCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(kCarouselColor);
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::horizontal;
  itemCollectionView_ = std::make_shared<kit::CollectionView>(kit::Rect{}, layout);
  itemCollectionView_->accessibilityIdentifier = kListIdentifier;
  itemCollectionView_->setBackgroundColor(kCarouselColor);
  itemCollectionView_->showsHorizontalScrollIndicator = false;
  itemCollectionView_->registerCell<VoteItemCollectionCell>(
      VoteItemCollectionCell::kReuseIdentifier);
  itemCollectionView_->registerCell<SeeMoreCollectionCell>(SeeMoreCollectionCell::kReuseIdentifier);
  cards_ = std::make_shared<Cards>(*this);
  // Must follow creation directly: self_ has to be set before the data source hands out any card.
  cards_->self_ = cards_;
  itemCollectionView_->setDataSource(cards_);
  itemCollectionView_->setDelegate(cards_);
  contentView()->addSubview(itemCollectionView_);
}

VoteItemSlideCollectionCell::~VoteItemSlideCollectionCell() = default;

double VoteItemSlideCollectionCell::cardHeight() const {
  // Clamped at zero, so paddings larger than kCellHeight give zero-high cards rather than negative
  // ones.
  return std::max(0.0, kCellHeight - (collectionViewTopPadding + collectionViewBottomPadding));
}

void VoteItemSlideCollectionCell::configure(std::vector<std::shared_ptr<VoteItem>> voteItems,
                                            std::string gender,
                                            int position) {
  // Two entries match when they are the same pointer, or both non-null with equal voteID and id.
  const auto sameVote = [](const std::shared_ptr<VoteItem>& a, const std::shared_ptr<VoteItem>& b) {
    return a == b || (a && b && a->voteID == b->voteID && a->id == b->id);
  };
  // Skips reloadData when the list matches entry by entry and gender and position are unchanged; a
  // status change on the same items reaches the cards by notification instead.
  if (voteItems.size() == voteItemList_.size() &&
      std::equal(voteItems.begin(), voteItems.end(), voteItemList_.begin(), sameVote) &&
      gender == gender_ && position == position_)
    return;
  voteItemList_ = std::move(voteItems);
  gender_ = std::move(gender);
  position_ = position;
  itemCollectionView_->reloadData();
}

void VoteItemSlideCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  itemCollectionView_->setFrame(contentView()->bounds());
}

}  // namespace tavlin
