#pragma once
// What the screen tour looks for on a window as the renderer paints it, with the text laid out by
// Pango as painted: visible labels whose inked text overlaps another's; labels (button titles
// among them) whose text is cut by an ellipsis, by lines left out or by their box or a clipping
// ancestor; text drawn with glyphs no font has (a missing-glyph box); buttons that cover each
// other; and views outside the window. A view counts as visible when it and its ancestors are not
// hidden and not transparent, it lies in the window and in every ancestor that clips, and no
// opaque view painted after it covers it. Text in scroll views that the scroll view cuts at its
// edge is scrolled, not cut, and views in a scroll view's content may lie beyond the window.
//
// It also looks for a view whose own painting (its picture, its text, the parts its kind builds
// for itself, as a button's picture and title) leaves ink outside its bounds, painted alone;
// a table or collection view that shows no row and no word in or over it; and a paged scroll
// view whose page shows less than kMinPageSide points across its paging direction once the
// opaque views painted over its edges are taken off. Given the window as painted, it also
// measures each visible text's contrast against the pixels around its glyphs (see lowContrast).
// It finds a sign written as text where the app draws a picture (an arrow, a heart, a cross, an
// emoji standing alone as a button's title or a label), and a control lying over a picture that
// is not its own. PictureNameCheck finds pictures asked for by a name no picture is registered
// under; BarControlCheck finds back and menu controls of more than one kind across the screens.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"

namespace kit {
class Surface;
}

namespace tour {

enum class FindingKind {
  overlappingText,
  cutText,
  missingGlyph,
  coveredButton,
  outsideWindow,
  paintsOutsideBounds,
  unregisteredPicture,
  lowContrast,
  silentEmptyList,
  shortPage,
  doubledButton,
  glyphForPicture,
  controlOnPicture,
  mixedBarControls,
  firstFrame,
};
const char* kindName(FindingKind kind);

// Measures and thresholds of the checks, in points at the window's scale.
// Painting outside: ink (alpha of at least a quarter) more than kSlack points beyond the view's
// bounds, over at least this many square points of the window.
constexpr double kMinOutsideInk = 2;
// A list that shows no row and no word is reported when this much of it shows, each way.
constexpr double kMinSilentListSide = 44;
// The least side of a page across its paging direction (a tab page's height).
constexpr double kMinPageSide = 150;
// Contrast of text against what is painted around its glyphs, as WCAG 2 measures it. On a
// picture, whose colours nobody chose for the text, large text (18 points, or 14 bold) needs 3:1
// and other text 4.5:1. On a plain ground the pair of colours is the house style's choice (its
// greys of secondary text and unselected tabs run from 1.8:1 to 4:1), so only text that all but
// vanishes into it is reported. Disabled controls' titles and text under a veil are exempt.
constexpr double kMinContrast = 4.5;
constexpr double kMinLargeTextContrast = 3;
constexpr double kMinPlainGroundContrast = 1.5;

struct Finding {
  std::string screen;
  // The view: its identifier, else its kind and text, and the nearest identified ancestor.
  std::string view;
  FindingKind kind;
  std::string detail;
};

// The findings on `window` (the root of what is painted), named for `screen`. With `painted`,
// the window as the renderer painted it (at any scale), text contrast is measured on its pixels.
std::vector<Finding> checkWindow(kit::View& window,
                                 const std::string& screen,
                                 const kit::Surface* painted = nullptr);

// Picture names asked of kit::Image::named that no picture is registered under: each is reported
// once, on the first screen checked after it was asked for, unless it has been registered since
// (code that looks a name up before registering it).
class PictureNameCheck {
 public:
  std::vector<Finding> check(const std::string& screen);

 private:
  std::size_t seen_ = 0;
};

// What a screen's view shows in one frame, for comparing the first frame the window paints it in
// with the state it settles in: `lines` name the tab marked in each paged tab strip and where each
// paged scroll view stands (with `fades`, also each control outside the scroll views fading out
// at `now`); `unseen` holds the views the frame does not show that may yet come in (the outermost
// hidden or clear view of each branch, and, with `fades`, each view outside the scroll views'
// content whose painted alpha is still on its way up); `shown` the views it shows, in sight in
// the window (for comparing only: a view it names may be gone since).
struct FrameState {
  struct Unseen {
    std::weak_ptr<const kit::View> view;
    std::string how;  // "hidden", "clear" or "fading in"
  };
  std::vector<std::string> lines;
  std::vector<Unseen> unseen;
  std::set<const kit::View*> shown;
};
FrameState firstFrameState(const kit::View& root, double now, bool fades);
// The differences between a screen's state in the first frame the window paints it (`first`,
// taken with fades when it came into the window, after a tap or a reply) and once its transition
// has run (`settled`), as findings named for `screen`: a line of the first not in the settled
// state, and a view the first frame does not show that shows once settled.
std::vector<Finding> firstFrameFindings(const FrameState& first,
                                        const FrameState& settled,
                                        const std::string& screen);

// The back and menu controls shown on the screens looked at, and those of a kind other than the
// one most screens show. A control's kind is its title and the title's colour, and the shape of
// its picture: one shape drawn in a dark or a light ink for the ground under it is one kind. A
// control is a back control or a menu control by its accessibility label when it has one ("Back",
// "Menu"), else by a word of the last part of its identifier ("back" in "ContestVC.ruleBack").
class BarControlCheck {
 public:
  void look(kit::View& window, const std::string& screen);
  // Each control whose kind is not its role's most usual, named with the kinds seen.
  std::vector<Finding> findings() const;

  struct Seen {
    std::string screen;
    std::string view;
    std::string kind;
  };

 private:
  std::vector<Seen> back_;
  std::vector<Seen> menu_;
};

// Why a finding is meant (a view that is meant to cut its text, say); empty when it is not.
std::string allowedBecause(const Finding& finding);

}  // namespace tour
