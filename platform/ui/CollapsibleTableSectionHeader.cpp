/*
 * Builds a section header from a bold title label, a drawn chevron and a hairline separator inside
 * the content view, plus its own tap recognizer that runs onTap. setCollapsed turns the chevron
 * between pointing right (no transform) and pointing down (a quarter turn). layoutSubviews places
 * all three from the content view's bounds. prepareForReuse drops onTap, so a recycled header does
 * nothing on tap until its table's controller sets a new handler.
 */
#include "platform/ui/CollapsibleTableSectionHeader.hpp"

#include <algorithm>
#include <numbers>

#include "platform/ui/GraphicsContext.hpp"

namespace kit {

namespace {

// One margin is used three times: before the label, between the label and the arrow, and after the
// arrow. For a width of 320, the label spans 15 to 278 (width 320 - 45 - 12 = 263) and the arrow
// spans 293 to 305.
constexpr double kCollapsibleTableSectionHeaderMargin = 15;
constexpr double kArrowSide = 12;
constexpr Color kInk{0.13, 0.13, 0.15, 1};

// A chevron pointing right; turned a quarter for an open section.
class Chevron : public View {
 public:
  // The chevron ignores touches, so a tap on it reaches the header's recognizer.
  explicit Chevron(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    markInternal();
  }
  // The chevron follows the bounds alone.
  bool addDrawnState(DrawingFingerprint&) const override { return true; }
  void draw(GraphicsContext& context, const Rect&) override {
    const Rect b = bounds();
    context.setStrokeColor(Color::gray());
    context.setLineWidth(2);
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
    context.beginPath();
    // The three points form a ">" inside the bounds. On the 12-point side they are (3.6, 1.8),
    // (8.4, 6) and (3.6, 10.2).
    context.moveTo({b.width() * 0.3, b.height() * 0.15});
    context.addLineTo({b.width() * 0.7, b.height() * 0.5});
    context.addLineTo({b.width() * 0.3, b.height() * 0.85});
    context.strokePath();
  }
};

}  // namespace

CollapsibleTableSectionHeader::CollapsibleTableSectionHeader(std::string reuseIdentifier)
    : TableViewHeaderFooterView(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  textLabel()->setFont(Font::boldSystemFont(15));
  textLabel()->setTextColor(kInk);
  arrow_ = std::make_shared<Chevron>(Rect(0, 0, kArrowSide, kArrowSide));
  contentView()->addSubview(arrow_);
  separator_ = std::make_shared<View>();
  separator_->setBackgroundColor(Color::white(0.88));
  separator_->markInternal();
  contentView()->addSubview(separator_);
  // The recognizer belongs to this view and dies with it.
  tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
    if (onTap) {
      // Working on a copy keeps the running function alive even if the call replaces onTap.
      const auto tap = onTap;  // the tap may configure this header again
      tap();
    }
  });
  addGestureRecognizer(tap_);
  // This applies the quarter turn that matches collapsed_ starting as false.
  setCollapsed(false);
}

void CollapsibleTableSectionHeader::setCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  arrow_->setTransform(collapsed ? AffineTransform::identity()
                                 : AffineTransform::rotation(std::numbers::pi / 2));
}

void CollapsibleTableSectionHeader::prepareForReuse() {
  TableViewHeaderFooterView::prepareForReuse();
  // A reused header must not toggle the section it showed before.
  onTap = nullptr;
}

bool CollapsibleTableSectionHeader::overridesAncestorGesture(
    const GestureRecognizer& recognizer) const {
  // Returns true for any tap recognizer except this header's own.
  return &recognizer != tap_.get() && dynamic_cast<const TapGestureRecognizer*>(&recognizer);
}

void CollapsibleTableSectionHeader::layoutSubviews() {
  TableViewHeaderFooterView::layoutSubviews();
  const Rect b = contentView()->bounds();
  textLabel()->setFrame(
      Rect(kCollapsibleTableSectionHeaderMargin, 0,
           std::max(0.0, b.width() - 3 * kCollapsibleTableSectionHeaderMargin - kArrowSide),
           b.height()));
  arrow_->setCenter(
      {b.width() - kCollapsibleTableSectionHeaderMargin - kArrowSide / 2, b.height() / 2});
  // The separator is a half-point strip along the bottom edge.
  separator_->setFrame(Rect(0, b.height() - 0.5, b.width(), 0.5));
}

}  // namespace kit
