/*
 * Draws one spotlight article as a card in a table cell. The constructor builds the views once: a
 * container carries the shadow, and inside it a rounded, clipping view holds the picture, four
 * list labels and a half-dark overlay with four detail labels of its own. configure chooses the
 * look by hiding or showing the overlay, picks the matching picture address, starts the picture
 * load through the shared image cache, and fills both label sets. layoutSubviews then places every
 * frame by hand from the content view's bounds, sizing the picture area from whichever look is
 * showing.
 */
#include "src/programme/SpotlightTableCell.hpp"

#include <algorithm>

#include "platform/foundation/Text.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/programme/ProgrammeStyle.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

// The card sits 12 points in from each side of the cell and 8 points in from its top and bottom.
constexpr double kCardInsetX = 12;
constexpr double kCardInsetY = 8;
constexpr double kPadding = 14;
// The list look's text block under the picture.
constexpr double kTextBlockHeight = 104;
// The detail look's overlay along the bottom of the picture.
constexpr double kOverlayHeight = 112;

// A missing text gives an empty line; any other text is shown upper-cased.
std::string upper(const std::optional<std::string>& text) {
  return text ? kit::Text::uppercased(*text) : std::string();
}

// A null id leaves the label without an accessibility identifier, as the overlay labels are.
std::shared_ptr<kit::Label> cardLabel(const kit::Font& font, kit::Color color, const char* id) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(font);
  label->setTextColor(color);
  if (id)
    label->accessibilityIdentifier = id;
  return label;
}

}  // namespace

SpotlightTableCell::SpotlightTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      containerView_(std::make_shared<kit::View>()),
      clippingView_(std::make_shared<kit::View>()),
      spotImageView_(std::make_shared<kit::ImageView>()),
      titleLabel_(cardLabel(programme::captionFont(), programme::kSecondaryText, kTitleIdentifier)),
      subtitleLabel_(
          cardLabel(programme::headlineFont(), kit::Color::black(), kSubtitleIdentifier)),
      byLabel_(cardLabel(programme::captionFont(), kit::Color::black(), kByIdentifier)),
      dateLabel_(cardLabel(programme::captionFont(), programme::kSecondaryText, kDateIdentifier)),
      detailView_(std::make_shared<kit::View>()),
      lblDetailTitle_(cardLabel(programme::headlineFont(), kit::Color::white(), nullptr)),
      lblDetailSubTitle_(cardLabel(programme::captionFont(), kit::Color::white(), nullptr)),
      lblDetailBy_(cardLabel(programme::captionFont(), kit::Color::white(), nullptr)),
      lblDetailDate_(cardLabel(programme::captionFont(), kit::Color::white(), nullptr)) {
  // Tapping the card draws no selection highlight.
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  setBackgroundColor(kit::Color::clear());
  contentView()->setBackgroundColor(kit::Color::clear());

  containerView_->setBackgroundColor(kit::Color::clear());
  // The shadow is set on the unclipped container, while the rounding and clipping are set on the
  // inner clipping view.
  kit::Layer& shadow = containerView_->layer();
  shadow.shadowOpacity = 1.0;
  shadow.shadowRadius = 2;
  shadow.shadowColor = kit::Color::lightGray();
  shadow.shadowOffset = {0, 3};
  clippingView_->layer().cornerRadius = kCornerRadius;
  clippingView_->setBackgroundColor(kit::Color::white());
  clippingView_->setClipsToBounds(true);

  spotImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  spotImageView_->setClipsToBounds(true);
  spotImageView_->setBackgroundColor(programme::kPictureBackdrop);
  spotImageView_->accessibilityIdentifier = kImageIdentifier;
  // A height constraint with no second item and a constant of 0; the image load's callback later
  // sets it to the loaded picture's height.
  spotImageVHeightConstr_ =
      kit::LayoutConstraint::make(spotImageView_, kit::LayoutAttribute::height, nullptr,
                                  kit::LayoutAttribute::notAnAttribute, 1, 0);
  subtitleLabel_->setNumberOfLines(2);
  dateLabel_->setTextAlignment(kit::TextAlignment::right);
  lblDetailTitle_->setNumberOfLines(2);
  lblDetailDate_->setTextAlignment(kit::TextAlignment::right);

  detailView_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.5));
  detailView_->accessibilityIdentifier = kDetailIdentifier;
  // The overlay is added after the picture and the list labels, so it draws over them whenever it
  // is shown.
  for (const auto& label : {lblDetailSubTitle_, lblDetailTitle_, lblDetailBy_, lblDetailDate_})
    detailView_->addSubview(label);

  clippingView_->addSubview(spotImageView_);
  for (const auto& label : {titleLabel_, subtitleLabel_, byLabel_, dateLabel_})
    clippingView_->addSubview(label);
  clippingView_->addSubview(detailView_);
  containerView_->addSubview(clippingView_);
  contentView()->addSubview(containerView_);
}

std::string SpotlightTableCell::byLine(const Spotlight& spotlight) {
  // For example, the author "night desk" gives "BY: NIGHT DESK"; an article with no author gives
  // "BY: TAVLIN".
  return "BY: " + (spotlight.authorName ? kit::Text::uppercased(*spotlight.authorName)
                                        : std::string(kDefaultAuthor));
}

void SpotlightTableCell::configure(const std::shared_ptr<Spotlight>& spotlight, bool hideDetail) {
  spotlights_ = spotlight;
  // A reused cell first drops its old picture and resets the height constant to 0, before the new
  // load starts.
  spotImageView_->setImage(nullptr);
  detailView_->setHidden(hideDetail);
  spotImageVHeightConstr_->setConstant(0);

  std::optional<std::string> address;
  if (spotlight) {
    // The list look uses imageURL and the detail look uses coverImageURL. Only an address that
    // WebLink accepts is passed on; otherwise the cache gets no address at all.
    const auto& picture = hideDetail ? spotlight->imageURL : spotlight->coverImageURL;
    if (picture && WebLink::openableURL(*picture))
      address = picture;
  }
  // The callback holds only a weak pointer, so the pending load does not keep the cell alive; a
  // cell that has gone by the time the picture arrives is skipped.
  std::weak_ptr<SpotlightTableCell> weak = sharedAs<SpotlightTableCell>();
  kit::ImageCache::shared().setImage(
      spotImageView_, address, nullptr,
      [weak](std::shared_ptr<kit::Image> image, auto, const std::string&) {
        auto cell = weak.lock();
        if (!cell || !image)
          return;
        cell->spotImageVHeightConstr_->setConstant(image->size().height);
        cell->setNeedsLayout();
      });

  // A null article blanks every label in both looks.
  const std::string by = spotlight ? byLine(*spotlight) : std::string();
  // The card leads with the subtitle over the title; the overlay names them as they are.
  titleLabel_->setText(spotlight ? upper(spotlight->subtitle) : "");
  subtitleLabel_->setText(spotlight ? upper(spotlight->title) : "");
  byLabel_->setText(by);
  dateLabel_->setText(spotlight ? upper(spotlight->spotlightDate) : "");
  lblDetailSubTitle_->setText(spotlight ? upper(spotlight->subtitle) : "");
  lblDetailTitle_->setText(spotlight ? upper(spotlight->title) : "");
  lblDetailBy_->setText(by);
  lblDetailDate_->setText(spotlight ? upper(spotlight->spotlightDate) : "");
  setNeedsLayout();
}

void SpotlightTableCell::redeemButtonTapped(kit::Button& sender) {
  // The delegate is weak; when it has gone, the tap does nothing.
  if (auto listener = delegate.lock())
    listener->spotlightTableCellDidTapRedeem(*this, sender);
}

void SpotlightTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // Card = bounds less the insets, never negative: 375 × 625 bounds give {12, 8, 351, 609}.
  const kit::Rect card{kCardInsetX, kCardInsetY, std::max(0.0, bounds.width() - 2 * kCardInsetX),
                       std::max(0.0, bounds.height() - 2 * kCardInsetY)};
  containerView_->setFrame(card);
  clippingView_->setFrame({0, 0, card.width(), card.height()});

  const bool detailLook = !detailView_->isHidden();
  // The list look keeps 104 points of the card for text, so a 609-point card has a 505-point
  // picture; the detail look's picture fills the whole card.
  const double pictureArea =
      detailLook ? card.height() : std::max(0.0, card.height() - kTextBlockHeight);
  // The picture fills the card's picture area in both looks, scaled to fill and cut at its edges,
  // whatever its own height (kept in the height constraint) is.
  spotImageView_->setFrame({0, 0, card.width(), pictureArea});

  const double textWidth = std::max(0.0, card.width() - 2 * kPadding);
  // The text block starts 10 points under the picture. The title is 18 points high, the subtitle
  // 52 points starting 18 points lower, and the by and date labels share one row 72 points down,
  // each half the text width.
  double y = pictureArea + 10;
  titleLabel_->setFrame({kPadding, y, textWidth, 18});
  subtitleLabel_->setFrame({kPadding, y + 18, textWidth, 52});
  byLabel_->setFrame({kPadding, y + 72, textWidth / 2, 18});
  dateLabel_->setFrame({kPadding + textWidth / 2, y + 72, textWidth / 2, 18});

  // The overlay covers the bottom 112 points of the card, or the whole card if the card is
  // shorter; a 609-point card puts its top at 497.
  const double overlayTop = std::max(0.0, card.height() - kOverlayHeight);
  detailView_->setFrame({0, overlayTop, card.width(), card.height() - overlayTop});
  // These offsets are measured inside the overlay and mirror the list look's rows: 10, 28 and 84
  // points down.
  lblDetailSubTitle_->setFrame({kPadding, 10, textWidth, 18});
  lblDetailTitle_->setFrame({kPadding, 28, textWidth, 52});
  lblDetailBy_->setFrame({kPadding, 84, textWidth / 2, 18});
  lblDetailDate_->setFrame({kPadding + textWidth / 2, 84, textWidth / 2, 18});
}

}  // namespace tavlin
