#pragma once
// A one-time hint about swiping laid over the whole tab bar screen, in the look of every first-use
// hint; a tap or Escape hides it and tells the delegate, which remembers not to show it again.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class SwipeHintOverlayView;

class SwipeHintOverlayViewDelegate {
 public:
  virtual ~SwipeHintOverlayViewDelegate() = default;
  virtual void swipeHintOverlayViewDidTap(SwipeHintOverlayView& overlay) = 0;
};

class SwipeHintOverlayView : public kit::View {
 public:
  static constexpr char kIdentifier[] = "SwipeHintOverlayView";
  static constexpr char kLeftText[] = "Swipe left to PASS";
  static constexpr char kRightText[] = "Swipe right to DAZZO";

  static std::shared_ptr<SwipeHintOverlayView> fromNib(const kit::Rect& frame);
  explicit SwipeHintOverlayView(const kit::Rect& frame);

  std::shared_ptr<SwipeHintOverlayViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SwipeHintOverlayViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  const std::shared_ptr<kit::Label>& leftLabel() const { return leftLabel_; }
  const std::shared_ptr<kit::Label>& rightLabel() const { return rightLabel_; }

  void viewTapped(kit::TapGestureRecognizer& recognizer);

  void layoutSubviews() override;
  std::string kindName() const override { return "SwipeHintOverlayView"; }

 private:
  std::weak_ptr<SwipeHintOverlayViewDelegate> delegate_;
  std::shared_ptr<kit::Label> leftLabel_;
  std::shared_ptr<kit::Label> rightLabel_;
};

}  // namespace tavlin
