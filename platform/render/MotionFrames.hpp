#pragma once
// What moves by itself in a view tree while nothing else happens: the views an animation moves
// and the spinners that turn, those of them a frame of the tree shows. They are found from the
// running animations and the turning spinners (a handful), each followed up its superviews to the
// root, so a window with a small moving view pays for that view, not for its tree. The desktop
// window asks how often to paint (interval) and the renderer what a frame where only time passed
// repaints (Renderer::renderMotion).

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.hpp"

namespace kit {

class MotionFrames {
 public:
  // While an animation moves a view that shows, a frame every sixtieth of a second; while only a
  // spinner turns, every twelfth (a spinner steps twelve times a second, see the renderer).
  static constexpr double kMotionFrame = 1.0 / 60;
  static constexpr double kSpinnerFrame = 1.0 / 12;

  struct Moving {
    // Views in the tree an unfinished animation changes, that show as painted or once their
    // animations end (a view fading in from clear counts; one hidden or clear for good, itself
    // or through an ancestor, does not, whatever repeats on it).
    std::vector<std::shared_ptr<View>> animated;
    // Of those, the ones still moving at the time asked (an animation's delay not yet over
    // counts as moving; a finished one does not).
    std::size_t movingCount = 0;
    // Turning spinners the tree shows.
    std::vector<std::shared_ptr<View>> spinners;
  };

  // What moves by itself in `root`'s tree at `time` on the main queue's clock.
  static Moving in(const View& root, double time);
  // How often a window showing `root` repaints by itself at `time`: kMotionFrame while an
  // animation moves a view it shows, kSpinnerFrame while only a spinner turns, none when neither.
  static std::optional<double> interval(const View& root, double time);
};

}  // namespace kit
