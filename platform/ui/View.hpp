#pragma once
// A rectangle of the screen and the base of every visible kind (labels, buttons, scroll views,
// cells, screens' root views). It owns its subviews (the superview is a weak link), lays them out,
// takes part in hit testing and touch delivery, carries gesture recognizers and accessibility
// names for tests, and animates its properties on the main queue's clock.
//
// Geometry follows the platform: a view has a bounds rectangle in its own coordinates, a centre
// in its superview's and a transform about that centre; the frame is derived from the three.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AffineTransform.hpp"
#include "platform/ui/AnimationOptions.hpp"
#include "platform/ui/AutoresizingMask.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutAnchor.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/ViewPresentation.hpp"

namespace kit {

class Animation;
class DrawingFingerprint;
class GestureRecognizer;
class GraphicsContext;
class LayoutConstraint;
class Window;

enum class ContentMode {
  scaleToFill,
  scaleAspectFit,
  scaleAspectFill,
  redraw,
  center,
  top,
  bottom,
  left,
  right,
  topLeft,
  topRight,
  bottomLeft,
  bottomRight,
};

class View : public Responder {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // This view as a shared pointer of a derived type (null while it is being constructed).
  template <class T = View>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }
  template <class T = View>
  std::shared_ptr<const T> sharedAs() const {
    return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
  }

  // --- Geometry ---
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  AffineTransform transform() const { return layer_.transform().affine(); }
  void setTransform(const AffineTransform& transform);

  // --- Appearance ---
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  // The tint of this view, inherited from the superview when not set here (system blue at the
  // top).
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
  // Whether the view's own content (its picture, text, control or what draw() paints) may show
  // past its bounds, as a bar's hairline does. By default it is cut at them, so that a view made
  // smaller than its picture shows no more than its frame; what subviews paint is cut only where
  // clipsToBounds says so.
  bool paintsBeyondBounds() const { return paintsBeyondBounds_; }
  void setPaintsBeyondBounds(bool paints) { paintsBeyondBounds_ = paints; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // --- Drawing ---
  // Paints the view's own content (lines, paths, fills) in its bounds' coordinates, over its
  // background and below its subviews; `rect` is the part of the bounds that is painted. Kinds
  // that draw themselves override it (without calling this one); plain views draw nothing.
  virtual void draw(GraphicsContext& context, const Rect& rect);
  // For a kind that overrides draw(): adds everything its draw() paints from, beyond the view's
  // bounds, to `fingerprint` and returns true. The default returns false, and a view whose own
  // draw() gives no state is painted anew every frame rather than kept as a layer.
  virtual bool addDrawnState(DrawingFingerprint& fingerprint) const;
  // Whether this view's kind overrides draw(): calls it with `probe` and sees whether the base
  // version ran. The renderer asks once per kind.
  bool overridesDraw(GraphicsContext& probe);

  // --- Touches ---
  // No touches reach a view that is hidden, not interactive or more transparent than 0.01, nor
  // its subviews.
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
  // The front-most view that takes touches at `point` (this view's coordinates), or null.
  virtual std::shared_ptr<View> hitTest(Point point);
  virtual bool pointInside(Point point) const;
  // Whether `view` (this view or a descendant) can take touches at all.
  bool takesTouches() const;
  // The mouse wheel turned by `delta` points (positive y: towards the person, bringing what lies
  // below into view) with the pointer at `location` (this view's coordinates); true when this
  // view moved. The window offers it to the view under the pointer, then to its ancestors in
  // turn. The default takes nothing.
  virtual bool wheelTurned(Point location, Point delta);

  // --- Hierarchy ---
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Adding a view that has another superview moves it here; adding it again brings it to front.
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewAbove(std::shared_ptr<View> view, const View& sibling);
  void insertSubviewBelow(std::shared_ptr<View> view, const View& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View& view);
  void sendSubviewToBack(const View& view);
  bool isDescendantOf(const View& view) const;
  // This view, or the first descendant (depth first) with the tag.
  std::shared_ptr<View> viewWithTag(int tag);
  // The window this view is in, or null.
  virtual std::shared_ptr<Window> window() const;

  // Hooks for kinds that react to moving in the tree. Default: nothing.
  virtual void willMoveToSuperview(View* newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(Window* newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(View& subview);
  virtual void willRemoveSubview(View& subview);

  // --- Layout ---
  // Marks the view for layout; the window lays out on the next turn of the main queue, and
  // layoutIfNeeded does it at once.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view if marked (the controller that owns it hears viewWillLayoutSubviews
  // before and viewDidLayoutSubviews after; the active constraints on its subviews apply after
  // layoutSubviews), then its subviews, depth first.
  void layoutIfNeeded();
  // Places the subviews; kinds override it. The default does nothing.
  virtual void layoutSubviews();
  // The size the view would like within `size`; plain views keep their current size.
  virtual Size sizeThatFits(Size size) const;
  // Resizes the view to sizeThatFits of its current size, keeping its origin.
  void sizeToFit();
  // How this view follows changes of its superview's size (when the superview autoresizes its
  // subviews, as it does by default).
  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
  // Anchors to make constraints from (see LayoutConstraint).
  LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::left); }
  LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::right); }
  LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::leading); }
  LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::trailing); }
  LayoutAnchor topAnchor() { return anchor(LayoutAttribute::top); }
  LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::bottom); }
  LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::width); }
  LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::height); }
  LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::centerX); }
  LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::centerY); }
  // The active constraints that place this view (it is their first item).
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }

  // --- Coordinates ---
  // The parts of the screen's safe-area insets (the notch, the home indicator) that this view
  // covers in its window; zero outside a window.
  EdgeInsets safeAreaInsets() const;
  Point convertPointTo(Point point, const View* view) const;
  Point convertPointFrom(Point point, const View* view) const;
  Rect convertRectTo(const Rect& rect, const View* view) const;
  Rect convertRectFrom(const Rect& rect, const View* view) const;

  // --- Gestures ---
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }
  // Asked before one of this view's recognizers begins. Default: yes.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);
  // Asked before a recognizer of an ancestor begins with a touch that landed on this view; a
  // control answers yes for a single tap so that its own action wins. Default: no.
  virtual bool overridesAncestorGesture(const GestureRecognizer& recognizer) const;

  // --- Focus ---
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;
  // Makes the first responder in this view's subtree resign; with `force` it resigns even when
  // it would refuse. Returns whether none is left.
  bool endEditing(bool force);

  // --- Responder chain ---
  // The controller that manages this view follows it in the responder chain, before the
  // superview.
  void setOwningResponder(std::weak_ptr<Responder> owner) { owner_ = std::move(owner); }
  std::shared_ptr<Responder> nextResponder() const override;

  // --- Accessibility and tests ---
  std::string accessibilityIdentifier;
  std::string accessibilityLabel;
  // The kind's name for dumps ("View", "Label", "Button").
  virtual std::string kindName() const { return "View"; }
  // The text the view shows (a label's text, a button's title), for finding it in tests.
  virtual std::string visibleText() const { return {}; }
  // Extra state for dumps ("disabled", "selected").
  virtual std::string stateDescription() const { return {}; }
  // Views a kind builds for itself (a button's title label): tests search through them only for
  // identifiers.
  bool isInternal() const { return internal_; }
  // Marks this view as a part a kind built for itself (see isInternal).
  void markInternal() { internal_ = true; }

  // --- Animation ---
  // Runs `animations` at once: the new values apply immediately (frame(), alpha(), layout and hit
  // testing see them), and `completion` runs with finished = true once `delay` + `duration` have
  // passed on the main queue's clock (never before the call returns). With the repeat option the
  // animation never finishes by itself. Meanwhile the view's presentation moves from what it
  // showed before the block to the new values (position, size, transform, alpha, background
  // colour), along the options' curve; the desktop window paints that motion.
  static void animate(double duration,
                      double delay,
                      AnimationOptions options,
                      std::function<void()> animations,
                      std::function<void(bool)> completion = {});
  static void animate(double duration,
                      std::function<void()> animations,
                      std::function<void(bool)> completion = {});
  // The spring variant; damping and initial velocity only shape the motion on screen.
  static void animateWithSpring(double duration,
                                double delay,
                                double dampingRatio,
                                double initialVelocity,
                                AnimationOptions options,
                                std::function<void()> animations,
                                std::function<void(bool)> completion = {});
  static void performWithoutAnimation(const std::function<void()>& changes);
  // The animations that changed this view and have not finished.
  std::vector<std::shared_ptr<Animation>> runningAnimations() const;
  // What the view shows at `time` on the main queue's clock: its own values, except for the
  // properties an unfinished animation changed, which are on their way from the old values
  // (the last animation to change a property decides it). The bounds' origin is always its own.
  ViewPresentation presentation(double time) const;
  // The view's own values of what an animation may change.
  ViewPresentation ownValues() const;
  // Whether what the view shows still moves after `time`: an animation of it runs, or waits for
  // its delay, or repeats.
  bool presentationMoves(double time) const;

 protected:
  virtual void tintColorDidChange() {}
  // Records the change of an animatable property in the running animate block.
  void noteAnimatedChange();

 private:
  friend class Animation;
  friend class GestureRecognizer;
  friend class LayoutConstraint;
  friend class Layer;
  friend class Window;

  void attachSubview(std::shared_ptr<View> view, std::size_t index);
  void insertNextTo(std::shared_ptr<View> view, const View& sibling, std::size_t offset);
  void detachFromSuperview(bool notify);
  void moveToWindow(Window* newWindow);
  void propagateTintChange();
  Window* windowPointer() const;
  // Point in this view's coordinates <-> the superview's.
  Point toSuperview(Point p) const;
  Point fromSuperview(Point p) const;
  void cancelAnimations();
  LayoutAnchor anchor(LayoutAttribute attribute);
  // Moves and stretches the subviews by their autoresizing masks after this view's size went
  // from `oldSize` to its current size.
  void resizeSubviews(Size oldSize);
  // Places the subviews that active constraints place.
  void applyConstraints();

  View* superview_ = nullptr;  // weak: the superview owns this view and clears the link
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::vector<std::shared_ptr<Animation>> animations_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
  std::weak_ptr<Responder> owner_;
  Layer layer_;
  Rect bounds_;
  Point center_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool needsLayout_ = true;
  // This view or one below it needs layout: layoutIfNeeded goes down only where it is set, so a
  // window where nothing was marked costs one look at its root.
  bool layoutBelow_ = true;
  bool internal_ = false;
  bool paintsBeyondBounds_ = false;
  bool autoresizesSubviews_ = true;
  AutoresizingMask autoresizingMask_ = AutoresizingMask::none;
  int tag_ = 0;
  ContentMode contentMode_ = ContentMode::scaleToFill;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
};

}  // namespace kit
