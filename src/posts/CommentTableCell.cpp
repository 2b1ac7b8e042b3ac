/*
 * Lays out one comment row by hand. The constructor builds and styles the avatar, name, age and
 * text views. config fills them from a comment and starts the avatar load. layoutSubviews and
 * sizeThatFits share the same constants, so the height the table asks for matches the frames
 * drawn. The row keeps the comment it shows; the avatar load checks it on completion, and the host
 * reads it back on selection.
 */
#include "src/posts/CommentTableCell.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/shell/AppUtil.hpp"

namespace tavlin {

namespace {

constexpr double kMargin = 12;
// Text starts to the right of the avatar: 12 + 36 + 10 = 58 points.
constexpr double kTextLeading = kMargin + CommentTableCell::kAvatarSize + 10;
constexpr double kTimestampWidth = 72;
constexpr double kNameHeight = 18;
constexpr double kCaptionTop = 30;
constexpr double kBottomMargin = 10;
// The avatar with 10 points above and below: 36 + 20 = 56, the shortest a row gets.
constexpr double kMinimumHeight = CommentTableCell::kAvatarSize + 2 * 10;

}  // namespace

CommentTableCell::CommentTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      profileImageButton_(std::make_shared<RoundedButton>()),
      usernameLabel_(std::make_shared<kit::Label>()),
      timestampLabel_(std::make_shared<TimeLabel>(
          [](double time) { return kit::Text::lowercased(AppUtil::relativeTimeText(time)); })),
      captionLabel_(std::make_shared<kit::Label>()) {
  // The identifiers let UI tests find each part of the row.
  profileImageButton_->accessibilityIdentifier = kAvatarIdentifier;
  usernameLabel_->accessibilityIdentifier = kUsernameIdentifier;
  timestampLabel_->accessibilityIdentifier = kTimestampIdentifier;
  captionLabel_->accessibilityIdentifier = kCaptionIdentifier;

  // Half the side turns the 36-point avatar into a circle.
  profileImageButton_->setCornerRadius(kAvatarSize / 2);
  profileImageButton_->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  usernameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 14));
  usernameLabel_->setTextColor(kit::Color::black());
  timestampLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 11));
  timestampLabel_->setTextColor(kit::Color::gray());
  timestampLabel_->setTextAlignment(kit::TextAlignment::right);
  captionLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 14));
  captionLabel_->setTextColor(kit::Color::darkGray());
  captionLabel_->setNumberOfLines(0);
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           profileImageButton_, usernameLabel_, timestampLabel_, captionLabel_})
    contentView()->addSubview(view);
  // The recognizer and the button belong to the row and go with it.
  auto nameTap = std::make_shared<kit::TapGestureRecognizer>();
  nameTap->addTarget([this](kit::GestureRecognizer& recognizer) {
    usernameLabelTapped(static_cast<kit::TapGestureRecognizer&>(recognizer));
  });
  usernameLabel_->setUserInteractionEnabled(true);
  usernameLabel_->addGestureRecognizer(nameTap);
  profileImageButton_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control& sender) {
    profileImageButtonTapped(static_cast<kit::Button&>(sender));
  });
  // Neither the name nor the avatar takes touches: a tap on them selects the row like any other.
  usernameLabel_->setUserInteractionEnabled(false);
  profileImageButton_->setUserInteractionEnabled(false);
}

void CommentTableCell::usernameLabelTapped(kit::TapGestureRecognizer& recognizer) {
  // Only a finished tap counts; earlier recognizer states are ignored.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  if (!label)
    return;
  // The name's text as wide as it draws, as tall as the label.
  const kit::Size text = label->sizeThatFits({10000, label->frame().size.height});
  // The hit area starts at the label's left edge. With a name drawn 60 wide in a 200-wide label, a
  // tap at x = 100 is ignored.
  const kit::Rect area{0, 0, text.width, label->frame().size.height};
  if (!area.contains(recognizer.location(label.get())))
    return;
  // The delegate is held weakly; once it is gone, the tap is dropped.
  if (auto owner = delegate.lock())
    owner->commentTableCellDidTapUsername(*this, recognizer);
}

void CommentTableCell::config(const std::shared_ptr<Comment>& comment) {
  // Kept so the avatar callback and the host's selection can tell which comment the row shows now.
  assocatedComment_ = comment;
  // A null comment or a missing field shows empty text, never the previous row's.
  usernameLabel_->setText(comment && comment->byUsername ? *comment->byUsername : std::string());
  timestampLabel_->setTime(comment ? comment->timestamp : std::nullopt);
  captionLabel_->setText(comment && comment->caption ? *comment->caption : std::string());

  // The placeholder goes in first, so a reused row never shows the previous writer's avatar while
  // the new one loads.
  const auto placeholder = kit::Image::named(kAvatarImageName);
  profileImageButton_->setImage(placeholder, kit::ControlState::normal);
  if (comment && comment->byUserProfileImage) {
    // Cancels a load still running for the comment shown before.
    kit::ImageCache::shared().setImage(profileImageButton_, kit::ControlState::normal, std::nullopt,
                                       comment->byUserProfileImage);
    // An image already held on the comment is used as it is, and no address is fetched.
    return;
  }
  const std::optional<std::string> address =
      comment ? comment->byUserProfileImageURL : std::nullopt;
  // The callback holds the row weakly, so a load that finishes later does not keep a dropped row
  // alive.
  std::weak_ptr<CommentTableCell> weak =
      std::static_pointer_cast<CommentTableCell>(shared_from_this());
  // An empty address counts as none, which leaves the placeholder.
  kit::ImageCache::shared().setImage(
      profileImageButton_, kit::ControlState::normal,
      address && !address->empty() ? address : std::nullopt, placeholder,
      [weak, address](std::shared_ptr<kit::Image>, std::optional<kit::ImageLoadError> error,
                      const std::string&) {
        auto self = weak.lock();
        // A superseded load means the row started another one, and that newer load decides the
        // avatar.
        if (!self || (error && error->kind == kit::ImageLoadError::Kind::superseded))
          return;
        const auto& shown = self->assocatedComment_;
        const std::optional<std::string> wanted =
            shown ? shown->byUserProfileImageURL : std::nullopt;
        // Compares the address captured when the load began with the address of the comment shown
        // now. If the row was reused for a writer with another address meanwhile, the loaded image
        // gives way to the placeholder.
        if (wanted != address) {
          kelbrin::Log::log("avatar loaded for another comment", kelbrin::Log::Level::trace,
                            "config(with:)");
          self->profileImageButton_->setImage(kit::Image::named(kAvatarImageName),
                                              kit::ControlState::normal);
        }
      });
}

void CommentTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Size size = contentView()->bounds().size;
  // The avatar sits 10 points from the top and 12 from the left.
  profileImageButton_->setFrame({kMargin, 10, kAvatarSize, kAvatarSize});
  // On a 320-wide row, the text gets 320 - 58 - 12 = 250 points, and the name gets 250 - 72 = 178
  // beside the age.
  const double textWidth = std::max(0.0, size.width - kTextLeading - kMargin);
  usernameLabel_->setFrame(
      {kTextLeading, 9, std::max(0.0, textWidth - kTimestampWidth), kNameHeight});
  // The age is right-aligned in the last 72 points before the right margin.
  timestampLabel_->setFrame(
      {size.width - kMargin - kTimestampWidth, 9, kTimestampWidth, kNameHeight});
  // The caption is as tall as its wrapped text at this width; 10000 serves as an unbounded height.
  const double captionHeight = captionLabel_->sizeThatFits({textWidth, 10000}).height;
  captionLabel_->setFrame({kTextLeading, kCaptionTop, textWidth, captionHeight});
}

kit::Size CommentTableCell::sizeThatFits(kit::Size size) const {
  const double textWidth = std::max(0.0, size.width - kTextLeading - kMargin);
  // An empty caption adds no height, so the row falls to the minimum.
  const double captionHeight =
      captionLabel_->text().empty() ? 0 : captionLabel_->sizeThatFits({textWidth, 10000}).height;
  // Caption top plus caption plus bottom margin, never below 56: a 40-point caption gives 30 + 40
  // + 10 = 80.
  return {size.width, std::max(kMinimumHeight, kCaptionTop + captionHeight + kBottomMargin)};
}

}  // namespace tavlin
