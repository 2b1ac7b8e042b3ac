// The tour's checks on small windows: each case lays out a few views and names the kinds of
// finding it must report, none where what looks suspicious from the frames alone is fine on
// screen (frames that overlap while their texts do not, text scrolled out of a scroll view,
// views covered by an opaque view, by a sheet's dimming or hidden).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "src/ui/PagedTabBarView.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/tour/FirstFrameCheck.hpp"
#include "tools/tour/TourChecks.hpp"

namespace {

using tour::FindingKind;

std::shared_ptr<kit::Label> label(kit::Rect frame,
                                  std::string text,
                                  kit::TextAlignment alignment = kit::TextAlignment::left) {
  auto made = std::make_shared<kit::Label>(frame);
  made->setText(std::move(text));
  made->setTextAlignment(alignment);
  return made;
}

std::shared_ptr<kit::Button> button(kit::Rect frame, std::string title) {
  auto made = std::make_shared<kit::Button>(frame);
  made->setTitle(std::move(title), kit::ControlState::normal);
  made->setTitleColor(kit::Color::systemBlue(), kit::ControlState::normal);
  return made;
}

// With `opaque` set, the box gets a white background and hides what lies under it. Without it, no
// colour is set, so the case relies on how a new View paints by default. The cases use such boxes
// as clipping holders and as views that take touches without hiding anything.
std::shared_ptr<kit::View> box(kit::Rect frame, bool opaque) {
  auto made = std::make_shared<kit::View>(frame);
  if (opaque)
    made->setBackgroundColor(kit::Color::white());
  return made;
}

// A 24-point icon: a square of ink `inked` points wide in its middle, clear around it.
std::shared_ptr<kit::Image> icon(double inked) {
  // The icon is 48 pixels square, which at the image scale of 2 below makes 24 points. The margin
  // is in pixels: inked 10 gives margin 14, so rows and columns 14 through 33 are inked, 20 pixels
  // or 10 points. Inked 24 gives margin 0 and a fully inked square. A fractional `inked` is
  // truncated by the cast.
  const int side = 48;
  const int margin = static_cast<int>(24 - inked);
  // The buffer is zero-filled, so every pixel starts fully transparent. The loop below sets only
  // alpha, leaving the ink black.
  std::vector<std::uint8_t> rgba(side * side * 4, 0);
  for (int y = margin; y < side - margin; ++y)
    for (int x = margin; x < side - margin; ++x)
      rgba[(y * side + x) * 4 + 3] = 255;
  // The last argument, 2, matches the scale the tests' renderers paint at, so 48 pixels lay out as
  // 24 points.
  return std::make_shared<kit::Image>(side, side, std::move(rgba), 2);
}

// A button showing `image` centred at its own size, as icon buttons do.
std::shared_ptr<kit::Button> iconButton(kit::Rect frame, std::shared_ptr<kit::Image> image) {
  // Centre content mode keeps the image at its own size whatever the button's frame is. The cases
  // with buttons 0, 10 or 20 points wide rely on this to put ink beside or beyond the frame.
  auto made = std::make_shared<kit::Button>(frame);
  made->setImage(std::move(image), kit::ControlState::normal);
  made->imageView()->setContentMode(kit::ContentMode::center);
  return made;
}

// The image is one colour over the whole frame at scale 2. The contrast and control-on-picture
// cases lay text and controls over it.
std::shared_ptr<kit::ImageView> picture(kit::Rect frame, kit::Color colour) {
  auto made = std::make_shared<kit::ImageView>(frame);
  made->setImage(kit::Image::filled(frame.size, colour, 2));
  return made;
}

std::shared_ptr<kit::Label> coloured(kit::Rect frame, std::string text, kit::Color colour) {
  auto made = label(frame, std::move(text));
  made->setTextColor(colour);
  return made;
}

// A table of `count` rows of plain cells.
class Rows : public kit::TableViewDataSource {
 public:
  // `count_` rows are returned for every section asked about. Each cell is a new default-style
  // cell with the identifier "row" and no text.
  explicit Rows(int count) : count_(count) {}
  // The section argument is ignored, so a table with several sections would get `count_` rows in
  // each.
  int numberOfRowsInSection(kit::TableView&, int) override { return count_; }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&,
                                                   const kit::IndexPath&) override {
    auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::default_, "row");
    return cell;
  }

 private:
  int count_;
};

// The cases keep their Rows in function-local statics, so the source lives for the whole run,
// however the table holds it.
std::shared_ptr<kit::TableView> table(kit::Rect frame, const std::shared_ptr<Rows>& rows) {
  auto made = std::make_shared<kit::TableView>(frame);
  made->setDataSource(rows);
  return made;
}

// The content is three frames wide, for example 1125 points for a width of 375, and paging is on.
// An opaque white box covers all of the content, so the pages paint solid. The short-page cases
// judge pagers built this way by how much of their height shows.
std::shared_ptr<kit::ScrollView> pager(kit::Rect frame) {
  auto made = std::make_shared<kit::ScrollView>(frame);
  made->isPagingEnabled = true;
  made->setClipsToBounds(true);
  made->setContentSize({frame.width() * 3, frame.height()});
  made->addSubview(box({0, 0, frame.width() * 3, frame.height()}, true));
  return made;
}

// A dark, almost black brown. The black-text contrast case expects a finding on it; white text on
// it must pass.
const kit::Color kDark{0.18, 0.12, 0.10, 1};
// This grey on white is expected to pass the contrast check, unlike the near-white text beside it.
const kit::Color kPaleGrey{0.72, 0.72, 0.72, 1};

// `what` is shown through SCOPED_TRACE when a case fails. `build` adds views to the window.
// `expected` holds one entry per finding: order does not matter, because both sides are sorted
// before they are compared, but duplicates count.
struct Case {
  const char* what;
  std::function<void(kit::View& window)> build;
  std::vector<FindingKind> expected;
};

class TourChecksTest : public support::TestEnvironment {
 protected:
  // The base environment is set up first; installing the text measure after it makes it the one in
  // place for every case of this fixture.
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
  }
};

TEST_F(TourChecksTest, FindsWhatAPersonSeesWrongAndNothingElse) {
  const std::vector<Case> cases = {
      {"two texts drawn over each other",
       [](kit::View& w) {
         // This label starts 40 points right of and 4 points below the first, so the two texts
         // share ink and give one overlappingText.
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         w.addSubview(label({60, 104, 200, 24}, "Winter coats"));
       },
       {FindingKind::overlappingText}},
      {"overlapping frames whose texts keep apart",
       [](kit::View& w) {
         // The frames are identical, but one text is drawn at the left edge and the other at the
         // right edge of 300 points. Their ink never meets, so nothing is expected.
         w.addSubview(label({20, 100, 300, 24}, "Left"));
         w.addSubview(label({20, 100, 300, 24}, "Right", kit::TextAlignment::right));
       },
       {}},
      {"a text cut by an ellipsis",
       [](kit::View& w) {
         // A 60-point width cannot hold the text, so it ends in an ellipsis and must give cutText.
         w.addSubview(label({20, 100, 60, 24}, "History of the house"));
       },
       {FindingKind::cutText}},
      {"a text taller than its view, lines left out",
       [](kit::View& w) {
         // Two lines are allowed, but a 24-point height holds only one, so lines are left out.
         // That must also give cutText.
         auto two = label({20, 100, 80, 24}, "History of the house and its makers");
         two->setNumberOfLines(2);
         w.addSubview(two);
       },
       {FindingKind::cutText}},
      {"a text wider than the view around it that clips",
       [](kit::View& w) {
         // The holder is 50 points wide and clips, while its label asks for 200. What the clip
         // removes counts as cut text even though the label's own frame is wide enough.
         auto clip = box({20, 100, 50, 30}, false);
         clip->setClipsToBounds(true);
         clip->addSubview(label({0, 0, 200, 24}, "Add to lookbook"));
         w.addSubview(clip);
       },
       {FindingKind::cutText}},
      {"a text half scrolled out of a scroll view",
       [](kit::View& w) {
         auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 100, 375, 200});
         scroll->setClipsToBounds(true);
         // The label sits 10 of its 24 points above the clipping scroll view's top. Text scrolled
         // out of view is not a fault, so nothing is expected.
         scroll->addSubview(label({20, -10, 200, 24}, "Scrolled away"));
         w.addSubview(scroll);
       },
       {}},
      {"a field's placeholder and another's text cut at its edge",
       [](kit::View& w) {
         // Two 90-point fields each overflow, one through its placeholder and one through typed
         // text. Each field gives its own cutText, hence the two entries.
         auto placeholder = std::make_shared<kit::TextField>(kit::Rect{20, 100, 90, 30});
         placeholder->setPlaceholder("Search designers, items and people");
         w.addSubview(placeholder);
         auto typed = std::make_shared<kit::TextField>(kit::Rect{20, 200, 90, 30});
         typed->setText("A long look for a long weekend");
         w.addSubview(typed);
       },
       {FindingKind::cutText, FindingKind::cutText}},
      {"fields whose placeholder and text fit",
       [](kit::View& w) {
         // The same texts in 300-point fields fit, and short typed text fits too, so nothing is
         // expected.
         auto placeholder = std::make_shared<kit::TextField>(kit::Rect{20, 100, 300, 30});
         placeholder->setPlaceholder("Search designers, items and people");
         w.addSubview(placeholder);
         auto typed = std::make_shared<kit::TextField>(kit::Rect{20, 200, 300, 30});
         typed->setText("Coats");
         w.addSubview(typed);
       },
       {}},
      {"a button's title cut beside its picture",
       [](kit::View& w) {
         // The 10-point icon takes room from a 90-point button, leaving too little for the title,
         // which must give cutText.
         auto both = button({20, 100, 90, 40}, "Add to lookbook");
         both->setImage(icon(10), kit::ControlState::normal);
         w.addSubview(both);
       },
       {FindingKind::cutText}},
      {"a picture beside a title of signs that say the same, and beside words",
       [](kit::View& w) {
         // A picture together with a title of a single sign that says the same thing gives
         // doubledButton. The "+ Add" button pairs its picture with words and must pass. The third
         // button has the sign alone and no picture, which gives glyphForPicture.
         auto chevron = button({20, 100, 90, 40}, "\u2039");
         chevron->setImage(icon(10), kit::ControlState::normal);
         w.addSubview(chevron);
         auto words = button({20, 200, 200, 40}, "+ Add");
         words->setImage(icon(10), kit::ControlState::normal);
         w.addSubview(words);
         w.addSubview(button({20, 300, 90, 40}, "\u2039"));
       },
       {FindingKind::doubledButton, FindingKind::glyphForPicture}},
      {"signs typed for pictures, beside punctuation, a name's mark and words with signs",
       [](kit::View& w) {
         // Only three findings are expected, from the first three views, each a lone sign the case
         // title calls typed in place of a picture. The punctuation pair, the name's mark, "+ Add"
         // and the count followed by a sign must all pass.
         w.addSubview(button({20, 100, 44, 44}, "\u2665"));
         w.addSubview(label({20, 160, 44, 24}, "\u2192"));
         w.addSubview(label({20, 200, 44, 24}, "\U0001F4F7"));
         w.addSubview(label({100, 100, 44, 24}, "\u2022 \u2026"));
         w.addSubview(label({100, 160, 44, 24}, "\u2122"));
         w.addSubview(button({100, 200, 120, 44}, "+ Add"));
         w.addSubview(label({240, 100, 80, 24}, "12 \u203A"));
       },
       {FindingKind::glyphForPicture, FindingKind::glyphForPicture, FindingKind::glyphForPicture}},
      {"closing guillemets and a closing quote alone, and a closing guillemet after words",
       [](kit::View& w) {
         // Each of the first three views holds one sign alone and is expected to be reported. The
         // fourth has the sign after a word and must pass.
         w.addSubview(button({20, 100, 44, 44}, "\u203A"));
         w.addSubview(label({20, 160, 44, 24}, "\u00BB"));
         w.addSubview(label({20, 200, 44, 24}, "\u201D"));
         w.addSubview(button({100, 100, 120, 44}, "More \u00BB"));
       },
       {FindingKind::glyphForPicture, FindingKind::glyphForPicture, FindingKind::glyphForPicture}},
      {"a button and a switch over a picture, and controls that are not",
       [](kit::View& w) {
         // The dark picture spans y 80 to 280. The white-titled Share button and the switch at y
         // 200 both lie on it, which accounts for the two controlOnPicture findings. The untitled
         // touch area, the icon button at y 320 and the Back button on the bar must not be
         // reported.
         w.addSubview(picture({0, 80, 375, 200}, kDark));
         auto share = button({20, 100, 80, 40}, "Share");
         share->setTitleColor(kit::Color::white(), kit::ControlState::normal);
         w.addSubview(share);
         auto toggle = std::make_shared<kit::Switch>();
         toggle->setFrame({280, 200, 51, 31});
         w.addSubview(toggle);
         // A touch area that shows nothing of its own.
         w.addSubview(std::make_shared<kit::Button>(kit::Rect{20, 200, 200, 60}));
         // A button showing a picture of its own on white.
         w.addSubview(iconButton({20, 320, 44, 44}, icon(10)));
         // A bar painted over a picture, and a button on the bar.
         w.addSubview(picture({0, 400, 375, 200}, kDark));
         // This opaque bar is added after the second picture, so it covers the top 60 points. The
         // Back button added next sits on the bar, not on the picture.
         w.addSubview(box({0, 400, 375, 60}, true));
         w.addSubview(button({20, 410, 60, 40}, "Back"));
       },
       {FindingKind::controlOnPicture, FindingKind::controlOnPicture}},
      {"a glyph no font has",
       [](kit::View& w) {
         // The bytes after "Tag" encode a character the case expects no installed font to draw,
         // which must give exactly one missingGlyph.
         w.addSubview(label({20, 100, 200, 24}, "Tag \xF3\xB0\x80\x80"));
       },
       {FindingKind::missingGlyph}},
      {"overlapping texts under an opaque view or hidden",
       [](kit::View& w) {
         // This pair overlaps like the first case, but the opaque box added last, at y 90 to 150,
         // covers both labels. Overlapping text that cannot be seen is not reported.
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         w.addSubview(label({60, 104, 200, 24}, "Winter coats"));
         auto hidden = label({20, 300, 200, 24}, "Summer dresses");
         w.addSubview(hidden);
         w.addSubview(label({60, 304, 200, 24}, "Winter coats"));
         // The hidden flag is set once both labels are in the window. It is the state at check
         // time that keeps the second pair from being reported.
         hidden->setHidden(true);
         w.addSubview(box({0, 90, 375, 60}, true));
       },
       {}},
      {"a text on a solid ground over part of another, meeting it only there",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         // The callout is opaque and spans x 80 to 360 at y 96 to 128. Its label therefore meets
         // "Summer dresses" only on the solid ground laid over it, so nothing is expected.
         auto callout = box({80, 96, 280, 32}, true);
         callout->addSubview(label({0, 4, 280, 24}, "Winter coats"));
         w.addSubview(callout);
       },
       {}},
      {"buttons covering each other, and a button with a text apart",
       [](kit::View& w) {
         // Follow spans x 20 to 140 and y 100 to 144; Share spans x 100 to 220 and y 110 to 154.
         // They share the region x 100 to 140, y 110 to 144, giving one coveredButton. Like lies
         // far below and adds nothing.
         w.addSubview(button({20, 100, 120, 44}, "Follow"));
         w.addSubview(button({100, 110, 120, 44}, "Share"));
         w.addSubview(button({20, 300, 120, 44}, "Like"));
       },
       {FindingKind::coveredButton}},
      {"buttons that overlap under a view that takes the touches there",
       [](kit::View& w) {
         w.addSubview(button({20, 100, 120, 44}, "Follow"));
         w.addSubview(button({100, 110, 120, 44}, "Share"));
         // The same overlapping pair as before, but this clear box is added last over y 90 to 170,
         // on top of both. It takes the touches there, so no finding is expected.
         w.addSubview(box({0, 90, 375, 80}, false));
       },
       {}},
      {"a presenter's button and text under a sheet's dimming, meeting the sheet's",
       [](kit::View& w) {
         w.addSubview(button({12, 44, 60, 44}, "Back"));
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         // The dimming view covers the whole window and carries the identifier the checks look
         // for. The presenter's Back button and label beneath it must not be reported, even though
         // the sheet's own Back button and label overlap them in window coordinates.
         auto dimming = std::make_shared<kit::View>(w.bounds());
         dimming->accessibilityIdentifier = kit::ViewController::kSheetDimmingIdentifier;
         dimming->setBackgroundColor(kit::Color::black().withAlphaComponent(0.4));
         w.addSubview(dimming);
         auto sheet = box({0, 54, 375, 758}, true);
         // In window coordinates this button spans y 66 to 88, inside the presenter's Back button
         // at y 44 to 88. The sheet's label at y 104 likewise meets "Summer dresses".
         sheet->addSubview(button({12, 12, 60, 22}, "Back"));
         sheet->addSubview(label({60, 50, 200, 24}, "Winter coats"));
         w.addSubview(sheet);
       },
       {}},
      {"a view of no width whose own picture part lies beside it, and buttons that fit theirs",
       [](kit::View& w) {
         // As a control that lays out the parts it builds without regard to its own width.
         auto holder = std::make_shared<kit::View>(kit::Rect{40, 100, 0, 44});
         // The part is marked internal and placed at x 0 to 20 of a holder 0 points wide, so all
         // of its ink lies outside the holder. That is the single paintsOutsideBounds the case
         // expects.
         auto part = std::make_shared<kit::ImageView>(icon(20));
         part->setFrame({0, 12, 20, 20});
         part->markInternal();
         holder->addSubview(part);
         w.addSubview(holder);
         // Both icon buttons, the one with no width and the 44-point one, must pass: only the
         // holder's part is expected to be reported.
         w.addSubview(iconButton({120, 100, 0, 44}, icon(20)));
         w.addSubview(iconButton({200, 100, 44, 44}, icon(20)));
       },
       {FindingKind::paintsOutsideBounds}},
      {"a picture larger than its button whose ink keeps inside it, and one clipped to it",
       [](kit::View& w) {
         // The 24-point image is larger than the 20-point button, but its 16-point ink square,
         // centred, leaves 2 points on each side inside the frame.
         w.addSubview(iconButton({40, 100, 20, 20}, icon(16)));
         // The full 24-point ink overflows this 10-point button, but the button clips to its
         // bounds, so nothing paints outside and nothing is expected.
         auto clipped = iconButton({120, 100, 10, 10}, icon(24));
         clipped->setClipsToBounds(true);
         w.addSubview(clipped);
       },
       {}},
      {"dark text on a dark picture, and light text on it",
       [](kit::View& w) {
         w.addSubview(picture({0, 80, 375, 200}, kDark));
         // Black on the dark picture gives the one lowContrast. The white line below it must pass.
         w.addSubview(coloured({20, 100, 300, 24}, "Everyday Kochi", kit::Color::black()));
         w.addSubview(coloured({20, 200, 300, 24}, "Everyday Kochi", kit::Color::white()));
       },
       {FindingKind::lowContrast}},
      {"the house's pale grey on white, and white text all but gone on white",
       [](kit::View& w) {
         w.addSubview(box({0, 80, 375, 200}, true));
         // On the opaque white box, the pale grey must pass, while the near-white line below it
         // must give the single lowContrast.
         w.addSubview(coloured({20, 100, 300, 24}, "COMMENTS", kPaleGrey));
         w.addSubview(coloured({20, 200, 300, 24}, "COMMENTS", kit::Color::white(0.93)));
       },
       {FindingKind::lowContrast}},
      {"dark text on a dark picture under a veil laid over the screen",
       [](kit::View& w) {
         w.addSubview(picture({0, 80, 375, 200}, kDark));
         w.addSubview(coloured({20, 100, 300, 24}, "Everyday Kochi", kit::Color::black()));
         // The 60% black veil is added last and covers the whole window. Under it, black on dark
         // is no longer reported, so nothing is expected.
         auto veil = std::make_shared<kit::View>(w.bounds());
         veil->setBackgroundColor(kit::Color::black().withAlphaComponent(0.6));
         w.addSubview(veil);
       },
       {}},
      {"an empty list with no word, and one with a line over it",
       [](kit::View& w) {
         // Both tables share one empty source. Only the upper table, with nothing over it, gives
         // silentEmptyList. The label at y 500 lies over the lower table, which spans y 400 to
         // 700.
         static const auto none = std::make_shared<Rows>(0);
         w.addSubview(table({0, 80, 375, 300}, none));
         w.addSubview(table({0, 400, 375, 300}, none));
         w.addSubview(label({20, 500, 300, 24}, "No lookbooks yet"));
       },
       {FindingKind::silentEmptyList}},
      {"a list with rows, and an empty one too small to read as a page",
       [](kit::View& w) {
         static const auto three = std::make_shared<Rows>(3);
         static const auto none = std::make_shared<Rows>(0);
         w.addSubview(table({0, 80, 375, 300}, three));
         // An empty table 20 points tall is too small to read as a page, and the table with three
         // rows has content, so nothing is expected.
         w.addSubview(table({0, 400, 375, 20}, none));
       },
       {}},
      {"tab pages 60 points tall, and pages of a whole screen",
       [](kit::View& w) {
         // The 60-point pager gives shortPage; the 400-point one must pass.
         w.addSubview(pager({0, 80, 375, 60}));
         w.addSubview(pager({0, 200, 375, 400}));
       },
       {FindingKind::shortPage}},
      {"tab pages whose foot a bar painted over them leaves 60 points of",
       [](kit::View& w) {
         // The pager spans y 300 to 812, and the opaque box from y 360 covers everything below
         // that. Only 60 points of its top remain visible, so shortPage is expected even though
         // its frame is tall.
         w.addSubview(pager({0, 300, 375, 512}));
         w.addSubview(box({0, 360, 375, 452}, true));
       },
       {FindingKind::shortPage}},
      {"a view partly outside the window, and one in a scroll view's content",
       [](kit::View& w) {
         // This box starts at x 300 and is 100 wide, and is expected to reach past the window's
         // edge. The same box placed in a scroll view's content must not be reported.
         w.addSubview(box({300, 100, 100, 40}, true));
         auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 200, 375, 200});
         scroll->addSubview(box({300, 0, 100, 40}, true));
         w.addSubview(scroll);
       },
       {FindingKind::outsideWindow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case keeps one case's views from reaching the next.
    auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    c.build(*window);
    // Layout is run before painting and checking, so the checks see settled frames.
    window->layoutIfNeeded();
    // Scale 2 matches the scale of the images the helpers build.
    kit::Renderer renderer(2);
    // The painted surface is handed to checkWindow alongside the window. "case" is the screen name
    // the findings carry.
    const kit::Surface painted = renderer.render(*window);
    std::vector<FindingKind> found;
    std::string listed;
    for (const auto& finding : tour::checkWindow(*window, "case", &painted)) {
      found.push_back(finding.kind);
      listed += std::string("\n  ") + tour::kindName(finding.kind) + " " + finding.view + ": " +
                finding.detail;
    }
    auto expected = c.expected;
    // Sorting both sides turns the comparison into an equality of multisets of kinds, so the order
    // in which checks report does not matter.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "found:" << listed;
  }
}

TEST_F(TourChecksTest, TellsEachPictureNameNoPictureIsRegisteredAsOnce) {
  // "grid" is registered before the check exists. The lookups that follow are what the check is
  // expected to reflect.
  kit::Image::registerNamed("grid", kit::Image::filled({4, 4}, kit::Color::white()));
  tour::PictureNameCheck check;
  EXPECT_TRUE(kit::Image::named("grid"));
  // "grid_dark" is looked up twice but must give only one finding.
  EXPECT_FALSE(kit::Image::named("grid_dark"));
  EXPECT_FALSE(kit::Image::named("grid_dark"));
  // Looked up before it is registered, as code that registers a picture once may do.
  EXPECT_FALSE(kit::Image::named("arrow"));
  // "arrow" missed once and was registered afterwards, so at check time it must not be reported.
  kit::Image::registerNamed("arrow", kit::Image::filled({4, 4}, kit::Color::white()));
  // The first check reports "grid_dark" once, tagged with the screen passed in.
  const auto first = check.check("home");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, FindingKind::unregisteredPicture);
  EXPECT_EQ(first[0].view, "picture \"grid_dark\"");
  EXPECT_EQ(first[0].screen, "home");
  // "grid_dark" misses again before the second check and must not be reported a second time. Only
  // the new name, "icon_stack_dark", comes out, and it is credited to "profile".
  EXPECT_FALSE(kit::Image::named("grid_dark"));
  EXPECT_FALSE(kit::Image::named("icon_stack_dark"));
  const auto second = check.check("profile");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].view, "picture \"icon_stack_dark\"");
}

// A 24-point picture: a square of `ink` `inked` points wide in its middle, clear around it.
std::shared_ptr<kit::Image> inkedIcon(double inked, kit::Color ink) {
  // Each pixel with any alpha gets the ink's colour, and its alpha is kept. Each component in 0 to
  // 1 is scaled by 255 and truncated: white gives 255 and black gives 0.
  auto plain = icon(inked);
  std::vector<std::uint8_t> rgba = plain->rgba();
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i + 3] > 0) {
      rgba[i] = static_cast<std::uint8_t>(ink.red * 255);
      rgba[i + 1] = static_cast<std::uint8_t>(ink.green * 255);
      rgba[i + 2] = static_cast<std::uint8_t>(ink.blue * 255);
    }
  return std::make_shared<kit::Image>(plain->pixelWidth(), plain->pixelHeight(), std::move(rgba),
                                      2);
}

TEST_F(TourChecksTest, TellsBackAndMenuControlsOfAnotherKindThanMostScreensShow) {
  struct Screen {
    const char* name;
    std::function<std::shared_ptr<kit::Button>()> control;
  };
  // This factory gives a 44-point icon button at the bar's place, with an 8-point square of ink in
  // the given colour, an identifier and an accessibility label. The label may be empty, as on
  // contest and settings.
  const auto picture = [](const char* identifier, const char* label, kit::Color ink) {
    return [=] {
      auto made = iconButton({8, 44, 44, 44}, inkedIcon(8, ink));
      made->accessibilityIdentifier = identifier;
      made->accessibilityLabel = label;
      return made;
    };
  };
  // This factory gives a 60-point titled button at the same place, with no picture.
  const auto titled = [](const char* identifier, const char* title) {
    return [=] {
      auto made = button({8, 44, 60, 44}, title);
      made->accessibilityIdentifier = identifier;
      return made;
    };
  };
  // Back controls: contest, profile and settings are pictures; followers is titled. Menu controls:
  // feed is a picture; offers is a titled sign. Feedback and sign-up are neither, so the two
  // titled controls are the odd ones out.
  const std::vector<Screen> screens = {
      {"contest", picture("ContestVC.ruleBack", "", kit::Color::black())},
      // The same chevron in the light ink of a bar on a picture is the same control.
      {"profile", picture("UserProfileVC.menuButton", "Back", kit::Color::white())},
      {"settings", picture("SettingsVC.btnBack", "", kit::Color::black())},
      {"followers", titled("UserTableVC.back", "Back")},
      {"feed", picture("FeedVC.menuButton", "Menu", kit::Color::black())},
      {"offers", titled("OffersVC.btnMenu", "\u2630")},
      // Neither back nor menu: a word holding "back", and a close control.
      {"feedback", titled("SendFeedbackVC.feedbackButton", "Send")},
      {"sign-up", picture("SignUpVC.close", "Close", kit::Color::black())},
  };
  tour::BarControlCheck check;
  for (const auto& screen : screens) {
    auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    window->addSubview(screen.control());
    // On every screen, a hidden titled back button is added beside the visible control. It must
    // never count, or "followers" would not stand out.
    auto hidden = titled("HiddenVC.back", "< Back")();
    hidden->setHidden(true);
    window->addSubview(hidden);
    window->layoutIfNeeded();
    // Each look adds one screen's controls to what the check has seen. The findings are read only
    // after all screens, since which kind most screens show is known only then.
    check.look(*window, screen.name);
  }
  const auto found = check.findings();
  // Exactly two findings are expected, in the order the screens were looked at: followers first,
  // then offers.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].screen, "followers");
  EXPECT_EQ(found[0].view, "UserTableVC.back");
  EXPECT_EQ(found[0].kind, FindingKind::mixedBarControls);
  EXPECT_NE(found[0].detail.find("the title \"Back\""), std::string::npos) << found[0].detail;
  // "3 others" counts the picture back controls on contest, profile and settings. The hidden
  // button and the non-back controls do not count.
  EXPECT_NE(found[0].detail.find("3 others"), std::string::npos) << found[0].detail;
  EXPECT_EQ(found[1].screen, "offers");
  EXPECT_EQ(found[1].view, "OffersVC.btnMenu");
}

// A screen opened by a tap or a reply shows in the window before its transition has run: what its
// first frame shows of its tabs, its pages, its bar's controls and the views coming in is
// compared with what it shows once the transition has run. A control that moves (a bounce),
// controls fading in the pages, views that stay hidden, go, or come in out of sight are no part
// of it.
TEST_F(TourChecksTest, TellsWhereAScreensFirstFrameIsNotTheStateItSettlesIn) {
  // A plain root view is used, not a window. The five parts below are opaque boxes added straight
  // to it.
  auto root = std::make_shared<kit::View>(kit::Window::kDefaultFrame);
  auto tabs =
      std::make_shared<tavlin::PagedTabBarView>(std::vector<std::string>{"ONE", "TWO"}, "Screen");
  tabs->setFrame({0, 60, 375, 44});
  // The pages are added to the root before the heart is added inside them. This makes the heart a
  // view within the pages, whose fading in must go unreported.
  auto pages = pager({0, 104, 375, 400});
  pages->accessibilityIdentifier = "Screen.pages";
  auto style = button({300, 16, 44, 44}, "S");
  style->accessibilityIdentifier = "Screen.style";
  auto disc = button({300, 600, 60, 60}, "GO");
  disc->accessibilityIdentifier = "Screen.disc";
  auto inPage = button({10, 10, 44, 44}, "x");
  inPage->accessibilityIdentifier = "Screen.heart";
  const auto part = [&](const char* name, kit::Rect frame) {
    auto made = box(frame, true);
    made->accessibilityIdentifier = name;
    root->addSubview(made);
    return made;
  };
  auto badge = part("Screen.badge", {10, 16, 30, 30});
  auto kept = part("Screen.kept", {50, 16, 30, 30});
  auto gone = part("Screen.gone", {90, 16, 30, 30});
  auto below = part("Screen.below", {0, 900, 375, 30});
  auto holder = part("Screen.holder", {130, 16, 30, 30});
  auto inHolder = box({0, 0, 30, 30}, true);
  inHolder->accessibilityIdentifier = "Screen.inHolder";
  holder->addSubview(inHolder);
  for (const auto& view : std::vector<std::shared_ptr<kit::View>>{tabs, pages, style, disc})
    root->addSubview(view);
  pages->addSubview(inPage);
  // Tab 0 is selected for the first frame. The settled state below moves to tab 1 and scrolls the
  // pages one width, 375 points, so both the tab bar and the pages are reported.
  tabs->selectTab(0, 375);
  // The first frame: the first tab and page, its underline clear, the style button fading away,
  // a badge fading in, the disc starting its bounce and a heart in the pages fading in.
  auto underline = tabs->tabBarIndicator();
  underline->setAlpha(0);
  kit::View::animate(0.3, [&] { style->setAlpha(0); });
  badge->setAlpha(0);
  kit::View::animate(0.3, [&] { badge->setAlpha(1); });
  // The disc moves up 8 points in a repeating, auto-reversing bounce. This movement is expected to
  // be left out of the comparison.
  kit::View::animate(1, 0.1, kit::AnimationOptions::repeat | kit::AnimationOptions::autoreverse,
                     [&] { disc->setFrame(disc->frame().offsetBy(0, -8)); });
  inPage->setAlpha(0);
  kit::View::animate(0.3, [&] { inPage->setAlpha(1); });
  // kept stays hidden throughout. gone is removed before it is shown again. below is at y 900.
  // inHolder is shown inside a holder whose alpha stays 0. None of the four may be reported.
  for (const auto& view : {kept, gone, below, inHolder})
    view->setHidden(true);
  holder->setAlpha(0);
  // The third argument marks this as the first-frame capture. The later capture passes false.
  const auto first = tour::firstFrameState(*root, queue().now(), true);
  // Running the queue for 0.35 seconds takes it past the 0.3-second fades, so style has faded out
  // and badge and heart have faded in by the settled capture.
  queue().runFor(0.35);
  tabs->selectTab(1, 375);
  pages->setContentOffset({375, 0});
  underline->setAlpha(1);
  gone->removeFromSuperview();
  gone->setHidden(false);
  below->setHidden(false);
  inHolder->setHidden(false);
  const auto settled = tour::firstFrameState(*root, queue().now(), false);
  std::vector<std::string> views;
  for (const auto& finding : tour::firstFrameFindings(first, settled, "Screen")) {
    EXPECT_EQ(finding.kind, FindingKind::firstFrame);
    views.push_back(finding.view);
  }
  // These are the five expected views, in the order the findings come: the tab bar, the pages, the
  // fading style button, the fading-in badge and the underline, whose alpha goes from 0 to 1.
  EXPECT_EQ(views, (std::vector<std::string>{"PagedTabBarView", "Screen.pages", "Screen.style",
                                             "Screen.badge", "Screen.tabBarIndicator"}));
  // Its first frame its settled state: nothing to tell.
  EXPECT_TRUE(
      tour::firstFrameFindings(tour::firstFrameState(*root, queue().now(), true), settled, "Screen")
          .empty());
}

// A screen whose badge comes in once the screen has appeared: its first frame does not show it.
class LateBadgeScreen : public kit::ViewController {
 public:
  // The badge is built hidden in viewDidLoad and shown only in viewDidAppear. The first frame
  // painted with this screen therefore lacks a view its settled state has.
  explicit LateBadgeScreen(std::string name) : name_(std::move(name)) {}
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    badge_ = box({10, 100, 30, 30}, true);
    badge_->accessibilityIdentifier = name_ + ".badge";
    badge_->setHidden(true);
    view()->addSubview(badge_);
  }
  void viewDidAppear(bool animated) override {
    kit::ViewController::viewDidAppear(animated);
    badge_->setHidden(false);
  }

 private:
  std::string name_;
  std::shared_ptr<kit::View> badge_;
};

// The fixture provides the window, clock, queue and navigation used below.
class FirstFrameCheckTest : public support::ScreenTestEnvironment<> {};

// The check sees every screen that comes into the window, whether a tap opens it or a reply
// brings it in a frame of its own: each is looked at in the first frame painted with it, and the
// badge that comes in only once it has appeared is told on both.
TEST_F(FirstFrameCheckTest, LooksAtTheFirstFrameOfAScreenATapOpensAndOfOneAReplyBrings) {
  std::vector<std::string> found;
  // Each finding the check reports goes to this callback, which asserts its kind and records the
  // view name.
  tour::FirstFrameCheck check(window().sharedAs<kit::Window>(), clock(), queue(),
                              [&](const tour::Finding& finding) {
                                EXPECT_EQ(finding.kind, FindingKind::firstFrame);
                                found.push_back(finding.view);
                              });
  // A tap, looked at around it as the tour does.
  check.look();
  navigation().pushViewController(std::make_shared<LateBadgeScreen>("Tapped"), true);
  // look returns true here because a screen new to the window has come in since the previous look.
  ASSERT_TRUE(check.look()) << "the tapped screen is new in the window";
  settle();
  EXPECT_EQ(found, (std::vector<std::string>{"Tapped.badge in LateBadgeScreen"}));

  // A reply, handled in a run of the main queue between two frames: no tap looks around it.
  found.clear();
  // The push runs from the main queue with no look around it. The finding must still arrive after
  // settle, so the check has to catch the new screen in its first frame by itself.
  queue().async(
      [&] { navigation().pushViewController(std::make_shared<LateBadgeScreen>("Replied"), true); });
  settle();
  EXPECT_EQ(found, (std::vector<std::string>{"Replied.badge in LateBadgeScreen"}));
}

TEST(TourAllowListTest, HoldsWhatIsMeantOnTheScreensItNames) {
  struct Entry {
    tour::Finding finding;
    bool meant;
  };
  // Each entry pairs a finding with whether allowedBecause must give a reason for it. The same
  // view and kind can be allowed on one screen and not on another, and a different kind on an
  // allowed view and screen is not allowed.
  const std::vector<Entry> entries = {
      {{"side-menu", "FeedVC.view in NavigationController", FindingKind::outsideWindow, ""}, true},
      {{"home", "FeedVC.view in NavigationController", FindingKind::outsideWindow, ""}, false},
      {{"side-menu", "FeedVC.view in NavigationController", FindingKind::cutText, ""}, false},
      {{"side-menu-again", "MainTabBC.tabBar in MainTabBC", FindingKind::outsideWindow, ""}, true},
      {{"side-menu", "MainTabBC.view in MainTabBC", FindingKind::outsideWindow, ""}, false},
      {{"favourites", "ClothItemCollectionCell.subtitleLabel_0 in DazzoableView.collectionView",
        FindingKind::cutText, ""},
       false},
      // What is right on the screens an entry names is a fault on any other.
      {{"item-s-comments", "ClothItemDetailVC.backButton in ClothItemDetailVC",
        FindingKind::controlOnPicture, ""},
       true},
      {{"offers", "ClothItemDetailVC.backButton in ClothItemDetailVC",
        FindingKind::controlOnPicture, ""},
       false},
      {{"item-collection", "ClothItemView.favoriteButton in DazzoableView.swipeContainer",
        FindingKind::controlOnPicture, ""},
       true},
      {{"home", "ClothItemView.favoriteButton in DazzoableView.swipeContainer",
        FindingKind::controlOnPicture, ""},
       false},
      {{"settings", "NavigationBar.back in NavigationController",
        FindingKind::mixedBarControls, ""},
       false},
      // The designer's SWIPE button floats over the items' grid, whose last row scrolls clear of
      // it; a button over the cells of another screen's grid is not meant.
      {{"offer-s-designer-page", "DesignerVC.btnSwipeTheEdit in DesignerVC",
        FindingKind::controlOnPicture, ""},
       true},
      // At rest the SWIPE button lies on a picture, clear of every heart.
      {{"designer-page-items",
        "ClothItemCollectionCell.favoriteButton in DazzoableView.collectionView",
        FindingKind::coveredButton, ""},
       false},
      {{"category-s-items", "DesignerVC.btnSwipeTheEdit in DesignerVC",
        FindingKind::controlOnPicture, ""},
       false},
      {{"favourites-items",
        "ClothItemCollectionCell.favoriteButton in DazzoableView.collectionView",
        FindingKind::coveredButton, ""},
       false},
  };
  // allowedBecause returns an empty string for findings that are not allowed. Any non-empty string
  // counts as allowed, whatever reason it gives.
  for (const auto& entry : entries)
    EXPECT_EQ(!tour::allowedBecause(entry.finding).empty(), entry.meant)
        << entry.finding.screen << " / " << entry.finding.view << " / "
        << tour::kindName(entry.finding.kind);
}

}  // namespace
