#include "tools/tour/TourChecks.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/render/TextShaper.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

namespace tour {

namespace {

// Less than this (in points) of overlap or overreach is antialiasing and rounding, not a fault.
constexpr double kSlack = 0.75;

double points(int units) {
  return static_cast<double>(units) / PANGO_SCALE;
}

std::string rectText(const kit::Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.minX(), r.minY(), r.width(),
                r.height());
  return text;
}

kit::Rect frameInWindow(const kit::View& view) {
  return view.convertRectTo(view.bounds(), nullptr);
}

std::optional<kit::Rect> meet(const std::optional<kit::Rect>& a, const kit::Rect& b) {
  return a ? a->intersection(b) : std::nullopt;
}

bool within(const kit::Rect& inner, const kit::Rect& outer) {
  return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
         inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

bool overlapsBeyondSlack(const kit::Rect& a, const kit::Rect& b) {
  auto common = a.intersection(b);
  return common && common->width() > kSlack && common->height() > kSlack;
}

std::string clipped(std::string text, std::size_t most = 40) {
  if (text.size() > most) {
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    text = text.substr(0, cut) + "…";
  }
  for (auto& c : text)
    if (c == '\n')
      c = ' ';
  return text;
}

// The view as a report names it.
std::string describe(const kit::View& view) {
  std::string name = view.accessibilityIdentifier;
  if (name.empty()) {
    name = view.kindName();
    if (auto text = view.visibleText(); !text.empty())
      name += " \"" + clipped(text) + "\"";
  }
  // In the nearest identified view around it, else in the screen whose view holds it.
  for (auto up = view.superview(); up; up = up->superview()) {
    if (!up->accessibilityIdentifier.empty())
      return name + " in " + up->accessibilityIdentifier;
    if (auto owner = std::dynamic_pointer_cast<kit::ViewController>(up->nextResponder()))
      return name + " in " + owner->className();
  }
  return name;
}

// A label's text as painted: the lines kept, their inked rectangle in window coordinates, and
// whether any of it is cut.
struct LaidText {
  std::optional<kit::Rect> ink;
  bool ellipsized = false;
  bool linesLeftOut = false;
  bool beyondBox = false;
  int unknownGlyphs = 0;
};

LaidText layOut(const kit::Label& label) {
  LaidText laid;
  kit::TextRequest request;
  request.attributed = label.attributedText() ? &*label.attributedText() : nullptr;
  request.text = label.text();
  request.font = label.font();
  const kit::Rect box = label.textRect();
  request.width = box.width();
  request.maxLines = label.numberOfLines();
  request.mode = label.lineBreakMode();
  if (label.numberOfLines() != 1 && request.mode == kit::LineBreakMode::byClipping)
    request.mode = kit::LineBreakMode::byWordWrapping;
  request.alignment = label.textAlignment();
  request.ellipsize = true;
  if (box.width() <= 0 || box.height() <= 0)
    return laid;
  auto layout = kit::TextShaper::shared().layout(request);
  PangoLayout* l = layout.get();
  laid.ellipsized = pango_layout_is_ellipsized(l);
  laid.unknownGlyphs = pango_layout_get_unknown_glyphs_count(l);
  const int count = pango_layout_get_line_count(l);
  const int kept = request.maxLines > 0 ? std::min(count, request.maxLines) : count;
  laid.linesLeftOut = kept < count;

  // The block's height, and its top as the painter centres it.
  PangoLayoutIter* iter = pango_layout_get_iter(l);
  double height = 0;
  for (int n = 0; n < kept; ++n) {
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    height = points(y1);
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  const double top = box.minY() + (box.height() - std::min(height, box.height())) / 2;

  std::optional<kit::Rect> ink;
  iter = pango_layout_get_iter(l);
  for (int n = 0; n < kept; ++n) {
    PangoRectangle inked;
    pango_layout_iter_get_line_extents(iter, &inked, nullptr);
    if (inked.width > 0 && inked.height > 0) {
      const kit::Rect line(box.minX() + points(inked.x), top + points(inked.y), points(inked.width),
                           points(inked.height));
      ink = ink ? ink->unionWith(line) : line;
    }
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  if (!ink)
    return laid;
  // The painter clips to the box, two points taller at the top and the bottom.
  const kit::Rect paintClip(box.minX(), box.minY() - 2, box.width(), box.height() + 4);
  laid.beyondBox = !within(*ink, paintClip);
  if (auto shown = ink->intersection(paintClip))
    laid.ink = label.convertRectTo(*shown, nullptr);
  return laid;
}

// Whether `view` hides what lies under it, seen through ancestors of `opacity` together.
bool isOpaque(const kit::View& view, double opacity) {
  return view.backgroundColor() && view.backgroundColor()->alpha >= 0.99 &&
         opacity * view.alpha() >= 0.99;
}

// Whether `view` paints anything of its own.
bool paintsItself(const kit::View& view) {
  if (view.backgroundColor() && view.backgroundColor()->alpha > 0)
    return true;
  if (auto* label = dynamic_cast<const kit::Label*>(&view))
    return !label->text().empty();
  if (dynamic_cast<const kit::Button*>(&view))
    return true;
  if (auto* image = dynamic_cast<const kit::ImageView*>(&view))
    return image->displayedImage() != nullptr;
  return false;
}

struct Seen {
  const kit::View* view;
  std::size_t order;                 // in painting order
  std::optional<kit::Rect> visible;  // what of it shows in the window and its clipping ancestors
};

struct SeenText {
  const kit::Label* label;
  const kit::View* owner;  // the button a title belongs to, else the label
  std::size_t order;
  LaidText laid;
  std::optional<kit::Rect> visibleInk;
  bool cutByAncestor = false;
};

class Walker {
 public:
  Walker(kit::View& window, std::string screen) : window_(window), screen_(std::move(screen)) {
    windowBounds_ = frameInWindow(window);
    visit(window, windowBounds_, std::nullopt, false, true, 1);
  }

  std::vector<Finding> findings() {
    std::vector<Finding> found;
    const auto add = [&](const kit::View& view, FindingKind kind, std::string detail) {
      found.push_back({screen_, describe(view), kind, std::move(detail)});
    };
    std::vector<const SeenText*> shown;
    for (const auto& text : texts_) {
      if (!text.visibleInk || covered(*text.visibleInk, text.order))
        continue;
      shown.push_back(&text);
      if (text.laid.unknownGlyphs > 0)
        add(*text.owner, FindingKind::missingGlyph,
            std::to_string(text.laid.unknownGlyphs) + " glyph(s) missing from the fonts in \"" +
                clipped(text.label->text()) + "\"");
      std::string how = text.laid.ellipsized     ? "ends in an ellipsis"
                        : text.laid.linesLeftOut ? "has lines left out"
                        : text.laid.beyondBox    ? "is wider or taller than its view"
                        : text.cutByAncestor     ? "is cut by a view around it"
                                                 : "";
      if (!how.empty())
        add(*text.owner, FindingKind::cutText, "\"" + clipped(text.label->text()) + "\" " + how);
    }
    // Where an opaque view painted over the lower of two texts hides it, they do not meet on
    // screen, as where a callout on a solid ground lies over part of a name.
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        if (overlapsBeyondSlack(*shown[i]->visibleInk, *shown[j]->visibleInk) &&
            !covered(*shown[i]->visibleInk->intersection(*shown[j]->visibleInk),
                     std::min(shown[i]->order, shown[j]->order)))
          add(*shown[i]->owner, FindingKind::overlappingText,
              "\"" + clipped(shown[i]->label->text()) + "\" overlaps " +
                  describe(*shown[j]->owner) + " at " +
                  rectText(*shown[i]->visibleInk->intersection(*shown[j]->visibleInk)));

    // Two buttons cover each other where their frames meet and a touch there lands on one of
    // them: the other cannot be reached there. (Where a touch lands on neither, something else
    // lies over both, as over the cards under the top one of a deck.)
    std::vector<const Seen*> buttons;
    for (const auto& button : buttons_)
      if (button.visible && !covered(*button.visible, button.order))
        buttons.push_back(&button);
    const auto takes = [&](const kit::View& button, const kit::View& hit) {
      return &hit == &button || hit.isDescendantOf(button);
    };
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const auto& a = *buttons[i];
        const auto& b = *buttons[j];
        if (a.view->isDescendantOf(*b.view) || b.view->isDescendantOf(*a.view) ||
            !overlapsBeyondSlack(*a.visible, *b.visible))
          continue;
        const kit::Rect common = *a.visible->intersection(*b.visible);
        const auto hit = window_.hitTest(common.center());
        if (hit && (takes(*a.view, *hit) || takes(*b.view, *hit)))
          add(*a.view, FindingKind::coveredButton,
              "and " + describe(*b.view) + " cover each other at " + rectText(common));
      }
    for (const auto& [view, part] : outside_)
      add(*view, FindingKind::outsideWindow,
          rectText(part) + " reaches beyond the window " + rectText(windowBounds_));
    return found;
  }

 private:
  // Whether an opaque view painted after `order` covers all of `rect`.
  bool covered(const kit::Rect& rect, std::size_t order) const {
    return std::any_of(covers_.begin(), covers_.end(), [&](const Seen& cover) {
      return cover.order > order && cover.visible && cover.visible->contains(rect);
    });
  }

  // `clip`: what the window and every clipping ancestor leave showing; `fixedClip`: the same
  // from clipping ancestors that do not scroll (none: nothing clips); `inScroll`: inside a
  // scroll view's content; `opacity`: the ancestors' alpha together.
  void visit(kit::View& view,
             std::optional<kit::Rect> clip,
             std::optional<kit::Rect> fixedClip,
             bool inScroll,
             bool isWindow,
             double opacity) {
    if (view.isHidden() || view.alpha() <= 0.01 || !clip)
      return;
    const std::size_t order = order_++;
    const kit::Rect frame = frameInWindow(view);
    const auto visible = clip->intersection(frame);
    if (!isWindow && visible) {
      // The dimming under a sheet puts what it covers out of play: it reads as behind the sheet
      // and takes no touches, so its texts and buttons meet the sheet's without a fault.
      if (isOpaque(view, opacity) ||
          view.accessibilityIdentifier == kit::ViewController::kSheetDimmingIdentifier)
        covers_.push_back({&view, order, visible});
      if (dynamic_cast<kit::Button*>(&view))
        buttons_.push_back({&view, order, visible});
      if (!inScroll && paintsItself(view)) {
        const kit::Rect part =
            fixedClip ? fixedClip->intersection(frame).value_or(kit::Rect()) : frame;
        // A view that reaches beyond along with one around it that is reported is part of it.
        const bool partOfReported =
            std::any_of(outside_.begin(), outside_.end(),
                        [&](const auto& reported) { return view.isDescendantOf(*reported.first); });
        if (part.width() > kSlack && part.height() > kSlack && !within(part, windowBounds_) &&
            !partOfReported)
          outside_.emplace_back(&view, part);
      }
      if (auto* label = dynamic_cast<kit::Label*>(&view);
          label && !label->text().empty() && label->textColor().alpha > 0) {
        SeenText text{label, &view, order, layOut(*label), std::nullopt, false};
        if (auto button = std::dynamic_pointer_cast<kit::Button>(view.superview());
            button && button->titleLabel().get() == label)
          text.owner = button.get();
        if (text.laid.ink) {
          text.visibleInk = clip->intersection(*text.laid.ink);
          if (text.visibleInk && fixedClip)
            text.cutByAncestor = !within(*text.laid.ink, *fixedClip);
        }
        texts_.push_back(std::move(text));
      }
    }
    const bool scrolls = dynamic_cast<kit::ScrollView*>(&view) != nullptr;
    if (view.clipsToBounds() && !isWindow) {
      clip = meet(clip, frame);
      // A scroll view's edge scrolls its content in and out of sight rather than cutting it;
      // what lies in the content starts afresh for what clips it.
      fixedClip = scrolls ? std::nullopt
                          : (fixedClip ? fixedClip->intersection(frame) : std::optional(frame));
      if (!scrolls && !fixedClip)
        fixedClip = kit::Rect(frame.minX(), frame.minY(), 0, 0);
    } else if (scrolls) {
      fixedClip = std::nullopt;
    }
    inScroll = inScroll || scrolls;
    for (const auto& child : view.subviews())
      visit(*child, clip, fixedClip, inScroll, false, opacity * view.alpha());
  }

  kit::View& window_;
  std::string screen_;
  kit::Rect windowBounds_;
  std::size_t order_ = 0;
  std::vector<Seen> covers_;
  std::vector<Seen> buttons_;
  std::vector<SeenText> texts_;
  std::vector<std::pair<const kit::View*, kit::Rect>> outside_;
};

// What is meant: each entry names the screen (a part of its name; empty: every screen), the view
// as reports name it (exactly, or its start when the entry ends in '*'), the kind of finding, and
// why it is meant.
struct Allowed {
  const char* screen;
  const char* view;
  FindingKind kind;
  const char* reason;
};

constexpr Allowed kAllowed[] = {
    {"side-menu", "FeedVC.view *", FindingKind::outsideWindow,
     "the open side menu slides the screen beside it partly out of the window"},
    {"side-menu", "MainTabBC.tabBar *", FindingKind::outsideWindow,
     "the open side menu slides the tab bar with its screen partly out of the window"},
    {"lookbook", "View in FolioDetailVC", FindingKind::outsideWindow,
     "a lookbook's lists are as tall as the space under their tab bar slid up over the "
     "carousel; while it is down their foot lies below the window"},
    {"", "ClothItemCollectionCell.subtitleLabel_0 *", FindingKind::cutText,
     "an item's name in a two-column grid is cut to its cell's width; the item screen shows it "
     "whole"},
    {"designer-page", "ClothItemCollectionCell.favoriteButton in DazzoableView.collectionView",
     FindingKind::coveredButton,
     "the designer page's SWIPE button floats over its item grid, whose cells scroll beneath it"},
    {"", "ClothItemView.favoriteButton in DazzoableView.swipeContainer", FindingKind::coveredButton,
     "the cards under the top one of a swipe deck lie beneath it, hearts and all"},
};

bool matches(const char* pattern, const std::string& view) {
  const std::string_view p(pattern);
  if (!p.empty() && p.back() == '*')
    return std::string_view(view).substr(0, p.size() - 1) == p.substr(0, p.size() - 1);
  return view == p;
}

}  // namespace

const char* kindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::overlappingText:
      return "overlapping text";
    case FindingKind::cutText:
      return "cut text";
    case FindingKind::missingGlyph:
      return "missing glyph";
    case FindingKind::coveredButton:
      return "buttons covering each other";
    case FindingKind::outsideWindow:
      return "outside the window";
  }
  return "?";
}

std::vector<Finding> checkWindow(kit::View& window, const std::string& screen) {
  return Walker(window, screen).findings();
}

std::string allowedBecause(const Finding& finding) {
  for (const auto& entry : kAllowed) {
    if (entry.kind == finding.kind && finding.screen.find(entry.screen) != std::string::npos &&
        matches(entry.view, finding.view))
      return entry.reason;
  }
  return {};
}

}  // namespace tour
