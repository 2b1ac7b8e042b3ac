#pragma once
// What the renderer finds out about a subtree without painting it: a fingerprint of what it paints
// (two frames in which a subtree has the same one paint it alike), where it may paint at all, and
// whether a view's kind draws something of its own.

#include <cstdint>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "platform/render/FingerprintMemo.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class SubtreeFacts {
 public:
  // `scale` is the device scale the subtrees are painted at.
  explicit SubtreeFacts(double scale) : scale_(scale) {}

  // The fingerprint of `view`'s subtree (DrawingFingerprint), found once until the fingerprints
  // are forgotten; none when its picture cannot be told from one (a spinner on the clock, a
  // draw() that declares no state).
  std::optional<std::uint64_t> fingerprintOf(View& view);
  // The two parts a fingerprint is made of: what `view` paints itself (its class, bounds,
  // background, border, shadow, content), and what one of its subviews adds (whether it shows
  // and, if so, its subtree's fingerprint, place, transform and alpha). Two frames in which a view
  // has the same own part and each subview the same part differ only where the subviews whose
  // parts differ paint. None where fingerprintOf gives none.
  std::optional<std::uint64_t> ownFingerprintOf(View& view);
  std::optional<std::uint64_t> subviewFingerprintOf(View& child);
  // Where `view`'s subtree may paint, in its coordinates, when that is known; found once until
  // the fingerprints are forgotten, as they are.
  std::optional<Rect> inkOf(View& view);
  // Whether `view`'s kind draws something of its own (overrides draw()); asked once per kind.
  bool drawsItself(View& view);
  // Forgets the fingerprints and inks found: the views may change before they are asked for
  // again.
  void forgetFingerprints() {
    fingerprints_.clear();
    inks_.clear();
  }
  // Forgets the fingerprints and inks of `view` and of its ancestors up to `root` (the only ones
  // its change of place or look changes), keeping the others.
  void forgetFingerprintsAbove(View& view, const View& root);

 private:
  // Adds what `view` paints itself to `f`; false where that cannot be told.
  bool addOwnState(View& view, DrawingFingerprint& f);
  // Adds what `child`, a subview, adds to its superview's fingerprint; false where that cannot be
  // told.
  bool addSubviewState(View& child, DrawingFingerprint& f);

  std::optional<Rect> findInkOf(View& view);

  double scale_;
  FingerprintMemo fingerprints_;
  std::unordered_map<const View*, std::optional<Rect>> inks_;
  // Keyed by the class's type_info object: were there two for one class (across shared
  // libraries), each would only hold the same answer.
  std::unordered_map<const std::type_info*, bool> drawsItself_;
};

}  // namespace kit
