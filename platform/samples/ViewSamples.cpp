// The platform's own view samples: composed views a reviewer looks at and the golden-image tests
// compare. Pictures are drawn in code so that no file is needed.

#include <cmath>

#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"

namespace kit {

namespace {

// Builds the platform's own view samples and registers them with the snapshot catalog under fixed
// names. Most samples are a SampleScreen whose build function lays out labels, buttons, images or
// controls at fixed points on the root view; data sources the views rely on go into the screen's
// kept list. Pictures come from small drawing functions that return bitmaps. When a sample needs a
// state that only exists once the screen is up, such as a scroll, a focused field or a presented
// alert, its catalog entry adds a prepare step, which the catalog runs before painting.
constexpr Color kViewSamplesAccent{0.56, 0.27, 0.68, 1};
constexpr Color kViewSamplesInk{0.13, 0.13, 0.15, 1};

// A screen whose view is built by a function, keeping alive what its views only point to weakly.
class SampleScreen : public ViewController {
 public:
  using Build = std::function<void(SampleScreen&, View&)>;
  explicit SampleScreen(Build build) : build_(std::move(build)) {}
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    // The build runs after the base class has loaded the view and after the white background is
    // set, so whatever it adds or colours sits on top of those defaults.
    build_(*this, *view());
  }
  // Holds shared owners of any type; nothing in this file reads them back, so they simply live
  // until the screen is destroyed.
  std::vector<std::shared_ptr<void>> kept;

 private:
  Build build_;
};

// Wraps a build function in a SampleScreen and returns it as a plain view controller, so the
// lambdas below can serve as catalog makers.
std::shared_ptr<ViewController> screen(SampleScreen::Build build) {
  return std::make_shared<SampleScreen>(std::move(build));
}

// Adds a label in the sample ink colour with the given font (15-point system by default) and
// returns it so callers can restyle it.
std::shared_ptr<Label> addSampleLabel(View& parent,
                                      const Rect& frame,
                                      const std::string& text,
                                      const Font& font = Font::systemFont(15)) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(kViewSamplesInk);
  parent.addSubview(label);
  return label;
}

// Section headings are 18 points tall at x = 16 and 343 wide, matching the 16-point margins used
// throughout; the gray replaces the ink set by addSampleLabel.
void addCaption(View& parent, double y, const std::string& text) {
  auto label = addSampleLabel(parent, Rect(16, y, 343, 18), text,
                              Font::namedOrSystem("AvenirNext-DemiBold", 12));
  label->setTextColor(Color::gray());
}

// A small landscape: sky, sun and hills, in a hue of its own, `w` x `h` points at scale 2.
std::shared_ptr<Image> picture(double w, double h, double hue) {
  // The sky's channels follow the hue through sines offset by 0, 2 and 4 radians, so nearby hues
  // give nearby skies; e.g. hue 0 gives red 0.35, green about 0.73 and blue about 0.60.
  BitmapContext bitmap({w, h}, true, 2);
  GraphicsContext& g = bitmap.context();
  const double r = 0.35 + 0.3 * std::sin(hue);
  const double gr = 0.55 + 0.2 * std::sin(hue + 2);
  const double b = 0.75 + 0.2 * std::sin(hue + 4);
  g.setFillColor({r, gr, b, 1});
  g.fillRect(Rect(0, 0, w, h));
  g.setFillColor({1.0, 0.85, 0.3, 1});
  g.beginPath();
  // The sun's circle is sized from the height alone (h * 0.3 on both sides), so it stays round
  // whatever the picture's aspect.
  g.addEllipse(Rect(w * 0.65, h * 0.15, h * 0.3, h * 0.3));
  g.fillPath();
  g.setFillColor({0.25, 0.55 + 0.1 * std::sin(hue), 0.3, 1});
  g.beginPath();
  // The hills are one closed shape: from the bottom-left corner up the left edge, along one curve
  // to the right edge, then back down, filled over the sky.
  g.moveTo({0, h});
  g.addLineTo({0, h * 0.7});
  g.addCurveTo({w * 0.3, h * 0.45}, {w * 0.5, h * 0.85}, {w, h * 0.6});
  g.addLineTo({w, h});
  g.closePath();
  g.fillPath();
  return bitmap.image();
}

// A heart-shaped mask for template tinting.
std::shared_ptr<Image> heart(double size) {
  BitmapContext bitmap({size, size}, false, 2);
  GraphicsContext& g = bitmap.context();
  g.setFillColor(Color::black());
  g.beginPath();
  const double s = size;
  g.moveTo({s / 2, s * 0.9});
  // The two curves mirror each other about x = s/2, running from the bottom point up to the notch
  // at s * 0.28 and back; their control points lie outside the square to swell the lobes.
  g.addCurveTo({s * -0.2, s * 0.45}, {s * 0.2, s * -0.1}, {s / 2, s * 0.28});
  g.addCurveTo({s * 0.8, s * -0.1}, {s * 1.2, s * 0.45}, {s / 2, s * 0.9});
  g.closePath();
  g.fillPath();
  // Marked as a template, so only its shape is used and the holder's tint colours it; the black
  // fill just sets the shape.
  return bitmap.image()->withRenderingMode(Image::RenderingMode::alwaysTemplate);
}

std::shared_ptr<ViewController> labelsSample() {
  return screen([](SampleScreen&, View& root) {
    addCaption(root, 56, "ATTRIBUTED");
    AttributedString text("Editor picks: ");
    // The range {0, 14} covers all fourteen characters of the lead-in, so the whole of it is bold.
    text.addAttribute(TextAttribute::font, Font::namedOrSystem("AvenirNext-Bold", 17), {0, 14});
    AttributedString accent("linen shirts");
    // Each piece is styled over its own full length before it is appended, so no offset into the
    // joined text ever has to be worked out.
    accent.addAttribute(TextAttribute::foregroundColor, kViewSamplesAccent, {0, 12});
    accent.addAttribute(TextAttribute::underlineStyle, 1, {0, 12});
    text.append(accent);
    AttributedString tail(" and wide trousers in sand, olive and chalk for the warm days ahead.");
    tail.addAttribute(TextAttribute::foregroundColor, Color::darkGray(), {0, tail.length()});
    text.append(tail);
    auto attributed = std::make_shared<Label>(Rect(16, 76, 343, 66));
    attributed->setNumberOfLines(0);
    attributed->setAttributedText(text);
    root.addSubview(attributed);

    addCaption(root, 156, "TRUNCATION: TAIL, MIDDLE, HEAD, CLIPPING");
    const std::string longText = "Oversized wool coat with a shawl collar, deep pockets and a belt";
    const LineBreakMode modes[] = {LineBreakMode::byTruncatingTail,
                                   LineBreakMode::byTruncatingMiddle,
                                   LineBreakMode::byTruncatingHead, LineBreakMode::byClipping};
    double y = 176;
    // One long string in four 250-point rows 28 points apart, one row per line break mode, each on
    // a tint so the label's edge shows where the text is cut.
    for (LineBreakMode mode : modes) {
      auto label = addSampleLabel(root, Rect(16, y, 250, 22), longText);
      label->setLineBreakMode(mode);
      label->setBackgroundColor(Color{0.95, 0.95, 0.97, 1});
      y += 28;
    }

    addCaption(root, 296, "TWO LINES, TRUNCATED; LINE SPACING 6");
    auto two =
        addSampleLabel(root, Rect(16, 316, 250, 44),
                       "A relaxed blazer in washed cotton that goes with everything from denim "
                       "to pleated skirts, and still looks sharp at night.");
    // Two lines in a 44-point-tall label; the rest of the sentence does not fit and is truncated.
    two->setNumberOfLines(2);
    two->setBackgroundColor(Color{0.95, 0.95, 0.97, 1});
    AttributedString spaced("Line spacing keeps long captions readable on small screens.");
    ParagraphStyle style;
    style.lineSpacing = 6;
    // Paragraph style and font both apply over the full length, so every line of the label gets
    // the 6-point spacing.
    spaced.addAttribute(TextAttribute::paragraphStyle, style, {0, spaced.length()});
    spaced.addAttribute(TextAttribute::font, Font::namedOrSystem("AvenirNext-Medium", 15),
                        {0, spaced.length()});
    auto spacedLabel = std::make_shared<Label>(Rect(16, 370, 250, 60));
    spacedLabel->setNumberOfLines(0);
    spacedLabel->setAttributedText(spaced);
    root.addSubview(spacedLabel);

    addCaption(root, 446, "ALIGNMENT AND FACES");
    const TextAlignment alignments[] = {TextAlignment::left, TextAlignment::center,
                                        TextAlignment::right};
    const char* faces[] = {"AvenirNext-Regular", "AvenirNext-DemiBold", "HelveticaNeue-Bold"};
    y = 466;
    // Row i pairs the i-th face with the i-th alignment, so each face appears in one alignment
    // only: left, centre, then right.
    for (int i = 0; i < 3; ++i) {
      auto label =
          addSampleLabel(root, Rect(16, y, 343, 24), faces[i], Font::namedOrSystem(faces[i], 17));
      label->setTextAlignment(alignments[i]);
      label->setBackgroundColor(Color{0.95, 0.95, 0.97, 1});
      y += 30;
    }
    // The label starts with a zero frame; sizeToFit then grows it to its text, and the yellow
    // background shows the fitted size.
    auto sized = addSampleLabel(root, Rect(16, 566, 0, 0), "Sized to fit", Font::systemFont(22));
    sized->setBackgroundColor(Color{1, 0.9, 0.6, 1});
    sized->sizeToFit();
  });
}

std::shared_ptr<Button> addButton(View& root,
                                  const Rect& frame,
                                  ButtonType type,
                                  const std::string& title) {
  // Makes a button of the given type with a title for the normal state only, adds it to root and
  // returns it for further setup.
  auto button = std::make_shared<Button>(frame, type);
  button->setTitle(title, ControlState::normal);
  root.addSubview(button);
  return button;
}

std::shared_ptr<ViewController> buttonsSample() {
  return screen([](SampleScreen&, View& root) {
    const char* states[] = {"Normal", "Highlighted", "Selected", "Disabled"};
    addCaption(root, 56, "SYSTEM BUTTONS");
    addCaption(root, 236, "ROUNDED CUSTOM BUTTONS");
    addCaption(root, 476, "IMAGE AND TITLE");
    // Row i shows every button kind in the state states[i]: 0 untouched, 1 highlighted, 2
    // selected, 3 disabled. System buttons sit at y = 80 + 38i (80, 118, 156, 194), and the custom
    // pair at 260 + 52i.
    for (int i = 0; i < 4; ++i) {
      const double y = 80 + i * 38;
      auto system = addButton(root, Rect(16, y, 160, 32), ButtonType::system, states[i]);
      system->setTitle("Selected", ControlState::selected);

      auto custom = addButton(root, Rect(16, 260 + i * 52, 200, 44), ButtonType::custom,
                              std::string("Follow · ") + states[i]);
      custom->setBackgroundColor(kViewSamplesAccent);
      // A corner radius of half the 44-point height makes the ends fully round.
      custom->layer().cornerRadius = 22;
      custom->setTitleColor(Color::white(), ControlState::normal);
      custom->setTitleColor(Color::white(1, 0.5), ControlState::disabled);
      custom->setTitle("Following", ControlState::selected);
      custom->titleLabel()->setFont(Font::namedOrSystem("AvenirNext-DemiBold", 15));

      auto outlined =
          addButton(root, Rect(232, 260 + i * 52, 127, 44), ButtonType::custom, "Share");
      outlined->layer().borderWidth = 1.5;
      outlined->layer().borderColor = kViewSamplesAccent;
      outlined->layer().cornerRadius = 8;
      outlined->setTitleColor(kViewSamplesAccent, ControlState::normal);
      outlined->setTitleColor(Color::white(), ControlState::selected);
      outlined->setTitleColor(Color::lightGray(), ControlState::disabled);

      // The same forced state goes on all three buttons of the row, so each row compares the kinds
      // side by side.
      for (Button* b : {system.get(), custom.get(), outlined.get()}) {
        if (i == 1)
          b->setHighlighted(true);
        if (i == 2)
          b->setSelected(true);
        if (i == 3)
          b->setEnabled(false);
      }
      // Selected outlined buttons switch to white titles, so this row also fills with the accent
      // to make the white visible.
      if (i == 2)
        outlined->setBackgroundColor(kViewSamplesAccent);
    }
    // Both buttons show the heart template: the system one in its own tint, the custom one in the
    // red set here, which matches its title.
    auto icon = addButton(root, Rect(16, 500, 150, 44), ButtonType::system, "Like");
    icon->setImage(heart(20), ControlState::normal);
    auto tinted = addButton(root, Rect(180, 500, 150, 44), ButtonType::custom, "Liked");
    tinted->setImage(heart(20), ControlState::normal);
    tinted->setTintColor(Color{0.9, 0.2, 0.3, 1});
    tinted->setTitleColor(Color{0.9, 0.2, 0.3, 1}, ControlState::normal);
  });
}

std::shared_ptr<ViewController> imagesSample() {
  return screen([](SampleScreen&, View& root) {
    // Thirteen content modes, laid out three to a row in table order.
    const struct {
      ContentMode mode;
      const char* name;
    } modes[] = {
        {ContentMode::scaleToFill, "scaleToFill"},
        {ContentMode::scaleAspectFit, "aspectFit"},
        {ContentMode::scaleAspectFill, "aspectFill"},
        {ContentMode::redraw, "redraw"},
        {ContentMode::center, "center"},
        {ContentMode::top, "top"},
        {ContentMode::bottom, "bottom"},
        {ContentMode::left, "left"},
        {ContentMode::right, "right"},
        {ContentMode::topLeft, "topLeft"},
        {ContentMode::topRight, "topRight"},
        {ContentMode::bottomLeft, "bottomLeft"},
        {ContentMode::bottomRight, "bottomRight"},
    };
    // All thirteen views share one 60 x 40 picture, so only the mode differs; it is smaller than
    // the 107 x 90 view, which shows where the alignment-only modes place it.
    const auto photo = picture(60, 40, 0.7);
    for (int i = 0; i < 13; ++i) {
      // Columns are 118 points apart and rows 122. For example, i = 4 lands at x = 134, y = 178,
      // and the last, i = 12, at x = 16, y = 544, which is why the two extra views below share the
      // row at y = 544.
      const double x = 16 + (i % 3) * 118;
      const double y = 56 + (i / 3) * 122;
      auto frame = std::make_shared<View>(Rect(x, y, 107, 90));
      frame->setBackgroundColor(Color{0.93, 0.93, 0.95, 1});
      // The grey outer view clips, so any mode that lets the picture spill past 107 x 90 is cut
      // off at its edge.
      frame->setClipsToBounds(true);
      root.addSubview(frame);
      auto view = std::make_shared<ImageView>(Rect(0, 0, 107, 90));
      view->setImage(photo);
      view->setContentMode(modes[i].mode);
      frame->addSubview(view);
      auto caption =
          addSampleLabel(root, Rect(x, y + 92, 107, 16), modes[i].name, Font::systemFont(11));
      caption->setTextAlignment(TextAlignment::center);
    }
    // A template image in its view's tint, and the same picture round with a border.
    auto tinted = std::make_shared<ImageView>(Rect(150, 544, 40, 40));
    tinted->setImage(heart(40));
    tinted->setTintColor(kViewSamplesAccent);
    root.addSubview(tinted);
    auto round = std::make_shared<ImageView>(Rect(252, 544, 80, 80));
    round->setImage(picture(80, 80, 2.5));
    round->setContentMode(ContentMode::scaleAspectFill);
    round->layer().cornerRadius = 40;
    round->layer().borderWidth = 3;
    round->layer().borderColor = Color::white();
    round->setClipsToBounds(true);
    // The shadow goes on an outer view of the same frame that does not clip; the round view, which
    // clips, is moved to 0,0 inside it so it stays where it was placed.
    auto shadow = std::make_shared<View>(Rect(252, 544, 80, 80));
    shadow->layer().shadowOpacity = 0.35;
    shadow->layer().shadowRadius = 6;
    shadow->layer().shadowOffset = {0, 3};
    round->setFrame(Rect(0, 0, 80, 80));
    shadow->addSubview(round);
    root.addSubview(shadow);
  });
}

// Rows of looks, each with a picture and two lines; cells are reused as the table scrolls.
class LooksSource : public TableViewDataSource {
 public:
  // The same reuse name is used by the registration in tableSample and by the dequeue here, so the
  // two must match.
  static constexpr const char* kReuse = "look";
  int numberOfRowsInSection(TableView&, int) override { return 100; }
  std::shared_ptr<TableViewCell> cellForRowAt(TableView& table, const IndexPath& path) override {
    // Text, picture and styling are all set on every call, because a reused cell may still carry
    // the content of an earlier row.
    auto cell = table.dequeueReusableCell(kReuse, path);
    cell->textLabel()->setText("Look " + std::to_string(path.row + 1) + " · " +
                               kNames[path.row % 5]);
    cell->textLabel()->setFont(Font::namedOrSystem("AvenirNext-DemiBold", 16));
    // The modulo binds before the addition, so the count is 12 + (7 * row) % 90, between 12 and
    // 101; e.g. row 13 gives 12 + 91 % 90 = 13.
    cell->detailTextLabel()->setText(std::to_string(12 + path.row * 7 % 90) + " likes · by " +
                                     kDesigners[path.row % 4]);
    // Four pictures cycle, so rows 0, 4 and 8 share one; names cycle every five rows and designers
    // every four.
    cell->imageView()->setImage(pictures_[path.row % pictures_.size()]);
    cell->imageView()->setContentMode(ContentMode::scaleAspectFill);
    cell->imageView()->setClipsToBounds(true);
    cell->imageView()->layer().cornerRadius = 6;
    // Counts calls to this method, one for each cell handed to the table.
    ++made;
    return cell;
  }
  int made = 0;

 private:
  static constexpr const char* kNames[] = {"Linen summer", "City layers", "Weekend denim",
                                           "Evening black", "Soft tailoring"};
  static constexpr const char* kDesigners[] = {"Mara", "Olu", "Sefa", "Jun"};
  // Made once per source: four 56 x 56 pictures, each in a hue of its own.
  std::vector<std::shared_ptr<Image>> pictures_{picture(56, 56, 0.3), picture(56, 56, 1.4),
                                                picture(56, 56, 2.6), picture(56, 56, 3.9)};
};

std::shared_ptr<ViewController> tableSample() {
  return screen([](SampleScreen& screen, View& root) {
    auto source = std::make_shared<LooksSource>();
    screen.kept.push_back(source);
    auto table = std::make_shared<TableView>(Rect(0, 44, 375, 768));
    // The identifier allows lookup by name; the table sample's prepare step instead finds the
    // table as the root's first subview.
    table->accessibilityIdentifier = "sample.table";
    // The table sample's prepare step scrolls by 29 of these 72-point rows, so the two numbers go
    // together.
    table->rowHeight = 72;
    // The factory builds subtitle-style cells, which provide the detail label that cellForRowAt
    // fills in.
    table->registerCell(LooksSource::kReuse, [] {
      return std::make_shared<TableViewCell>(TableViewCellStyle::subtitle, LooksSource::kReuse);
    });
    table->setDataSource(source);
    root.addSubview(table);
  });
}

std::shared_ptr<ViewController> alertSample() {
  // Only the backdrop: a title and six tiles in two columns at x = 16 and 192 and y = 110, 300 and
  // 490; the catalog entry's prepare step presents the alert.
  return screen([](SampleScreen&, View& root) {
    addSampleLabel(root, Rect(16, 60, 343, 30), "Your folio",
                   Font::namedOrSystem("AvenirNext-Bold", 26));
    for (int i = 0; i < 6; ++i) {
      auto tile =
          std::make_shared<ImageView>(Rect(16 + (i % 2) * 176, 110 + (i / 2) * 190, 167, 180));
      tile->setImage(picture(84, 90, i * 1.1));
      tile->setContentMode(ContentMode::scaleAspectFill);
      tile->setClipsToBounds(true);
      tile->layer().cornerRadius = 10;
      root.addSubview(tile);
    }
  });
}

std::shared_ptr<ViewController> controlsSample() {
  return screen([](SampleScreen& screen, View& root) {
    addCaption(root, 52, "SWITCHES, PAGES, SPINNER");
    auto off = std::make_shared<Switch>(Rect(16, 74, 51, 31));
    root.addSubview(off);
    auto on = std::make_shared<Switch>(Rect(80, 74, 51, 31));
    // An off switch and an on switch side by side, each in a 51 x 31 frame.
    on->setOn(true);
    root.addSubview(on);
    auto pages = std::make_shared<PageControl>(Rect(150, 76, 96, 26));
    pages->setNumberOfPages(5);
    // Five dots with the third one (index 2) current, shown in the accent colour.
    pages->setCurrentPage(2);
    pages->pageIndicatorTintColor = Color::lightGray();
    pages->currentPageIndicatorTintColor = kViewSamplesAccent;
    root.addSubview(pages);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::large);
    spinner->setFrame(Rect(280, 72, 37, 37));
    // Started here, so the spinner is drawn mid-turn; which frame appears follows the main queue's
    // clock.
    spinner->startAnimating();
    root.addSubview(spinner);

    addCaption(root, 120, "TEXT FIELDS AND A TEXT VIEW");
    auto empty = std::make_shared<TextField>(Rect(16, 142, 343, 36));
    empty->setPlaceholder("Email address");
    empty->layer().borderWidth = 1;
    empty->layer().borderColor = Color::lightGray();
    empty->layer().cornerRadius = 6;
    root.addSubview(empty);
    auto filled = std::make_shared<TextField>(Rect(16, 186, 343, 36));
    filled->setText("mara@example.com");
    // The identifier lets the controls sample's prepare step find this field and focus it.
    filled->accessibilityIdentifier = "sample.focused";
    filled->layer().borderWidth = 1;
    filled->layer().borderColor = kViewSamplesAccent;
    filled->layer().cornerRadius = 6;
    root.addSubview(filled);
    auto text = std::make_shared<TextView>(Rect(16, 232, 343, 70));
    text->setText("Bio: stylist in Lagos and Lisbon. Vintage, tailoring, bright prints.");
    text->setFont(Font::systemFont(15));
    text->setBackgroundColor(Color{0.96, 0.96, 0.97, 1});
    root.addSubview(text);

    addCaption(root, 312, "PICKER");
    // A local type that is both source and delegate: six rows titled XS to XXL, looked up directly
    // by row.
    struct Sizes : PickerViewDataSource, PickerViewDelegate {
      int pickerViewNumberOfRows(PickerView&, int) override { return 6; }
      std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int) override {
        static const char* names[] = {"XS", "S", "M", "L", "XL", "XXL"};
        return names[row];
      }
    };
    auto sizes = std::make_shared<Sizes>();
    screen.kept.push_back(sizes);
    auto picker = std::make_shared<PickerView>(Rect(16, 330, 343, 140));
    picker->setDataSource(sizes);
    picker->setDelegate(sizes);
    // Row 2, "M", is selected in component 0 before the picker is shown.
    picker->selectRow(2, 0);
    root.addSubview(picker);
  });
}

// Tabs around a navigation stack two screens deep, with an action sheet raised over them.
std::shared_ptr<ViewController> navigationSample() {
  auto home = screen([](SampleScreen&, View& root) {
    addSampleLabel(root, Rect(16, 120, 343, 24), "The first screen of the stack");
  });
  // Only the home screen gets a tab icon; the profile tab gets a title alone.
  home->setTitle("Discover");
  home->tabBarItem().image = heart(24);
  auto navigation = std::make_shared<NavigationController>(home);
  auto detail = screen([](SampleScreen&, View& root) {
    auto photo = std::make_shared<ImageView>(Rect(0, 88, 375, 300));
    photo->setImage(picture(120, 96, 1.9));
    photo->setContentMode(ContentMode::scaleAspectFill);
    photo->setClipsToBounds(true);
    root.addSubview(photo);
    addSampleLabel(root, Rect(16, 400, 343, 24), "Cropped trench coat",
                   Font::namedOrSystem("AvenirNext-DemiBold", 20));
  });
  detail->setTitle("Look");
  // The detail screen is pushed without animation, so the stack is already two deep when it is
  // built and the bar shows a back button.
  navigation->pushViewController(detail, false);
  auto profile = screen([](SampleScreen&, View&) {});
  profile->setTitle("Profile");
  auto tabs = std::make_shared<TabBarController>();
  // Two tabs: the navigation stack first, then an empty profile screen.
  tabs->setViewControllers({navigation, profile});
  return tabs;
}

}  // namespace

void registerViewSamples() {
  // The HTML sample comes first and the card and presentation samples last; since add appends,
  // this call order is the order the catalog lists them in.
  registerHtmlViewSample();
  // Samples that need nothing beyond their own layout pass an empty prepare.
  SnapshotCatalog::add(
      {"labels", "Labels: attributed text, truncation, lines, alignment, faces", labelsSample, {}});
  SnapshotCatalog::add(
      {"buttons", "Buttons in their states: system, custom, rounded, images", buttonsSample, {}});
  SnapshotCatalog::add({"images",
                        "An image in each content mode, a template tint, a round shadow",
                        imagesSample,
                        {}});
  SnapshotCatalog::add({"table", "A table of 100 looks scrolled to row 30, its cells reused",
                        tableSample, [](Window& window) {
                          // Takes the table to be the root view's first subview, as tableSample
                          // adds it; an offset of 29 * 72 = 2088 puts row index 29, "Look 30", at
                          // the top.
                          auto table = std::dynamic_pointer_cast<TableView>(
                              window.rootViewController()->view()->subviews().front());
                          table->setContentOffset({0, 29 * 72});
                          // Lays the window out again at once, so the cells for the new offset are
                          // made before the catalog's own pass.
                          window.layoutIfNeeded();
                        }});
  SnapshotCatalog::add(
      {"alert", "An alert over a dimmed screen", alertSample, [](Window& window) {
         auto alert = AlertController::make(
             "Remove this look?",
             "It leaves your folio and the feeds of the people who follow you.",
             AlertControllerStyle::alert);
         alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel));
         alert->addAction(std::make_shared<AlertAction>("Remove", AlertActionStyle::destructive));
         // Presented animated; the catalog runs its clock on for a second before painting, and
         // that settles the presentation.
         window.rootViewController()->present(alert, true);
       }});
  SnapshotCatalog::add(
      {"navigation", "Tabs, a navigation bar with a back button, an action sheet", navigationSample,
       [](Window& window) {
         // The action sheet has no title, only a message, and three actions with the cancel one
         // last.
         auto sheet = AlertController::make(std::nullopt, "Share this look",
                                            AlertControllerStyle::actionSheet);
         sheet->addAction(std::make_shared<AlertAction>("Copy link", AlertActionStyle::default_));
         sheet->addAction(std::make_shared<AlertAction>("Report", AlertActionStyle::destructive));
         sheet->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel));
         window.rootViewController()->present(sheet, true);
       }});
  SnapshotCatalog::add({"controls",
                        "Switches, page dots, a spinner, fields with a caret, a picker "
                        "and the keyboard",
                        controlsSample, [](Window& window) {
                          // Searches only the root view's direct subviews, where controlsSample
                          // adds the field.
                          for (const auto& v : window.rootViewController()->view()->subviews()) {
                            if (v->accessibilityIdentifier == "sample.focused") {
                              v->becomeFirstResponder();
                              // Focus brings up the caret and the keyboard; if the view is a text
                              // field, part of its text is also selected.
                              if (auto field = std::dynamic_pointer_cast<TextField>(v))
                                field->setSelectedRange({5, 7});
                            }
                          }
                        }});
  registerCardSamples();
  registerPresentationSamples();
}

}  // namespace kit
