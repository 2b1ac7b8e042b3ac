/*
 * Lays out a bar with a bold, centred title between two 70-point slots. The left slot holds either
 * the top item's left button or a back button with a chevron. show() rebuilds the item views from
 * a NavigationItem on each call, replacing the ones it added before, and asks for layout.
 * layoutSubviews() then places everything in the bottom kHeight points of the bounds. Item buttons
 * hold their items weakly, so a tap after an item is gone does nothing.
 */
#include "platform/ui/NavigationBar.hpp"

#include "platform/ui/LineIcon.hpp"

namespace kit {

namespace {

constexpr double kNavigationBarSideMargin = 8;
constexpr double kButtonWidth = 70;

// The back chevron, drawn as the app's bars draw theirs: 8 by 16 points, its strokes 2.2 points
// wide, so that a back button looks the same on every bar. Its picture is no wider than the ink,
// leaving the room beside it to the title.
std::shared_ptr<Image> backChevron() {
  return lineIcon({12, 24}, {{{10, 4}, {2, 12}, {10, 20}}}, 2.2);
}

}  // namespace

NavigationBar::NavigationBar() {
  setBackgroundColor(Color::white(0.97));
  // Its hairline lies just below it, over the content.
  setPaintsBeyondBounds(true);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::center);
  addSubview(titleLabel_);
  backButton_ = std::make_shared<Button>(ButtonType::system);
  backButton_->accessibilityIdentifier = kBackButtonIdentifier;
  // The action is copied before it is called, so the call survives the action replacing or
  // clearing backAction_ while it runs.
  backButton_->addAction(ControlEvent::touchUpInside, [this](Control&) {
    if (backAction_) {
      auto action = backAction_;
      action();
    }
  });
  backButton_->setHidden(true);
  // Drawn once and shared by every bar.
  static const std::shared_ptr<Image> chevron = backChevron();
  backButton_->setImage(chevron, ControlState::normal);
  // Moves the title 6 points right, clear of the chevron, without narrowing it.
  backButton_->setTitleEdgeInsets({0, 6, 0, -6});
  backButton_->contentHorizontalAlignment = ContentHorizontalAlignment::left;
  addSubview(backButton_);
}

std::shared_ptr<View> NavigationBar::makeItemView(const std::shared_ptr<BarButtonItem>& item) {
  if (!item)
    return nullptr;
  // A custom view is used as it is; the bar attaches no action to it.
  if (item->customView())
    return item->customView();
  auto button = std::make_shared<Button>(ButtonType::system);
  if (item->title())
    button->setTitle(*item->title(), ControlState::normal);
  button->setImage(item->image(), ControlState::normal);
  if (item->tintColor)
    button->setTintColor(*item->tintColor);
  if (item->style() == BarButtonItem::Style::done)
    button->titleLabel()->setFont(Font::boldSystemFont(17));
  button->setEnabled(item->isEnabled);
  button->accessibilityIdentifier = item->accessibilityIdentifier;
  std::weak_ptr<BarButtonItem> weak = item;
  button->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    if (auto strong = weak.lock())
      strong->perform();
  });
  return button;
}

void NavigationBar::show(const NavigationItem& top,
                         const std::string& title,
                         const std::optional<std::string>& backTitle) {
  titleLabel_->setText(title);
  // Taken out only while it is still this bar's subview, so a view moved elsewhere stays where it
  // is.
  if (leftView_ && leftView_->superview().get() == this)
    leftView_->removeFromSuperview();
  if (rightView_ && rightView_->superview().get() == this)
    rightView_->removeFromSuperview();
  leftView_ = makeItemView(top.leftBarButtonItem());
  rightView_ = makeItemView(top.rightBarButtonItem());
  if (leftView_)
    addSubview(leftView_);
  if (rightView_)
    addSubview(rightView_);
  // A left item takes the back button's slot, so the back button shows only with a back title, no
  // left item, and no hiding by the item.
  const bool showsBack = backTitle && !leftView_ && !top.hidesBackButton();
  backButton_->setHidden(!showsBack);
  backButton_->setTitle(showsBack ? backTitle : std::nullopt, ControlState::normal);
  backButton_->accessibilityLabel = "Back";
  setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
  const Rect b = bounds();
  const double h = std::min(kHeight, b.height());
  const double y = b.maxY() - h;
  // For a width of 390 the title starts at 78 and is 234 wide; below 156 its width is zero.
  titleLabel_->setFrame(
      Rect(kButtonWidth + kNavigationBarSideMargin, y,
           std::max(0.0, b.width() - 2 * (kButtonWidth + kNavigationBarSideMargin)), h));
  backButton_->setFrame(Rect(kNavigationBarSideMargin, y, kButtonWidth, h));
  if (leftView_)
    leftView_->setFrame(Rect(kNavigationBarSideMargin, y, kButtonWidth, h));
  if (rightView_)
    rightView_->setFrame(
        Rect(b.maxX() - kNavigationBarSideMargin - kButtonWidth, y, kButtonWidth, h));
}

}  // namespace kit
