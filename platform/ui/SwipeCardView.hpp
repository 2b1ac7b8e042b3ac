#pragma once
// A card that a finger drags left or right to choose, as swipe decks do. It follows the drag
// (translation and a tilt that grows with the distance), fades in the stamp of the side it moves
// towards, and when let go past its threshold asks its delegate whether the swipe may go
// through: then it flies off the superview's area in the drag's direction and speed, leaves its
// superview and tells the delegate; otherwise, or when let go short of the threshold, it springs
// back. A program can swipe it too (swipe()). Every motion after the finger lifts runs frame by
// frame on the main queue's clock, and every step is reported to the options' pan callback.
//
// Cards come from make(), which refuses a frame or options it cannot work with (a card that
// cannot be made is null, as its callers expect). Subclasses put their content above the image
// view and keep the two stamps on top.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Timer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/SwipeCardDelegate.hpp"
#include "platform/ui/SwipeCardOptions.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class SwipeCardView : public View {
 public:
  static constexpr char kLikeOverlayIdentifier[] = "SwipeCardView.likeOverlay";
  static constexpr char kPassOverlayIdentifier[] = "SwipeCardView.passOverlay";
  // Motions after the finger lifts advance once per frame of a 60 Hz display.
  static constexpr double kFrameInterval = 1.0 / 60;
  static constexpr double kSpringBackDuration = 0.25;
  // A programmatic swipe first moves the card to its threshold in this time, then decides.
  static constexpr double kApproachDuration = 0.2;
  // The tilt at the threshold, and the most a card ever tilts (radians).
  static constexpr double kRotationAtThreshold = 0.12;
  static constexpr double kMaxRotation = 0.35;
  // A card leaves at least this fast (points per second), faster when flung faster.
  static constexpr double kMinimumExitSpeed = 900;
  static constexpr double kMinimumExitDuration = 0.1;
  static constexpr double kMaximumExitDuration = 0.4;

  // A card of type Card (a SwipeCardView made from (frame, options)), or null when the frame is
  // not a finite, non-negative rectangle or the threshold is not a finite distance above zero.
  template <class Card = SwipeCardView>
  static std::shared_ptr<Card> make(const Rect& frame, SwipeCardOptions options) {
    if (!canMake(frame, options))
      return nullptr;
    return std::make_shared<Card>(frame, std::move(options));
  }
  static bool canMake(const Rect& frame, const SwipeCardOptions& options);

  // Use make(): the constructor takes the options as they are.
  SwipeCardView(const Rect& frame, SwipeCardOptions options);
  ~SwipeCardView() override;

  // The picture that fills the card (placed at creation; whoever resizes the card resizes it).
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
  // The stamps shown while the card moves right (like) or left (pass); alpha 0 at rest.
  const std::shared_ptr<View>& likeOverlay() const { return likeOverlay_; }
  const std::shared_ptr<View>& passOverlay() const { return passOverlay_; }
  const SwipeCardOptions& options() const { return options_; }
  std::shared_ptr<SwipeCardDelegate> delegate() const { return options_.delegate.lock(); }

  // Moves the card to its threshold in `direction` and decides as a released drag would.
  // Returns false, doing nothing, for none or while a finger or another swipe moves the card.
  bool swipe(SwipeCardDirection direction);
  // Whether a finger may drag the card (yes at first). A pile lets only its front card be dragged,
  // so that a finger on the strip of a card behind moves nothing; the cards behind follow the
  // front one. Turned off during a drag, the card springs back as if the drag were cancelled.
  bool isDraggable() const;
  void setDraggable(bool draggable);
  // Whether a finger, a spring-back or a swipe is moving the card.
  bool isMoving() const { return phase_ != Phase::idle; }
  // The card's translation from rest (its transform's offset).
  Point translation() const;

  void layoutSubviews() override;
  std::string kindName() const override { return "SwipeCardView"; }

 private:
  enum class Phase { idle, dragging, springing, approaching, leaving };
  struct Pose {
    Point translation;
    double rotation = 0;
  };
  struct Motion {
    Pose from;
    Pose to;
    double ratioFrom = 0;
    double ratioTo = 0;
    double start = 0;
    double duration = 0;
    bool overshoot = false;
    std::function<void()> done;
  };

  void handlePan(PanGestureRecognizer& pan);
  Pose poseForDrag(Point translation) const;
  double ratioFor(Point translation) const;
  // Shows the card at `pose` and reports the step with `ratio`.
  void apply(const Pose& pose, double ratio);
  void report(double ratio, Point translation);
  // Decides a drag released at `translation` with `velocity`.
  void release(Point translation, Point velocity);
  void decide(SwipeCardDirection direction, Point translation, Point velocity);
  void springBack();
  void leave(SwipeCardDirection direction, Point velocity);
  void startMotion(Motion motion);
  void stepMotion();
  void stopMotion();

  SwipeCardOptions options_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> likeOverlay_;
  std::shared_ptr<View> passOverlay_;
  // Owned by the card's list of recognizers, like any recognizer of a view.
  std::weak_ptr<PanGestureRecognizer> pan_;
  Phase phase_ = Phase::idle;
  bool ignoringPan_ = false;
  Point dragBase_;
  Motion motion_;
  std::shared_ptr<Timer> timer_;
};

}  // namespace kit
