#pragma once
// The one look of a first-use hint, which the feed, My Lookbooks and the swipe deck share: the
// whole window dimmed, tab bar included, with white words in one face, laid in a column with one
// margin; a tap anywhere or Escape closes it. The screen that shows a hint keeps its cover and
// says when it closes; this lays it over what the screen is shown in.

#include <memory>
#include <string>

#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin::FirstUseHint {

inline constexpr double kDimmingAlpha = 0.7;
// From the window's sides to the words.
inline constexpr double kMargin = 16;
inline constexpr double kLineHeight = 24;

kit::Font font();
// Words of a hint, in its face and colour.
std::shared_ptr<kit::Label> makeText(const std::string& text, kit::TextAlignment alignment);
// Where a hint's words start in `cover`: one line above its middle, for every hint, clear of the
// bars and of the texts that lie under the cover's top rows.
double wordsTop(const kit::View& cover);
// Makes `cover` a hint's cover: dimmed, and closed by `tap`, which Escape gives as well.
void styleCover(kit::View& cover, const std::shared_ptr<kit::TapGestureRecognizer>& tap);
// The view a hint of `screen` covers: the tab bar controller's view when the screen is in one,
// so the tab bar is dimmed too, else the screen's own view.
std::shared_ptr<kit::View> host(kit::ViewController& screen);
// Lays `cover` over the whole of host(screen), in front. Where the cover lies beyond the
// screen's own view, its contents are placed in the screen's view's terms by `origin`.
void placeOver(kit::ViewController& screen, const std::shared_ptr<kit::View>& cover);
// Where the screen's view's top-left corner lies in the cover laid by placeOver.
kit::Point origin(kit::ViewController& screen, const kit::View& cover);
// Takes `cover` out of the window while its screen is away; placeOver brings it back.
void takeAway(const std::shared_ptr<kit::View>& cover);

}  // namespace tavlin::FirstUseHint
