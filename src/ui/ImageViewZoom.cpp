/*
 * Keeps pinch-to-zoom state for image views in a file-local table keyed by view address, with a
 * weak reference guarding each entry. setPinchZoomEnabled creates an entry and its two recognizers
 * on first use, then only attaches or detaches them. While zoom is enabled, the pinched and panned
 * handlers scale and move the view's layer. When either gesture ends, snapBack resets the stored
 * scale to 1 and animates the view back to identity. The query functions read the same table and
 * fall back to "off" and scale 1 when a view has no live entry.
 */
#include "src/ui/ImageViewZoom.hpp"

#include <map>
#include <memory>

#include "platform/foundation/Resets.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/PinchGestureRecognizer.hpp"

namespace tavlin {

namespace {

// Pinch and pan go together on a zoomable picture.
class SimultaneousGestures : public kit::GestureRecognizerDelegate {
 public:
  // Returning true for every pair lets a pan move the picture while the pinch is still scaling it.
  bool gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer&,
                                                      kit::GestureRecognizer&) override {
    return true;
  }
};

// What an image view carries for zooming: the phone keeps these on the view itself; here they
// live in a table keyed by the view, each entry checked against a weak reference so that a view
// that went away (and a new one at the same address) never finds a stale entry.
struct ZoomState {
  std::weak_ptr<kit::View> view;
  bool enabled = false;
  double scale = 1;
  std::shared_ptr<kit::PinchGestureRecognizer> pinch;
  std::shared_ptr<kit::PanGestureRecognizer> pan;
  std::shared_ptr<SimultaneousGestures> delegate;
};

// Keyed by raw address, so an address alone proves nothing; find also compares the entry's weak
// view.
std::map<const kit::View*, ZoomState> states;

// Empties the table whenever the platform's reset hook runs.
const bool zoomStatesResetRegistered = kit::registerReset([] { states.clear(); });

ZoomState* find(const kit::View& view) {
  auto it = states.find(&view);
  if (it == states.end())
    return nullptr;
  // The entry belongs to a view that has gone, and another view now sits at the same address, so
  // the entry is dropped instead of returned.
  if (it->second.view.lock().get() != &view) {
    states.erase(it);
    return nullptr;
  }
  return &it->second;
}

void dropGone() {
  // Called before each insertion, so entries for views that were destroyed and never looked up
  // again do not pile up.
  std::erase_if(states, [](const auto& entry) { return entry.second.view.expired(); });
}

kit::Transform3D zoomed(double scale) {
  // The depth factor lifts the zoomed picture above its neighbours, e.g. scale 1.5 gives (1.5,
  // 1.5, 1.01).
  return kit::Transform3D::scale(scale, scale, ImageViewZoom::kDepthScale);
}

void snapBack(kit::View& view) {
  if (auto* state = find(view))
    state->scale = 1;
  // The animation holds only a weak reference, so a pending snap-back does not keep a dismissed
  // view alive.
  auto weak = view.weak_from_this();
  kit::View::animate(ImageViewZoom::kSnapBackDuration, [weak] {
    if (auto strong = std::static_pointer_cast<kit::View>(weak.lock()))
      strong->setTransform(kit::AffineTransform::identity());
  });
}

void pinched(kit::GestureRecognizer& recognizer) {
  auto view = recognizer.view();
  auto* state = view ? find(*view) : nullptr;
  if (!state)
    return;
  auto& pinch = static_cast<kit::PinchGestureRecognizer&>(recognizer);
  // Pinching inward below 1 keeps the last scale and transform, so the picture never shrinks below
  // its size.
  if (pinch.scale() >= 1) {
    state->scale = pinch.scale();
    view->layer().setTransform(
        kit::Transform3D::translation(0, 0, 0).concatenating(zoomed(state->scale)));
  }
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    snapBack(*view);
}

void panned(kit::GestureRecognizer& recognizer) {
  auto view = recognizer.view();
  auto* state = view ? find(*view) : nullptr;
  if (!state)
    return;
  // A pan only moves a zoomed picture; at scale 1 the layer is left alone.
  if (state->scale > 1) {
    // The translation is measured in the view's own coordinates and put before the zoom, e.g. a
    // move of (10, -4) at scale 2 gives translate(10, -4, 0) then scale(2, 2, 1.01).
    const kit::Point moved =
        static_cast<kit::PanGestureRecognizer&>(recognizer).translation(view.get());
    view->layer().setTransform(
        kit::Transform3D::translation(moved.x, moved.y, 0).concatenating(zoomed(state->scale)));
  }
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    snapBack(*view);
}

}  // namespace

bool ImageViewZoom::isPinchZoomEnabled(const kit::ImageView& imageView) {
  const auto* state = find(imageView);
  return state && state->enabled;
}

double ImageViewZoom::currentScale(const kit::ImageView& imageView) {
  const auto* state = find(imageView);
  // A view that was never enabled, or has gone, reports 1.
  return state ? state->scale : 1;
}

void ImageViewZoom::setPinchZoomEnabled(kit::ImageView& imageView, bool enabled) {
  auto* state = find(imageView);
  if (!state) {
    dropGone();
    ZoomState made;
    made.view = imageView.sharedAs<kit::View>();
    made.delegate = std::make_shared<SimultaneousGestures>();
    made.pinch = std::make_shared<kit::PinchGestureRecognizer>(pinched);
    made.pan = std::make_shared<kit::PanGestureRecognizer>(panned);
    made.pinch->setDelegate(made.delegate);
    made.pan->setDelegate(made.delegate);
    // Assigning through operator[] replaces any entry still stored at this address.
    state = &(states[&imageView] = std::move(made));
  }
  state->enabled = enabled;
  if (enabled) {
    // Switched on so that touches reach the recognizers.
    imageView.setUserInteractionEnabled(true);
    imageView.addGestureRecognizer(state->pinch);
    imageView.addGestureRecognizer(state->pan);
  } else {
    // Removing them leaves the entry and its recognizers in place, so enabling again re-adds the
    // same objects.
    imageView.removeGestureRecognizer(*state->pinch);
    imageView.removeGestureRecognizer(*state->pan);
  }
}

}  // namespace tavlin
