#include "src/ui/EmptyStateLine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ScrollViewObserver.hpp"

namespace tavlin {

class EmptyStateLine::InsetFollower : public kit::ScrollViewObserver {
 public:
  explicit InsetFollower(EmptyStateLine& line) : line_(line) {}
  void scrollViewContentInsetDidChange(kit::ScrollView&) override {
    if (line_.isShowing())
      line_.place();
  }

 private:
  EmptyStateLine& line_;  // the line owns this follower
};

EmptyStateLine::EmptyStateLine() : follower_(std::make_shared<InsetFollower>(*this)) {}

EmptyStateLine::~EmptyStateLine() = default;

void EmptyStateLine::attach(kit::View& host, std::string text, std::string identifier) {
  if (!label_) {
    label_ = std::make_shared<kit::Label>();
    label_->setNumberOfLines(0);
    label_->setTextAlignment(kit::TextAlignment::center);
    label_->setFont(kit::Font::systemFont(15));
    label_->setTextColor(kit::Color::gray());
    label_->setUserInteractionEnabled(false);
    label_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
    label_->setHidden(true);
  }
  label_->accessibilityIdentifier = std::move(identifier);
  label_->removeFromSuperview();
  host.addSubview(label_);
  if (auto scroll = dynamic_cast<kit::ScrollView*>(&host))
    scroll->addObserver(follower_);
  setText(std::move(text));
}

void EmptyStateLine::setText(std::string text) {
  emptyText_ = std::move(text);
  if (!label_ || failed_)
    return;
  label_->setText(emptyText_);
  place();
}

void EmptyStateLine::place() {
  const auto host = label_->superview();
  if (!host)
    return;
  // The host may have no width yet: the line is then centred in what there is, with equal room
  // either side, so that its width grows about the host's middle once the host has one.
  const double hostWidth = host->bounds().width();
  const double width = lineWidth(hostWidth);
  const double height = this->height(hostWidth);
  // The room the list shows, from the top of its content: a scrolling list at rest shows its
  // content between its insets, which mark what a bar or a box over it covers. In a room too
  // short to place the line kTop down with as much below it, the line stands in the room's
  // middle, and at its top when the room is shorter than the line.
  double room = host->bounds().height();
  if (const auto* scroll = dynamic_cast<const kit::ScrollView*>(host.get()))
    room -= scroll->contentInset().top + scroll->contentInset().bottom;
  double top = kTop;
  if (room > 0)
    top = std::clamp((room - height) / 2, 0.0, kTop);
  label_->setFrame(kit::Rect((hostWidth - width) / 2, top, width, height));
}

void EmptyStateLine::loaded(std::size_t rows) {
  loaded_ = true;
  failed_ = false;
  if (label_)
    label_->setText(emptyText_);
  show(rows == 0);
}

void EmptyStateLine::failed(std::string text) {
  loaded_ = false;
  failed_ = true;
  if (label_)
    label_->setText(std::move(text));
  show(true);
}

void EmptyStateLine::rowsChanged(std::size_t rows) {
  show((loaded_ || failed_) && rows == 0);
}

void EmptyStateLine::hide() {
  loaded_ = false;
  failed_ = false;
  if (label_)
    label_->setText(emptyText_);
  show(false);
}

void EmptyStateLine::hostResized() {
  if (isShowing())
    place();
}

double EmptyStateLine::height(double hostWidth) const {
  if (!label_)
    return 0;
  return std::max(label_->sizeThatFits({lineWidth(hostWidth), 0}).height, 20.0);
}

double EmptyStateLine::lineWidth(double hostWidth) const {
  const double widest = std::max(0.0, hostWidth - 2 * kSideMargin);
  if (!label_ || widest <= 0)
    return widest;
  // A line that wraps takes the narrowest width that keeps it to as many lines.
  return label_->balancedWrapWidth(widest);
}

bool EmptyStateLine::isShowing() const {
  return label_ && !label_->isHidden() && label_->superview();
}

void EmptyStateLine::show(bool visible) {
  if (!label_)
    return;
  label_->setHidden(!visible);
  if (visible) {
    place();
    if (auto host = label_->superview())
      host->bringSubviewToFront(*label_);
  }
}

}  // namespace tavlin
