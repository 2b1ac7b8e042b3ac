/*
 * Shows a line with a spinner and a label in a container when a comment send is still running
 * after kNoticeDelay, and locks and dims the text box while it runs. attach() builds the line
 * hidden. Before attach, lineHeight() is zero and layout() does nothing. began() and ended()
 * bracket each send, and showLine calls changed_ whenever the line appears or goes, so the screen
 * can lay out again.
 */
#include "src/ui/CommentSending.hpp"

#include <utility>

#include "platform/ui/Font.hpp"

namespace tavlin {

namespace {

constexpr double kSideInset = 12;
constexpr double kSpinnerGap = 8;

}  // namespace

CommentSending::~CommentSending() {
  // This cancels a pending notice whose closure refers to this object.
  notice_.cancel();
}

void CommentSending::attach(kit::View& container, std::function<void()> changed) {
  changed_ = std::move(changed);
  line_ = std::make_shared<kit::View>();
  line_->accessibilityIdentifier = kIdentifier;
  line_->setHidden(true);
  spinner_ = std::make_shared<kit::ActivityIndicatorView>();
  spinner_->setHidesWhenStopped(true);
  line_->addSubview(spinner_);
  label_ = std::make_shared<kit::Label>();
  label_->setText(kText);
  label_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 13));
  label_->setTextColor(kit::Color::darkGray());
  line_->addSubview(label_);
  container.addSubview(line_);
}

void CommentSending::began(kit::TextView& box) {
  sending_ = true;
  box.setEditable(false);
  box.setAlpha(kSendingBoxAlpha);
  // Any earlier notice is cancelled, so overlapping sends leave at most one pending.
  notice_.cancel();
  notice_ = kit::MainQueue::main().asyncAfter(kNoticeDelay, [this] {
    // The line appears only if the send is still running when the delay ends.
    if (sending_)
      showLine(true);
  });
}

void CommentSending::ended(kit::TextView& box) {
  sending_ = false;
  notice_.cancel();
  box.setEditable(true);
  box.setAlpha(1);
  // The line goes at once, even when it never appeared.
  showLine(false);
}

double CommentSending::lineHeight() const {
  // Zero while hidden or before attach, so screens can always add this height in their layouts.
  return line_ && !line_->isHidden() ? kLineHeight : 0;
}

void CommentSending::layout(double width) {
  if (!line_)
    return;
  line_->setFrame({0, 0, width, lineHeight()});
  const kit::Size spinner = spinner_->sizeThatFits({});
  spinner_->setFrame(
      {kSideInset, (kLineHeight - spinner.height) / 2, spinner.width, spinner.height});
  // With a 320-point width and a spinner 20 points wide, the label starts at 40 and is 268 wide.
  const double labelLeft = kSideInset + spinner.width + kSpinnerGap;
  label_->setFrame({labelLeft, 0, std::max(0.0, width - labelLeft - kSideInset), kLineHeight});
}

void CommentSending::showLine(bool shown) {
  // This returns when the line is already in the asked-for state, so changed_ runs only on a real
  // change.
  if (!line_ || line_->isHidden() == !shown)
    return;
  line_->setHidden(!shown);
  if (shown)
    spinner_->startAnimating();
  else
    spinner_->stopAnimating();
  if (changed_)
    changed_();
}

}  // namespace tavlin
