#pragma once
// A spinner that shows work in progress. With hidesWhenStopped (the default) it is hidden while
// it is not animating.

#include <optional>
#include <vector>

#include "platform/ui/View.hpp"

namespace kit {

class ActivityIndicatorView : public View {
 public:
  enum class Style { medium, large };

  explicit ActivityIndicatorView(Style style = Style::medium);
  ~ActivityIndicatorView() override;
  ActivityIndicatorView(const ActivityIndicatorView&) = delete;
  ActivityIndicatorView& operator=(const ActivityIndicatorView&) = delete;

  // The spinners turning now, wherever they are (main thread), so that a window finds the ones
  // it shows without walking its tree.
  static const std::vector<ActivityIndicatorView*>& animatingIndicators();

  Style style() const { return style_; }
  void setStyle(Style style) { style_ = style; }
  std::optional<Color> color;
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "ActivityIndicatorView"; }
  std::string stateDescription() const override { return animating_ ? "spinning" : "stopped"; }

 private:
  Style style_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace kit
