// Samples of what shows over screens (the drawer, the progress overlay, the banner, the in-app
// browser and the share sheet) over a small feed screen, for reviewers and the golden-image
// tests. Pictures are drawn in code so that no file is needed.

#include <algorithm>
#include <cmath>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ProgressOverlay.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

namespace {

// Builds the presentation samples: a feed screen and a menu screen laid out at fixed points, the
// drawing functions for their pictures and icon, and the catalog entries that raise something over
// the feed. Each entry's maker returns the bare feed, or for the drawer a drawer controller
// holding the feed and the menu. Its prepare step then opens the drawer, shows the overlay or
// banner, or presents the browser or share sheet. The catalog runs its clock on for a second
// afterwards, which is when those animations settle; the overlay's step also lines up the clock so
// its spinner is caught at the same moment each time.
constexpr Color kAccent{0.56, 0.27, 0.68, 1};
constexpr Color kPresentationSamplesInk{0.13, 0.13, 0.15, 1};

// Adds a label with the given text, font and colour to parent and returns it, so callers can
// change its alignment.
std::shared_ptr<Label> addPresentationLabel(View& parent,
                                            const Rect& frame,
                                            const std::string& text,
                                            const Font& font,
                                            Color color) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  parent.addSubview(label);
  return label;
}

// A soft gradient tile standing in for a photo, in a hue of its own.
std::shared_ptr<Image> tile(double w, double h, double hue) {
  BitmapContext bitmap({w, h}, true, 2);
  GraphicsContext& g = bitmap.context();
  // Twelve horizontal bands, band i starting t = i / 12 of the way down; the hue's share of red
  // shrinks as t grows and its share of blue grows, while green depends on the hue alone.
  const int bands = 12;
  for (int i = 0; i < bands; ++i) {
    const double t = static_cast<double>(i) / bands;
    g.setFillColor({0.55 + 0.3 * std::sin(hue) * (1 - t), 0.5 + 0.25 * std::sin(hue + 2),
                    0.6 + 0.3 * std::sin(hue + 4) * t, 1});
    // Each band is one point taller than h / 12, so neighbours overlap and no backdrop line shows
    // where h / 12 is fractional; e.g. for h = 95 a band is about 8.92 points tall.
    g.fillRect(Rect(0, h * t, w, h / bands + 1));
  }
  g.setFillColor({1, 1, 1, 0.35});
  g.beginPath();
  // A translucent white disc sized from the width alone (0.4 w on both sides), so it stays round
  // on tall tiles.
  g.addEllipse(Rect(w * 0.3, h * 0.25, w * 0.4, w * 0.4));
  g.fillPath();
  return bitmap.image();
}

// The three bars of a menu button.
std::shared_ptr<Image> menuIcon() {
  BitmapContext bitmap({22, 16}, false, 2);
  GraphicsContext& g = bitmap.context();
  g.setFillColor(Color::black());
  // Bars 2 points tall at y = 0, 7 and 14; the last one ends at 16, the image's full height.
  for (int i = 0; i < 3; ++i)
    g.fillRect(Rect(0, i * 7, 22, 2));
  // As a template image, the bars take the button's tint (the ink colour set in FeedSample) and
  // not the black they are drawn in.
  return bitmap.image()->withRenderingMode(Image::RenderingMode::alwaysTemplate);
}

// A feed of looks under a title bar with a menu button: the centre of the drawer samples.
class FeedSample : public ViewController {
 public:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::white());
    auto menu = std::make_shared<Button>(Rect(8, 48, 44, 40), ButtonType::system);
    menu->setImage(menuIcon(), ControlState::normal);
    menu->setTintColor(kPresentationSamplesInk);
    root.addSubview(menu);
    auto title =
        addPresentationLabel(root, Rect(60, 52, 255, 32), "Discover",
                             Font::namedOrSystem("AvenirNext-Bold", 22), kPresentationSamplesInk);
    title->setTextAlignment(TextAlignment::center);
    for (int i = 0; i < 6; ++i) {
      // Two columns 181.5 points apart, at x = 12 and 193.5 and each 169.5 wide, so the right one
      // ends at 363; rows are 232 apart from y = 100, giving 100, 332 and 564.
      const double x = 12 + (i % 2) * 181.5;
      const double y = 100 + (i / 2) * 232;
      auto photo = std::make_shared<ImageView>(Rect(x, y, 169.5, 190));
      // Drawn at 85 x 95, half the view's 169.5 x 190, and scaled up by aspect fill.
      photo->setImage(tile(85, 95, i * 1.3));
      photo->setContentMode(ContentMode::scaleAspectFill);
      photo->setClipsToBounds(true);
      photo->layer().cornerRadius = 10;
      root.addSubview(photo);
      // A function-local static, built once and indexed by i from 0 to 5.
      static const char* names[] = {"Linen shirt",   "Wool coat", "Pleated skirt",
                                    "Wide trousers", "Knit vest", "Trench"};
      addPresentationLabel(root, Rect(x + 2, y + 194, 165, 20), names[i],
                           Font::namedOrSystem("AvenirNext-DemiBold", 14), kPresentationSamplesInk);
    }
  }
};

// The menu of the drawer sample: a coloured panel with a title and its rows.
class MenuSample : public ViewController {
 public:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(kAccent);
    addPresentationLabel(root, Rect(24, 64, 220, 34), "Style Club",
                         Font::namedOrSystem("AvenirNext-Bold", 26), Color::white());
    const char* rows[] = {"Weekly contest", "Profile",  "Send feedback", "Terms of use",
                          "Privacy policy", "Settings", "Log out"};
    // Rows start at y = 130 and step 52, so the seventh sits at 442; each rule runs 37 points
    // below its row's top, under the 24-point label.
    double y = 130;
    for (const char* row : rows) {
      addPresentationLabel(root, Rect(24, y, 220, 24), row,
                           Font::namedOrSystem("AvenirNext-Medium", 17), Color::white());
      auto rule = std::make_shared<View>(Rect(24, y + 37, 222, 0.5));
      rule->setBackgroundColor(Color::white(1, 0.3));
      root.addSubview(rule);
      y += 52;
    }
    // The footer sits at a fixed y of 760 and does not follow the rows.
    addPresentationLabel(root, Rect(24, 760, 220, 16), "© Style Club", Font::systemFont(11),
                         Color::white(1, 0.7));
  }
};

std::shared_ptr<ViewController> drawerSample() {
  auto menu = std::make_shared<MenuSample>();
  const Rect screen = Screen::main().bounds();
  // The menu width is 85% of the main screen's width, capped at 270: a 375-point-wide screen gives
  // 318.75, so the cap applies, while a 300-point one gives 255.
  menu->preferredContentSize = {std::min(0.85 * screen.width(), 270.0), screen.height()};
  auto drawer = std::make_shared<DrawerController>(std::make_shared<FeedSample>(), menu);
  // With panning off, only the drawer entry's prepare step opens the drawer; a drag does not.
  drawer->setPanningEnabled(false);
  return drawer;
}

std::shared_ptr<ViewController> feedSample() {
  return std::make_shared<FeedSample>();
}

}  // namespace

void registerPresentationSamples() {
  SnapshotCatalog::add(
      {"drawer", "The side drawer open: the menu beside the feed it uncovered", drawerSample,
       [](Window& window) {
         // Opens only if the root really is a drawer controller; the open is animated and settles
         // during the second the catalog runs on its clock after prepare.
         if (auto drawer = std::dynamic_pointer_cast<DrawerController>(window.rootViewController()))
           drawer->open(DrawerSide::left, true);
       }});
  SnapshotCatalog::add(
      {"overlay", "The progress overlay's spinner over a feed", feedSample, [](Window& window) {
         // The picture is taken a second later; it falls on an even second, so
         // the spinner shows the same frame whichever samples ran before.
         MainQueue& queue = MainQueue::main();
         // Rounds the time one second from now up to an even second. Now = 0 gives paint = 2 and a
         // wait of 1; now = 2.3 gives paint = 4 and a wait of 0.7; now = 1 gives a wait of 0. So
         // the overlay always appears at an odd second and is painted at the even one after it.
         const double paint = 2 * std::ceil((queue.now() + 1) / 2);
         queue.runFor(paint - 1 - queue.now());
         ProgressOverlay::show(window.rootViewController()->view(), true);
       }});
  SnapshotCatalog::add(
      {"banner", "A drop-down banner with a title and a subtitle over a feed", feedSample,
       [](Window& window) {
         // Title, subtitle and a green colour; the subtitle's font is swapped before show, so the
         // banner is laid out with that font.
         auto banner = std::make_shared<Banner>("Added to your folio",
                                                "Wool coat is in \"Autumn layers\" now.",
                                                Color{0.33, 0.54, 0.09, 1});
         banner->detailLabel()->setFont(Font::namedOrSystem("AvenirNext-DemiBold", 14));
         banner->show(window.rootViewController()->view(), 3.0);
       }});
  SnapshotCatalog::add({"browser", "The in-app browser over a feed, the link handed to the desktop",
                        feedSample, [](Window& window) {
                          // The browser gets a link to open and is presented animated from the
                          // feed screen, not from the window.
                          window.rootViewController()->present(
                              std::make_shared<BrowserViewController>(
                                  "https://shop.example.com/looks/autumn-layers?ref=feed"),
                              true);
                        }});
  SnapshotCatalog::add({"share", "The share sheet over a feed: a look's text, link and picture",
                        feedSample, [](Window& window) {
                          // Three items of three kinds, in the order the sheet receives them:
                          // text, a link, and a 48 x 48 tile picture.
                          auto sheet =
                              std::make_shared<ActivityViewController>(std::vector<ActivityItem>{
                                  ActivityItem::makeText("Wool coat by Mara, on Style Club"),
                                  ActivityItem::makeURL("https://shop.example.com/items/wool-coat"),
                                  ActivityItem::makeImage(tile(48, 48, 1.3))});
                          window.rootViewController()->present(sheet, true);
                        }});
}

}  // namespace kit
