/*
 * Builds a button from three internal subviews: a background image view, an image view and a title
 * label. Titles, title colours, images and background images live in maps keyed by control state.
 * Every setter edits its map and calls refresh, which looks up each value for the current state
 * and pushes it into the subviews. layoutSubviews fits the image, sets image and title side by
 * side, shifts each by its edge insets and pulls them back inside the bounds.
 */
#include "platform/ui/Button.hpp"

#include <algorithm>
#include <optional>

namespace kit {

namespace {

// A button's default title face.
constexpr double kTitleFontSize = 15;

}  // namespace

Button::Button(ButtonType type) : type_(type) {
  build();
}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
  build();
}

void Button::build() {
  backgroundView_ = std::make_shared<ImageView>();
  imageView_ = std::make_shared<ImageView>();
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(kTitleFontSize));
  titleLabel_->setTextAlignment(TextAlignment::center);
  backgroundView_->markInternal();
  imageView_->markInternal();
  titleLabel_->markInternal();
  addSubview(backgroundView_);
  addSubview(imageView_);
  addSubview(titleLabel_);
  refresh();
}

template <class T>
std::optional<T> Button::lookup(const std::map<ControlState, T>& values, ControlState state) {
  // The exact state comes first. For highlighted|selected with only selected and normal set,
  // selected wins. Plain highlighted falls straight to normal, and the result is nullopt only when
  // normal is unset too.
  if (auto it = values.find(state); it != values.end())
    return it->second;
  // Highlighted and selected together fall back on selected, then everything on normal.
  if (contains(state, ControlState::selected)) {
    if (auto it = values.find(ControlState::selected); it != values.end())
      return it->second;
  }
  if (auto it = values.find(ControlState::normal); it != values.end())
    return it->second;
  return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  if (title) {
    titles_[state] = std::move(*title);
  } else {
    // nullopt removes this state's own entry, so the state falls back again.
    titles_.erase(state);
  }
  refresh();
}

std::optional<std::string> Button::title(ControlState state) const {
  return lookup(titles_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  if (color) {
    titleColors_[state] = *color;
  } else {
    titleColors_.erase(state);
  }
  refresh();
}

std::optional<Color> Button::titleColor(ControlState state) const {
  return lookup(titleColors_, state);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  setImage(std::move(image), state, std::nullopt);
}

void Button::setImage(std::shared_ptr<Image> image,
                      ControlState state,
                      std::optional<std::string> address) {
  if (image) {
    images_[state] = std::move(image);
  } else {
    images_.erase(state);
  }
  if (address) {
    imageAddresses_[state] = std::move(*address);
  } else {
    imageAddresses_.erase(state);
  }
  refresh();
}

std::shared_ptr<Image> Button::image(ControlState state) const {
  return lookup(images_, state).value_or(nullptr);
}

// Unlike image(), this has no fallback: only an address set for exactly this state comes back.
std::optional<std::string> Button::imageAddress(ControlState state) const {
  const auto found = imageAddresses_.find(state);
  return found == imageAddresses_.end() ? std::nullopt : std::optional(found->second);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
  if (image) {
    backgroundImages_[state] = std::move(image);
  } else {
    backgroundImages_.erase(state);
  }
  refresh();
}

std::shared_ptr<Image> Button::backgroundImage(ControlState state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

std::optional<std::string> Button::currentTitle() const {
  return title(state());
}

Color Button::currentTitleColor() const {
  // Without a colour for the state: white for custom buttons, the tint when enabled, else gray at
  // half alpha.
  if (auto color = titleColor(state()))
    return *color;
  if (type_ == ButtonType::custom)
    return Color::white();
  return isEnabled() ? tintColor() : Color::gray().withAlphaComponent(0.5);
}

std::shared_ptr<Image> Button::currentImage() const {
  return image(state());
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
  return backgroundImage(state());
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::refresh() {
  if (!titleLabel_)
    return;  // still being built
  const auto title = currentTitle();
  titleLabel_->setText(title.value_or(""));
  // An empty title hides the label as if none were set, so it takes no width in layout.
  titleLabel_->setHidden(!title || title->empty());
  titleLabel_->setTextColor(currentTitleColor());
  auto image = currentImage();
  // A system button's image in automatic mode is switched to template mode; explicit modes are
  // kept.
  if (image && type_ == ButtonType::system &&
      image->renderingMode() == Image::RenderingMode::automatic) {
    image = image->withRenderingMode(Image::RenderingMode::alwaysTemplate);
  }
  imageView_->setImage(image);
  imageView_->setHidden(!image);
  backgroundView_->setImage(currentBackgroundImage());
  backgroundView_->setHidden(!backgroundView_->image());
  setNeedsLayout();
}

void Button::layoutSubviews() {
  const Rect b = bounds();
  backgroundView_->setFrame(b);
  const Rect content = b.inset(contentInsets_);
  // The image keeps its shape and shrinks, when it must, to fit the content: a button narrower
  // than its picture shows it smaller, and one of no width shows none of it. The title takes what
  // is left beside it.
  const Size imageSize = fittedImageSize(content.size);
  // A hidden title takes no room, and a visible one is cut to the width the fitted image leaves.
  // With content of 100 by 44 and a 200 by 100 image, scale min(0.5, 0.44) gives 88 by 44, leaving
  // the title at most 12 points.
  Size titleSize = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({0, 0});
  titleSize.width = std::max(0.0, std::min(titleSize.width, content.width() - imageSize.width));
  titleSize.height = std::max(0.0, std::min(titleSize.height, content.height()));
  const double total = imageSize.width + titleSize.width;
  double x = content.midX() - total / 2;
  if (contentHorizontalAlignment == ContentHorizontalAlignment::left)
    x = content.minX();
  if (contentHorizontalAlignment == ContentHorizontalAlignment::right)
    x = content.maxX() - total;
  const auto top = [&](double height) {
    switch (contentVerticalAlignment) {
      case ContentVerticalAlignment::top:
        return content.minY();
      case ContentVerticalAlignment::bottom:
        return content.maxY() - height;
      default:
        return content.midY() - height / 2;
    }
  };
  // Edge insets move the image and the title, as the phone's buttons do: each keeps its own size
  // (no larger than its inset rectangle), centred in that rectangle, so an image is never
  // stretched into the room the insets make.
  const auto centredIn = [](const Rect& box, Size size) {
    const double width = std::min(size.width, std::max(0.0, box.width()));
    const double height = std::min(size.height, std::max(0.0, box.height()));
    // Insets of left 10 and right −10 move a 20-point image 10 points right at full size. A left
    // inset of 10 alone narrows it to 10 points, centred 5 points right.
    return Rect(box.midX() - width / 2, box.midY() - height / 2, width, height);
  };
  Rect imageFrame = centredIn(
      Rect(x, top(imageSize.height), imageSize.width, imageSize.height).inset(imageInsets_),
      imageSize);
  Rect titleFrame =
      centredIn(Rect(x + imageSize.width, top(titleSize.height), titleSize.width, titleSize.height)
                    .inset(titleInsets_),
                titleSize);
  // Neither shows past the button's bounds: insets that carry them out move the two back
  // together, as little as it takes, and what still does not fit is kept in on its own.
  std::optional<Rect> both;
  // Only frames with positive area count, so a hidden title or a missing image does not pull the
  // pair.
  for (const Rect* frame : {&imageFrame, &titleFrame}) {
    if (frame->width() > 0 && frame->height() > 0)
      both = both ? both->unionWith(*frame) : *frame;
  }
  // Returns the shift that brings [low, high] inside [min, max]. With bounds 0 to 100, a span from
  // −10 to 80 moves +10 and one from 30 to 120 moves −20. A span wider than the bounds ends up
  // aligned to min.
  const auto moveIn = [](double low, double high, double min, double max) {
    if (low < min)
      return min - low;
    return high > max ? std::max(min - low, max - high) : 0.0;
  };
  // Clamps each frame on its own: size capped at the bounds', origin kept where it fits. The max()
  // keeps clamp's range valid for an oversized frame.
  const auto keepIn = [&b](Rect frame) {
    return Rect(std::clamp(frame.minX(), b.minX(), std::max(b.minX(), b.maxX() - frame.width())),
                std::clamp(frame.minY(), b.minY(), std::max(b.minY(), b.maxY() - frame.height())),
                std::min(frame.width(), b.width()), std::min(frame.height(), b.height()));
  };
  if (both) {
    const double dx = moveIn(both->minX(), both->maxX(), b.minX(), b.maxX());
    const double dy = moveIn(both->minY(), both->maxY(), b.minY(), b.maxY());
    imageFrame = imageFrame.offsetBy(dx, dy);
    titleFrame = titleFrame.offsetBy(dx, dy);
  }
  imageView_->setFrame(keepIn(imageFrame));
  titleLabel_->setFrame(keepIn(titleFrame));
}

Size Button::fittedImageSize(Size room) const {
  const auto& image = imageView_->image();
  if (!image)
    return {};
  const Size size = image->size();
  // An image of no width or height gets no room, which also avoids dividing by zero.
  if (size.width <= 0 || size.height <= 0)
    return {};
  // The scale is capped at 1, so an image is never enlarged, and it is 0 when the room has no
  // width or height.
  const double scale = std::clamp(
      std::min(std::max(0.0, room.width) / size.width, std::max(0.0, room.height) / size.height),
      0.0, 1.0);
  return {size.width * scale, size.height * scale};
}

Size Button::sizeThatFits(Size) const {
  // This uses the natural size, not the fitted one: image plus title side by side, plus content
  // insets. The size offered is ignored, and image and title insets are not counted. A 24 by 24
  // image, a 60 by 18 title and insets of 8 give 100 by 40.
  const Size imageSize = imageView_->image() ? imageView_->image()->size() : Size{};
  const Size titleSize = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({0, 0});
  return {
      imageSize.width + titleSize.width + contentInsets_.left + contentInsets_.right,
      std::max(imageSize.height, titleSize.height) + contentInsets_.top + contentInsets_.bottom};
}

}  // namespace kit
