#pragma once
// A progress overlay: a rounded dark panel with one indeterminate spinner in the middle of a view,
// shown while the app waits (for the service, a download). It covers the whole view, so nothing
// in the view takes touches meanwhile, and appears with a zoom-in: the panel grows from half size
// as it fades in. Hiding fades it out and the overlay removes itself from its view.
//
// There is one at a time in the app: showing an overlay on another view hides the one shown
// before. Screens normally go through the app's own helper; the component knows nothing of who
// waits for what.
//
//   auto overlay = kit::ProgressOverlay::show(view(), true);
//   ... later, when the work ends:
//   overlay->hide(true);

#include <memory>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class Tween;

class ProgressOverlay : public View {
 public:
  static constexpr char kIdentifier[] = "ProgressOverlay";
  // How long the zoom-in and the fade-out take.
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kPanelSize = 100;

  // Shows a new overlay over `view` (the one shown elsewhere goes first, animated when this one
  // is) and returns it; null when there is no view.
  static std::shared_ptr<ProgressOverlay> show(const std::shared_ptr<View>& view, bool animated);
  // The overlay on show: added to a view and not hiding; null when there is none.
  static std::shared_ptr<ProgressOverlay> current();

  ProgressOverlay();
  ~ProgressOverlay() override;

  // Fades out (or goes at once) and then removes itself from its view. Hiding twice is harmless.
  void hide(bool animated);
  bool isHiding() const { return hiding_; }

  const std::shared_ptr<View>& panel() const { return panel_; }
  const std::shared_ptr<ActivityIndicatorView>& spinner() const { return spinner_; }

  // Touches on the overlay stay there: neither the view's controls nor its gestures get them.
  bool overridesAncestorGesture(const GestureRecognizer& recognizer) const override;
  void layoutSubviews() override;
  std::string kindName() const override { return "ProgressOverlay"; }

 private:
  void setZoom(double scale, double alpha);

  std::shared_ptr<View> panel_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Tween> motion_;
  bool hiding_ = false;
};

}  // namespace kit
