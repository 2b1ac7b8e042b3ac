/*
 * Holds the view effects as free functions over a view. hide fades a view in or out and sets its
 * hidden flag. flash shows a view at once and schedules a hide. addShadowTo sets layer shadow
 * values by edge, and shake offsets the transform and springs it back.
 */
#include "kelbrin/UIUtil.hpp"

#include <algorithm>
#include <memory>

namespace kelbrin {

void UIUtil::hide(bool hide,
                  kit::View& view,
                  double duration,
                  bool animated,
                  std::function<void(bool)> completion) {
  // Without animation, hidden and alpha are both set at once, so a later animated show starts from
  // a known alpha.
  if (!animated) {
    view.setHidden(hide);
    view.setAlpha(hide ? 0 : 1);
    if (completion)
      completion(true);
    return;
  }
  if (!hide) {
    // A hidden view first goes to alpha 0 and is unhidden, so it fades in instead of popping to
    // full alpha.
    if (view.isHidden()) {
      view.setAlpha(0);
      view.setHidden(false);
    }
    kit::View::animate(
        duration, [&view] { view.setAlpha(1); }, std::move(completion));
    return;
  }
  // The completion holds the view only weakly, so a pending fade does not keep a removed view
  // alive.
  std::weak_ptr<kit::View> weak = view.sharedAs<kit::View>();
  kit::View::animate(
      duration, [&view] { view.setAlpha(0); },
      [weak, completion = std::move(completion)](bool finished) {
        // Shown again while it faded: it stays.
        if (auto shown = weak.lock(); shown && shown->alpha() == 0)
          shown->setHidden(true);
        // The completion hears the fade's finished flag even when the view was shown again or has
        // gone.
        if (completion)
          completion(finished);
      });
}

kit::TaskHandle UIUtil::flash(kit::View& view, double seconds, double fadeDuration) {
  // Ending the running fade first: its completion would hide the view again.
  view.layer().removeAllAnimations();
  view.setHidden(false);
  view.setAlpha(1);
  std::weak_ptr<kit::View> weak = view.sharedAs<kit::View>();
  // The returned handle lets callers cancel the pending hide. The weak capture skips it if the
  // view is gone by then.
  return kit::MainQueue::main().asyncAfter(seconds, [weak, fadeDuration] {
    if (auto shown = weak.lock())
      hide(true, *shown, fadeDuration, true);
  });
}

void UIUtil::addShadowTo(kit::View& view,
                         std::optional<kit::Size>,
                         ShadowPosition position,
                         std::optional<double> width,
                         double height,
                         kit::Color shadowColor) {
  kit::Layer& layer = view.layer();
  layer.masksToBounds = false;
  layer.shadowColor = shadowColor;
  layer.shadowOpacity = 0.3;
  switch (position) {
    case ShadowPosition::top:
      // Top and bottom use height for both the offset and a blur of half of it, e.g. height 4
      // gives offset 4 and radius 2.
      layer.shadowOffset = {0, -height};
      layer.shadowRadius = height / 2;
      break;
    case ShadowPosition::bottom:
      layer.shadowOffset = {0, height};
      layer.shadowRadius = height / 2;
      break;
    case ShadowPosition::left:
      // Left and right use width, and fall back to height when no width is given.
      layer.shadowOffset = {-width.value_or(height), 0};
      layer.shadowRadius = width.value_or(height) / 2;
      break;
    case ShadowPosition::right:
      layer.shadowOffset = {width.value_or(height), 0};
      layer.shadowRadius = width.value_or(height) / 2;
      break;
    case ShadowPosition::all:
      layer.shadowOffset = {width.value_or(0), height};
      // All around, the blur is the larger of width and height, but at least 1. Width 3 and height
      // 6 give offset (3, 6) and radius 6.
      layer.shadowRadius = std::max(1.0, std::max(width.value_or(0), height));
      break;
  }
}

void UIUtil::shake(kit::View& view, double shakiness, std::function<void()> completion) {
  // The starting transform is kept so the spring returns exactly to it, even when the view was
  // already transformed.
  const kit::AffineTransform rest = view.transform();
  view.setTransform(rest.translatedBy(shakiness, 0));
  kit::View::animateWithSpring(
      kShakeDuration, 0, 0.2, 1, kit::AnimationOptions::none,
      [&view, rest] { view.setTransform(rest); },
      [completion = std::move(completion)](bool) {
        // The completion runs whether or not the spring finished.
        if (completion)
          completion();
      });
}

}  // namespace kelbrin
