#pragma once
// A drop-down banner: a coloured strip with a title and an optional subtitle that slides down
// from the top of a view, stays for a given time and slides back up. A tap on it runs its tap
// action, if any, and dismisses it; the app may dismiss it early. Whoever made it hears when it
// has gone (onDismiss). There is one at a time: showing a banner takes the one shown before away
// at once.
//
//   auto banner = std::make_shared<kit::Banner>("Saved", "Your look is in the folio", green);
//   banner->detailLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 14));
//   banner->setTextColor(kit::Color::white());
//   banner->show(screen->view(), 3.0);

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class Tween;

class Banner : public View {
 public:
  static constexpr char kIdentifier[] = "Banner";
  // How long sliding down and sliding up take.
  static constexpr double kAnimationDuration = 0.25;

  Banner(std::string title,
         std::optional<std::string> subtitle,
         Color backgroundColor,
         std::function<void()> didTap = {});
  ~Banner() override;

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  // The subtitle's label (its font and colour are the caller's to set).
  const std::shared_ptr<Label>& detailLabel() const { return detailLabel_; }
  // Colours both labels.
  void setTextColor(Color color);

  // Runs once when the banner has gone, however it went.
  std::function<void()> onDismiss;

  // Slides the banner down over the top of `view` (the key window's when null) and dismisses it
  // `duration` seconds later. False, with nothing shown, when there is no view to show it on or
  // it was shown before.
  bool show(const std::shared_ptr<View>& view, double duration);
  // Slides the banner up and takes it away; at once when not animated. Nothing when it is not
  // showing.
  void dismiss(bool animated = true);
  bool isShowing() const { return state_ == State::showing; }

  // The banner on show, if any.
  static std::shared_ptr<Banner> current();

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "Banner"; }

 private:
  enum class State { ready, showing, leaving, gone };
  void finishDismissal();
  void tapped();

  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> detailLabel_;
  std::function<void()> didTap_;
  State state_ = State::ready;
  double topInset_ = 0;
  TaskHandle timer_;
  std::shared_ptr<Tween> motion_;
};

}  // namespace kit
