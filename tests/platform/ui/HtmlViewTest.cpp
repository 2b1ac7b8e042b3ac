/*
 * Tests an HTML view that lays out, paints and hit-tests cleaned markup itself, along with the
 * markup cleaner and the web view built on that view. Painting goes into RecordingContext, which
 * keeps each text run with its origin and each picture's rectangle. Tests read words and positions
 * from it, and centreOf turns a run into a window point for the ScreenDriver to tap.
 * HtmlLinkRecorder serves as both delegates: it collects tapped links and answers image requests,
 * giving a picture only for swatch.png. Hostile pages go through expectShownSafely, which builds,
 * measures, reads, paints and hit-tests each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/net/Exchange.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/HtmlMarkup.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/NullGraphicsContext.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Point;
using kit::Rect;

// What a view painted: its text runs where they start, and its pictures' rectangles.
class RecordingContext final : public support::NullGraphicsContext {
 public:
  // One drawText call: the text exactly as drawn and the point it was drawn at.
  struct Run {
    std::string text;
    Point origin;
  };
  std::vector<Run> runs;
  std::vector<Rect> images;

  // The image itself is ignored; only its rectangle is kept, so tests check how many pictures were
  // drawn, their sizes and their order.
  void drawImage(const kit::Image&, const Rect& rect, const kit::Color*) override {
    images.push_back(rect);
  }
  void drawText(std::string_view text, Point origin, const kit::Font&, const kit::Color&) override {
    runs.push_back({std::string(text), origin});
  }

  // Joins the runs with single spaces, skipping empty runs and runs made only of spaces. For
  // example, runs "Terms", " ", "of" give "Terms of".
  std::string words() const {
    std::string all;
    for (const auto& run : runs) {
      if (run.text.find_first_not_of(' ') == std::string::npos)
        continue;
      all += (all.empty() ? "" : " ") + run.text;
    }
    return all;
  }
  // Returns the first run whose whole text equals `text`, or null if none does; a run that only
  // contains the text does not match.
  const Run* find(std::string_view text) const {
    for (const auto& run : runs) {
      if (run.text == text)
        return &run;
    }
    return nullptr;
  }
};

// Paints the whole of the view's bounds into a new context and returns that context by value.
RecordingContext paint(kit::HtmlView& view) {
  RecordingContext context;
  view.draw(context, view.bounds());
  return context;
}

class HtmlLinkRecorder : public kit::HtmlViewDelegate, public kit::WebViewNavigationDelegate {
 public:
  void htmlViewDidTapLink(kit::HtmlView&, const std::string& address) override {
    links.push_back(address);
  }
  // Records every address asked for. Only "swatch.png" gets a 40 by 30 black picture; every other
  // address gets null, meaning the delegate has no picture.
  std::shared_ptr<const kit::Image> htmlViewImageForAddress(kit::HtmlView&,
                                                            const std::string& address) override {
    asked.push_back(address);
    return address == "swatch.png" ? kit::Image::filled({40, 30}, kit::Color::black()) : nullptr;
  }
  // Web-view links get a "web " prefix, so a test can tell which delegate reported them.
  void webViewDidTapLink(kit::WebView&, const std::string& address) override {
    links.push_back("web " + address);
  }
  std::vector<std::string> links;
  std::vector<std::string> asked;
};

class HtmlViewTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    // One recorder serves every view a test makes, so its lists gather reports from all of them.
    recorder = std::make_shared<HtmlLinkRecorder>();
  }

  // The delegate is set before the markup, so the recorder is already in place for anything the
  // view asks while taking the HTML; then the view is added and laid out.
  std::shared_ptr<kit::HtmlView> show(const std::string& html,
                                      const Rect& frame = {0, 0, 375, 600}) {
    auto view = std::make_shared<kit::HtmlView>(frame);
    view->setDelegate(recorder);
    view->setHTML(html);
    window->addSubview(view);
    window->layoutIfNeeded();
    return view;
  }

  // The middle of the painted run `text` of `view`, in the window.
  Point centreOf(kit::HtmlView& view, std::string_view text) {
    const RecordingContext painted = paint(view);
    const auto* run = painted.find(text);
    EXPECT_NE(run, nullptr) << "no run " << text << " in: " << painted.words();
    // The failed EXPECT above has already marked the test; returning the zero point lets it go on.
    if (!run)
      return {};
    const double width = text.size() * 8;  // 16-point text at the test measure's half a size
    // For "terms" (5 characters, 40 points wide) this is 20 points right of the run's origin and 8
    // below it, converted from view to window coordinates for the driver.
    return view.convertPointTo({run->origin.x + width / 2, run->origin.y + 8}, window.get());
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<HtmlLinkRecorder> recorder;
};

TEST_F(HtmlViewTest, PageWithScriptAndRemoteResourcesShowsItsTextAndLoadsNothing) {
  const std::string remote = server().url("/remote.jpg");
  const std::string page =
      "<html><head><link rel=\"stylesheet\" href=\"" + server().url("/linked.css") +
      "\"><style>@import url(\"" + server().url("/imported.css") +
      "\"); p { color: #333 }</style>"
      "<script>document.write('<p>injected</p>'); fetch('" +
      server().url("/beacon") +
      "');</script></head><body onload=\"alert('loaded')\">"
      "<h1>Terms of use</h1><p>Be kind to each other.</p>"
      "<img src=\"" +
      remote + "\"><div style=\"background-image: url(" + server().url("/background.png") +
      ")\">Thanks</div>"
      "<noscript>Enable scripts</noscript><template><p>hidden</p></template></body></html>";
  auto view = show(page);

  // Only body text shows: nothing written by the script, nothing from noscript, and nothing from
  // the template.
  EXPECT_EQ(view->visibleText(), "Terms of use Be kind to each other. Thanks");
  EXPECT_EQ(paint(*view).words(), "Terms of use Be kind to each other. Thanks");
  // The remote picture was asked of the delegate, which had none; nothing went to the network.
  EXPECT_NE(std::find(recorder->asked.begin(), recorder->asked.end(), remote),
            recorder->asked.end());
  // Waiting until every exchange has settled means a late request would show in the count below.
  waitFor([] { return kit::Exchange::unsettledCount() == 0; });  // what was sent has come back
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(HtmlViewTest, TappedLinkIsReportedAndNotFollowed) {
  // The spaces around the first address are gone in the report. The anchor with only a name has no
  // href, so it is not a link.
  auto view = show(
      "<p>Read the <a href=\" https://example.com/terms \">terms</a> and "
      "<a href=\"mailto:help@example.com\"><b>write</b></a> or <a name=\"x\">anchor</a></p>");
  support::ScreenDriver driver(window);

  driver.tapAt(centreOf(*view, "terms"));
  driver.tapAt(centreOf(*view, "write"));
  driver.tapAt(centreOf(*view, "anchor"));  // no address: not a link
  driver.tapAt(centreOf(*view, "Read"));
  // Lets the queued tap handling finish before the links are checked.
  queue().runFor(1);

  EXPECT_EQ(recorder->links,
            (std::vector<std::string>{"https://example.com/terms", "mailto:help@example.com"}));
  EXPECT_EQ(view->visibleText(), "Read the terms and write or anchor");
}

TEST_F(HtmlViewTest, TapsBesideLinksReachTheViewsBelow) {
  auto cell = std::make_shared<kit::View>(Rect(0, 0, 375, 200));
  int cellTaps = 0;
  cell->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>([&cellTaps](kit::GestureRecognizer& r) {
        // Only the recognized state counts, so other target calls do not inflate the tap count.
        if (r.state() == kit::GestureRecognizer::recognized)
          ++cellTaps;
      }));
  window->addSubview(cell);
  auto view = std::make_shared<kit::HtmlView>(Rect(0, 0, 375, 200));
  view->setDelegate(recorder);
  view->setHTML("<p>Bio text <a href=\"https://example.com/me\">site</a></p>");
  // The HTML view sits inside the cell, so a tap on plain text must pass through it to the cell's
  // recognizer.
  cell->addSubview(view);
  window->layoutIfNeeded();
  support::ScreenDriver driver(window);

  driver.tapAt(centreOf(*view, "Bio"));
  queue().runFor(1);
  EXPECT_EQ(cellTaps, 1);
  EXPECT_TRUE(recorder->links.empty());

  // A tap on the link goes to the view's delegate and not to the cell, so the cell's count stays
  // at 1.
  driver.tapAt(centreOf(*view, "site"));
  queue().runFor(1);
  EXPECT_EQ(cellTaps, 1);
  EXPECT_EQ(recorder->links, std::vector<std::string>{"https://example.com/me"});
}

TEST_F(HtmlViewTest, HeightFollowsTheWidthAndANewWidthLaysThePageOutAgain) {
  std::string words;
  for (int i = 0; i < 40; ++i)
    words += "linen ";
  auto view = show("<body style=\"margin: 0\"><p style=\"margin: 0\">" + words + "</p></body>",
                   Rect(0, 0, 375, 100));

  // contentHeight measures for any width without changing the view's frame.
  const double wide = view->contentHeight(375);
  const double narrow = view->contentHeight(120);
  EXPECT_GT(wide, 0);
  // Forty words at 120 points wide wrap onto many more lines, giving more than twice the height at
  // 375 points.
  EXPECT_GT(narrow, 2 * wide);
  EXPECT_EQ(view->sizeThatFits({120, 0}).height, narrow);
  // A width of 0 falls back to the frame's width of 375, giving the same height as measuring at
  // 375.
  EXPECT_EQ(view->sizeThatFits({0, 0}), (kit::Size{375, wide}));

  // Estimates the farthest right edge of any painted run, using the same 8 points per character as
  // centreOf.
  const auto rightEdge = [&] {
    double right = 0;
    for (const auto& run : paint(*view).runs)
      right = std::max(right, run.origin.x + run.text.size() * 8);
    return right;
  };
  EXPECT_GT(rightEdge(), 300);
  // After the frame narrows and layout runs, a fresh paint must wrap within 120 points.
  view->setFrame(Rect(0, 0, 120, 100));
  window->layoutIfNeeded();
  EXPECT_LE(rightEdge(), 120);
}

// Profile rows append their style after the text; it still applies to the whole row.
TEST_F(HtmlViewTest, StyleAfterTheTextStillApplies) {
  auto plain = show("<body style=\"margin: 0\">Designer of linen</body>");
  auto styled = show(
      "Designer of linen<style>body{font-family: 'AvenirNext-Medium'; font-size:10.0px; "
      "margin: 0}</style>");
  // Both pages have zero margin, so only the 10px font from the trailing style can make the styled
  // page this much shorter.
  EXPECT_LT(styled->contentHeight(343), plain->contentHeight(343) * 0.75);
}

// An ordered list numbers its items from its start, each number on its item's line before it;
// a list of bullets paints no number.
TEST_F(HtmlViewTest, OrderedListsNumberTheirItems) {
  auto view = show(
      "<ol><li>Wash cold</li><li>Dry flat</li><li>Iron low</li></ol>"
      "<ol start=\"7\"><li>Fold</li></ol><ul><li>Store</li></ul>");
  const RecordingContext painted = paint(*view);
  const std::vector<std::pair<std::string, std::string>> items = {
      {"1.", "Wash"}, {"2.", "Dry"}, {"3.", "Iron"}, {"7.", "Fold"}};
  for (const auto& [number, word] : items) {
    SCOPED_TRACE(number);
    const auto* marker = painted.find(number);
    const auto* text = painted.find(word);
    ASSERT_NE(marker, nullptr) << painted.words();
    ASSERT_NE(text, nullptr) << painted.words();
    // The number is painted left of its item's first word and on the same line, within one point.
    EXPECT_LT(marker->origin.x, text->origin.x);
    EXPECT_NEAR(marker->origin.y, text->origin.y, 1);
  }
  // No run contains "0.", and the list that starts at 7 has one item, so "8." must not appear; the
  // bullet list adds no number of its own.
  for (const auto& run : painted.runs)
    EXPECT_EQ(run.text.find("0."), std::string::npos) << painted.words();
  EXPECT_EQ(painted.find("8."), nullptr) << painted.words();
}

TEST_F(HtmlViewTest, ImagesComeOnlyFromTheDelegateOrTheCaller) {
  auto view =
      show("<body style=\"margin: 0\"><img src=\"swatch.png\"><br><img src=\"late.png\"></body>");
  const double before = view->contentHeight(375);
  auto painted = paint(*view);
  // Only the swatch is painted; an image with no picture draws no rectangle.
  ASSERT_EQ(painted.images.size(), 1u);
  EXPECT_EQ(painted.images[0].size, (kit::Size{40, 30}));
  // Exactly one request shows that laying out and painting reuse the delegate's first answer.
  EXPECT_EQ(std::count(recorder->asked.begin(), recorder->asked.end(), "swatch.png"), 1);

  // A picture handed in later (an image cache's answer) takes its place and the page grows.
  view->setImage("late.png", kit::Image::filled({60, 50}, kit::Color::white()));
  // Layout runs again after the new picture, so the height includes its 50 points.
  window->layoutIfNeeded();
  EXPECT_GT(view->contentHeight(375), before);
  painted = paint(*view);
  ASSERT_EQ(painted.images.size(), 2u);
  // Pictures are painted in page order, so the late one comes second.
  EXPECT_EQ(painted.images[1].size, (kit::Size{60, 50}));
}

TEST_F(HtmlViewTest, MarkupIsCleanedBeforeLayout) {
  struct Case {
    const char* name;
    std::string html;
    std::vector<std::string> kept;
    std::vector<std::string> gone;
  };
  // Each case lists pieces that must survive prepare() and pieces that must not. In the escaped
  // attribute, the quote and the script become entities inside href, so no live "<script" is left.
  // In the costly styles, the 2000-character selector and the fifth nested @media (with its rule)
  // are dropped, while the fourth level stays.
  const Case cases[] = {
      {"script and its text",
       "<p>a</p><script>var s = '</p>';</script><SCRIPT>x()</SCRIPT>b",
       {"<p>a</p>", "b"},
       {"script", "var s", "x()"}},
      {"comments", "a<!-- <script>x()</script> -->b", {"ab"}, {"<!--", "x()"}},
      {"svg", "a<svg><script>x()</script><text>t</text></svg>b", {"ab"}, {"svg", "x()"}},
      {"attributes escaped",
       "<a href='x\"><script>y()</script>'>l</a>",
       {"href=\"x&quot;&gt;&lt;script&gt;y()&lt;/script&gt;\""},
       {"<script"}},
      {"style kept as written",
       "<style>@media screen { p > b { color: red } } @import url(x.css); i{}</style>",
       {"<style>@media screen { p > b { color: red } } @import url(x.css); i{}</style>"},
       {}},
      {"costly style rules dropped",
       "<style>" + std::string(2000, 'b') + " { color: red } i { color: blue }" +
           "@media a { @media b { @media c { @media d { @media e { u { x: y } } } } } }</style>",
       {"i { color: blue }", "@media d {"},
       {"bbbb", "@media e", "u { x: y }"}},
      {"text escaped", "1 &lt; 2 &amp; <b>3</b>", {"1 &lt; 2 &amp; <b>3</b>"}, {}},
      {"unknown elements",
       "<fancy-box data-x=1>t</fancy-box>",
       {"<fancy-box data-x=\"1\">t</fancy-box>"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = kit::HtmlMarkup::prepare(c.html);
    for (const auto& s : c.kept)
      EXPECT_NE(out.find(s), std::string::npos) << out;
    for (const auto& s : c.gone)
      EXPECT_EQ(out.find(s), std::string::npos) << out;
  }
}

TEST_F(HtmlViewTest, DeepNestingLosesTagsButKeepsText) {
  std::string html;
  for (int i = 0; i < 300; ++i)
    html += "<div>";
  html += "core";
  const std::string out = kit::HtmlMarkup::prepare(html);
  std::size_t opened = 0;
  // Counts each "<div>" in the output, searching on from one past the last match.
  for (std::size_t at = out.find("<div>"); at != std::string::npos; at = out.find("<div>", at + 1))
    ++opened;
  EXPECT_LE(opened, kit::HtmlMarkup::kMaxDepth);
  EXPECT_GE(opened, kit::HtmlMarkup::kMaxDepth - 3);  // html and body are open elements too
  EXPECT_NE(out.find("core"), std::string::npos);

  // Past the open-tag limit the page is not parsed at all; its words still show.
  std::string flood;
  // One <b> more than kMaxOpenTags stops parsing; the output is the bare words, with the p tag
  // turned into a line break.
  for (std::size_t i = 0; i <= kit::HtmlMarkup::kMaxOpenTags; ++i)
    flood += "<b>";
  EXPECT_EQ(kit::HtmlMarkup::prepare(flood + "bold<p>next"), "bold<br>next");
}

// Pages a careless or hostile server could send: each is laid out, read and painted in bounded
// time and memory, keeping the text it can.
struct HostileCase {
  const char* name;
  std::string html;
  const char* text;  // a word that must still show, or null
};

// Reserving the full length first builds strings of hundreds of thousands of characters in one
// allocation.
std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i)
    out += s;
  return out;
}

// The views are never added to a window. The only checks are a non-negative height and, where
// given, that the word shows; a crash or hang would stop the run itself. Painting and the hit test
// at (10, 10) must only return.
void expectShownSafely(const std::vector<HostileCase>& cases) {
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = std::make_shared<kit::HtmlView>(Rect(0, 0, 375, 600));
    view->setHTML(c.html);
    EXPECT_GE(view->contentHeight(375), 0);
    const std::string text = view->visibleText();
    if (c.text) {
      EXPECT_NE(text.find(c.text), std::string::npos);
    }
    paint(*view);
    // The link found is ignored; only that hit-testing finishes matters.
    view->linkAt({10, 10});
  }
}

TEST_F(HtmlViewTest, HostileNestingNeitherCrashesNorHangs) {
  expectShownSafely({
      {"deep nesting", repeat("<div>", 80000) + "deep" + repeat("</div>", 20000), "deep"},
      {"nesting past the depth limit", repeat("<div>", 1000) + "mid" + repeat("</div>", 1000),
       "mid"},
      {"inline nesting past the depth limit", repeat("<span><i>", 500) + "inline", "inline"},
      {"unclosed nesting", repeat("<span><em>", 40000) + "end", "end"},
      {"misnested formatting", repeat("<b><div></b>x", 40000) + "last", "last"},
      {"nested tables", repeat("<table><tr><td>", 30000) + "cell", "cell"},
      // Styles that lay each level out again: the layout budget runs out and the words show.
      {"shrink-to-fit nesting",
       "<style>div { display: inline-block }</style>" + repeat("<div>x ", 90) + "inner", "inner"},
      {"floats nesting", "<style>div { float: left }</style>" + repeat("<div>y ", 90) + "float",
       "float"},
      {"tables within the nesting limit", repeat("<table><tr><td>", 90) + "cell", "cell"},
      {"nested lists", repeat("<ul><li>", 50000) + "item", "item"},
  });
}

TEST_F(HtmlViewTest, HostileSizesAndStylesNeitherCrashNorHang) {
  expectShownSafely({
      {"huge attribute", "<p title=\"" + repeat("a", 400000) + "\">after</p>", "after"},
      {"huge class list", "<p class=\"" + repeat("c ", 150000) + "\">classes</p>", "classes"},
      {"huge style", "<p style=\"" + repeat("color:red;", 40000) + "\">styled</p>", "styled"},
      {"huge word", "<p>" + repeat("w", 500000) + "</p>", nullptr},
      {"broken tags", "<p <b>< a</ p><<>>&#xZZ;&bogus;</>" + repeat("<", 1000) + "plain", nullptr},
      {"nul bytes", std::string("a\0b<p\0>c</p>", 12), nullptr},
      {"unterminated comment", "text<!-- never closed " + repeat("x", 1000), "text"},
      {"table soup", "<table><p>in</p><tr><div>odd</div><td>cell" + repeat("</td></tr>", 1000),
       "cell"},
      {"long selector", "<style>" + repeat("div ", 5000) + "{color:red}</style><div>body</div>",
       "body"},
      {"nested at-rules", "<style>" + repeat("@media screen{", 2000) + "</style>body", nullptr},
      {"many rules", "<style>" + repeat("p.a > b ~ i + u { color: red }", 10000) + "</style>x",
       "x"},
      {"oversized page", repeat("<p>para</p>", 200000), "para"},
  });
}

TEST_F(HtmlViewTest, WebViewShowsHtmlTextAndReportsLinks) {
  auto web = std::make_shared<kit::WebView>(Rect(0, 0, 375, 600));
  // The navigation delegate is the same recorder, so links from here carry the "web " prefix.
  web->setNavigationDelegate(recorder);
  window->addSubview(web);
  web->loadHTMLString(
      "<h1>Privacy</h1><p>We keep <a href=\"https://example.com/data\">little</a>"
      "</p><script>alert(1)</script>");
  window->layoutIfNeeded();
  support::ScreenDriver driver(window);
  EXPECT_EQ(web->visibleText(), "Privacy We keep little");
  // The driver finds the page's whole visible text as one string.
  EXPECT_NO_THROW(driver.find(support::By::text("Privacy We keep little")));

  // The page is the web view's own part; find it to tap its link.
  std::shared_ptr<kit::HtmlView> page;
  // Searches depth first through the web view's subviews for the HTML view it holds; the loop
  // stops as soon as one is found.
  std::vector<std::shared_ptr<kit::View>> pending{web};
  while (!pending.empty() && !page) {
    auto v = pending.back();
    pending.pop_back();
    page = std::dynamic_pointer_cast<kit::HtmlView>(v);
    pending.insert(pending.end(), v->subviews().begin(), v->subviews().end());
  }
  ASSERT_NE(page, nullptr);
  driver.tapAt(centreOf(*page, "little"));
  queue().runFor(1);
  EXPECT_EQ(recorder->links, std::vector<std::string>{"web https://example.com/data"});

  web->load({server().url("/elsewhere")});
  EXPECT_EQ(web->visibleText(), "") << "the old page goes at once";
}

}  // namespace
