#pragma once
// The app's look for pull-to-refresh above the post lists: a grey up-arrow that turns over once a
// release would refresh, a small grey spinner while refreshing, and a label that is empty in the
// ordinary states and reads "No more data" once the list has nothing more. The lists make one with
// a zero frame, set its trigger to 80 and hand it to their kit::RefreshControl.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RefreshAnimator.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class KelbrinRefreshHeaderAnimator : public kit::View, public kit::RefreshAnimator {
 public:
  static constexpr char kArrowImageName[] = "icon-arrow-up";
  static constexpr double kDefaultTrigger = 80;
  // Out of reach of any pull: the trigger once there is no more data.
  static constexpr double kNoMoreDataTrigger = 1000;
  static constexpr double kTurnDuration = 0.2;
  // Turned over, a hair short of a half turn so that it always turns the same way.
  static constexpr double kTurnedOverAngle = 0.000001 - 3.141592653589793;
  static constexpr double kArrowSize = 18;
  static constexpr kit::Color kGrey = kit::Color::white(0.625, 1);

  // Builds it with `frame`; there is no archived form.
  static std::shared_ptr<KelbrinRefreshHeaderAnimator> make(const kit::Rect& frame = {});
  explicit KelbrinRefreshHeaderAnimator(const kit::Rect& frame);

  std::string pullToRefreshDescription;
  std::string noMoreDataDescription = "No more data";
  // True leaves the arrow's hidden flag alone when refreshing begins and ends.
  bool hideImageView = false;
  std::string releaseToRefreshDescription;
  std::string loadingDescription;
  // The haptic engine's impact, played on entering release-to-refresh; whoever owns the haptic
  // engine installs it.
  std::function<void()> hapticImpact;

  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& indicatorView() const {
    return indicatorView_;
  }

  // kit::RefreshAnimator
  std::shared_ptr<kit::View> view() override { return sharedAs<kit::View>(); }
  kit::EdgeInsets insets() const override { return insets_; }
  void setInsets(kit::EdgeInsets insets) override { insets_ = insets; }
  double trigger() const override { return trigger_; }
  void setTrigger(double trigger) override { trigger_ = trigger; }
  double executeIncremental() const override { return executeIncremental_; }
  void setExecuteIncremental(double height) override { executeIncremental_ = height; }
  kit::RefreshState state() const override { return state_; }
  void setState(kit::RefreshState state) override;
  void refreshAnimationBegin() override;
  void refreshAnimationEnd() override;
  void pullProgressDidChange(double) override {}
  void stateDidChange(kit::RefreshState state) override;

  void layoutSubviews() override;
  std::string kindName() const override { return "KelbrinRefreshHeaderAnimator"; }

 private:
  void turnArrow(const kit::AffineTransform& transform);

  kit::EdgeInsets insets_;
  double trigger_ = kDefaultTrigger;
  double executeIncremental_ = 40;
  kit::RefreshState state_ = kit::RefreshState::pullToRefresh;
  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::ActivityIndicatorView> indicatorView_;
};

}  // namespace tavlin
