#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/desktop/DesktopWindow.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextShaper.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MediaLibraryVC.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/PinchGestureRecognizer.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Rect;

// A small screen: a button that counts its taps into a label, a text field and a long table.
class SampleScreen : public kit::ViewController, public kit::TableViewDataSource {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::white());
    button = std::make_shared<kit::Button>(Rect(16, 60, 120, 44), kit::ButtonType::custom);
    button->setTitle("Add", kit::ControlState::normal);
    button->setBackgroundColor(kit::Color{0.56, 0.27, 0.68, 1});
    button->layer().cornerRadius = 8;
    button->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control&) {
      ++taps;
      label->setText("Added " + std::to_string(taps));
    });
    view()->addSubview(button);
    label = std::make_shared<kit::Label>(Rect(150, 60, 200, 44));
    label->setText("Nothing yet");
    view()->addSubview(label);
    field = std::make_shared<kit::TextField>(Rect(16, 112, 343, 36));
    field->setPlaceholder("Say something");
    field->layer().borderWidth = 1;
    field->layer().borderColor = kit::Color::lightGray();
    view()->addSubview(field);
    table = std::make_shared<kit::TableView>(Rect(0, 160, 375, 652));
    table->registerCell("row", [] { return std::make_shared<kit::TableViewCell>(); });
    view()->addSubview(table);
  }
  void viewDidAppear(bool animated) override {
    kit::ViewController::viewDidAppear(animated);
    table->setDataSource(std::dynamic_pointer_cast<kit::TableViewDataSource>(shared_from_this()));
  }
  int numberOfRowsInSection(kit::TableView&, int) override { return 60; }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& t,
                                                   const kit::IndexPath& path) override {
    auto cell = t.dequeueReusableCell("row", path);
    cell->textLabel()->setText("Row " + std::to_string(path.row));
    return cell;
  }

  std::shared_ptr<kit::Button> button;
  std::shared_ptr<kit::Label> label;
  std::shared_ptr<kit::TextField> field;
  std::shared_ptr<kit::TableView> table;
  int taps = 0;
};

// The real clock, which a test can move ahead: time passes for the window (a pointer resting
// before it is let go) without the test waiting for it.
class MovableClock final : public kit::Clock {
 public:
  double now() const override { return (held_ ? heldAt_.load() : real_.now()) + ahead_.load(); }
  bool isVirtual() const override { return false; }
  void moveAhead(double seconds) { ahead_ = ahead_.load() + seconds; }
  // From now on time passes only as the test moves it.
  void hold() {
    heldAt_ = real_.now();
    held_ = true;
  }

 private:
  kit::RealClock real_;
  std::atomic<double> ahead_ = 0;
  std::atomic<double> heldAt_ = 0;
  std::atomic<bool> held_ = false;
};

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The real window on the display the tests run under (a virtual one in CI); skipped without one.
class DesktopWindowTest : public rendertest::RenderTestEnvironment {
 protected:
  void SetUp() override {
    rendertest::RenderTestEnvironment::SetUp();
    // Without a display (no X or Wayland server), the window runs on SDL's display-less driver.
    // The driver is named by SDL's hint, not written to the environment, which other threads
    // read; like the variable it would have set, the hint yields to one the environment gives.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_DEFAULT);
    // The window runs the app on the real clock.
    windowClock = std::make_shared<MovableClock>();
    kit::MainQueue::install(std::make_shared<kit::MainQueue>(windowClock));
    screen = std::make_shared<SampleScreen>();
    window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    desktop =
        std::make_unique<kit::DesktopWindow>(window, kit::DesktopWindow::Options{"test", 2, 2});
    if (!desktop->open())
      GTEST_SKIP() << desktop->error();
    settle();
  }
  void TearDown() override {
    desktop.reset();
    window.reset();
    screen.reset();
    rendertest::RenderTestEnvironment::TearDown();
  }

  // Turns the loop until it has nothing left to do.
  void settle() {
    for (int i = 0; i < 5; ++i)
      desktop->runOnce(0.02);
  }
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void click(kit::Point p) {
    for (auto type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = desktop->windowID();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(p.x * desktop->zoom());
      e.button.y = static_cast<int>(p.y * desktop->zoom());
      push(e);
      settle();
    }
  }
  // A key pressed (SDL_KEYDOWN) or let go (SDL_KEYUP).
  void key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = desktop->windowID();
    e.key.keysym.sym = sym;
    push(e);
    settle();
  }
  kit::Point centre(const kit::View& view) {
    return view.convertRectTo(view.bounds(), nullptr).center();
  }

  std::shared_ptr<MovableClock> windowClock;
  std::shared_ptr<SampleScreen> screen;
  std::shared_ptr<kit::Window> window;
  std::unique_ptr<kit::DesktopWindow> desktop;
};

TEST_F(DesktopWindowTest, APersonClicksTypesScrollsAndSeesWhatTheRendererPaints) {
  click(centre(*screen->button));
  EXPECT_EQ(screen->taps, 1);
  EXPECT_EQ(screen->label->text(), "Added 1");

  screen->field->clearButtonMode = kit::TextFieldViewMode::whileEditing;
  click(centre(*screen->field));
  ASSERT_TRUE(screen->field->isFirstResponder());
  EXPECT_TRUE(kit::Keyboard::isVisible());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = desktop->windowID();
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Bonjour \xc3\xa9t\xc3\xa9!");
  push(text);
  for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_LEFT, SDLK_BACKSPACE}) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.windowID = desktop->windowID();
    press.key.keysym.sym = key;
    push(press);
  }
  settle();
  // "!" deleted, the caret moved before the last "é", and the "t" before it deleted.
  EXPECT_EQ(screen->field->text(), "Bonjour \xc3\xa9\xc3\xa9");

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = desktop->windowID();
  wheel.wheel.y = -3;
  wheel.wheel.preciseY = -3;
  wheel.wheel.mouseX = static_cast<int>(180 * desktop->zoom());
  wheel.wheel.mouseY = static_cast<int>(300 * desktop->zoom());
  push(wheel);
  settle();
  EXPECT_EQ(screen->table->contentOffset().y, 120);

  // What the window shows is the renderer's picture of the same tree, keyboard included.
  const kit::Surface shown = desktop->readPixels();
  const kit::Surface painted = kit::Renderer(2).render(*window);
  const auto result = rendertest::compareWithin(shown, painted, "desktop-window", 2);
  EXPECT_TRUE(result.matches) << result.message;

  // A click on the field's clear button empties it and leaves it edited.
  ASSERT_TRUE(screen->field->showsClearButton());
  const kit::Rect button = screen->field->clearButtonRect();
  click(screen->field->convertRectTo(button, nullptr).center());
  EXPECT_EQ(screen->field->text(), "");
  EXPECT_TRUE(screen->field->isFirstResponder());
}

// Sizes on a wheel; what the person settled on, in order.
class SizeWheel : public kit::PickerViewDataSource, public kit::PickerViewDelegate {
 public:
  int pickerViewNumberOfRows(kit::PickerView&, int) override { return 6; }
  std::optional<std::string> pickerViewTitleForRow(kit::PickerView&, int row, int) override {
    static const char* names[] = {"XS", "S", "M", "L", "XL", "XXL"};
    return names[row];
  }
  void pickerViewDidSelectRow(kit::PickerView&, int row, int) override { picked.push_back(row); }
  std::vector<int> picked;
};

TEST_F(DesktopWindowTest, APickerOverTheListTakesTheWheelADragAClickAndTheArrows) {
  auto sizes = std::make_shared<SizeWheel>();
  auto picker = std::make_shared<kit::PickerView>(Rect(0, 560, 375, 216));
  picker->setBackgroundColor(kit::Color::white());
  picker->setDataSource(sizes);
  picker->setDelegate(sizes);
  screen->view()->addSubview(picker);
  settle();
  const kit::Point band = centre(*picker);
  const auto pixel = [&](kit::Point p) {
    return kit::Point{p.x * desktop->zoom(), p.y * desktop->zoom()};
  };
  // Turns the loop until the picker settled on as many rows as expected (the test fails on the
  // rows when it gives up).
  const auto settledOn = [&](std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sizes->picked.size() < count && std::chrono::steady_clock::now() < until)
      desktop->runOnce(0.02);
    settle();
    return sizes->picked;
  };

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = desktop->windowID();
  wheel.wheel.y = -2;
  wheel.wheel.preciseY = -2;
  wheel.wheel.mouseX = static_cast<int>(pixel(band).x);
  wheel.wheel.mouseY = static_cast<int>(pixel(band).y);
  push(wheel);
  EXPECT_EQ(settledOn(1), std::vector<int>{2});
  EXPECT_EQ(screen->table->contentOffset().y, 0) << "the list below kept still";

  // A drag up by a row, the button pressed, moved and let go, with rests between.
  const auto mouse = [&](Uint32 type, kit::Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = desktop->windowID();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONUP ? SDL_RELEASED : SDL_PRESSED;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = desktop->windowID();
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = static_cast<int>(pixel(at).x);
      e.motion.y = static_cast<int>(pixel(at).y);
    } else {
      e.button.x = static_cast<int>(pixel(at).x);
      e.button.y = static_cast<int>(pixel(at).y);
    }
    push(e);
    settle();
  };
  mouse(SDL_MOUSEBUTTONDOWN, band);
  for (int step = 1; step <= 4; ++step)
    mouse(SDL_MOUSEMOTION, band + kit::Point{0, -kit::PickerView::kRowHeight * step / 4});
  windowClock->moveAhead(0.15);  // the pointer rests: no flick
  mouse(SDL_MOUSEBUTTONUP, band + kit::Point{0, -kit::PickerView::kRowHeight});
  EXPECT_EQ(settledOn(2), (std::vector<int>{2, 3}));

  // A click on the row above the band, which also gives the picker the arrows.
  click(band + kit::Point{0, -kit::PickerView::kRowHeight});
  EXPECT_EQ(settledOn(3), (std::vector<int>{2, 3, 2}));
  EXPECT_TRUE(picker->isFirstResponder());
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = desktop->windowID();
  down.key.keysym.sym = SDLK_DOWN;
  push(down);
  push(down);
  EXPECT_EQ(settledOn(4), (std::vector<int>{2, 3, 2, 4}));
  EXPECT_EQ(picker->visibleText(), "XL");
  EXPECT_FALSE(kit::Keyboard::isVisible());
}

// A picture that takes a pinch and a tap of two fingers, as a post's photo and the deck's card
// do; what it heard, in order.
struct Photo {
  explicit Photo(kit::View& screen) {
    view = std::make_shared<kit::View>(Rect(40, 170, 300, 200));
    view->setBackgroundColor(kit::Color::gray());
    auto pinch = std::make_shared<kit::PinchGestureRecognizer>([this](kit::GestureRecognizer& r) {
      const auto& p = static_cast<kit::PinchGestureRecognizer&>(r);
      if (r.state() == kit::GestureRecognizer::State::began)
        heard.push_back("pinch");
      else if (r.state() == kit::GestureRecognizer::State::ended)
        heard.push_back("lifted at " + std::to_string(std::lround(p.scale() * 100)) + "%");
      scale = p.scale();
    });
    view->addGestureRecognizer(pinch);
    auto twoFingers = std::make_shared<kit::TapGestureRecognizer>();
    twoFingers->numberOfTouchesRequired = 2;
    twoFingers->addTarget([this](kit::GestureRecognizer&) { heard.push_back("two-finger tap"); });
    view->addGestureRecognizer(twoFingers);
    screen.addSubview(view);
  }
  std::shared_ptr<kit::View> view;
  std::vector<std::string> heard;
  double scale = 1;
};

TEST_F(DesktopWindowTest, ControlWithTheWheelOrATouchpadPinchesAroundThePointer) {
  Photo photo(*screen->view());
  settle();
  const auto at = [&](kit::Point p) {
    return std::pair{static_cast<int>(p.x * desktop->zoom()),
                     static_cast<int>(p.y * desktop->zoom())};
  };
  // `notches` away from the person; a flipped wheel (a touchpad with natural scrolling) reports
  // them the other way round and says so.
  const auto wheel = [&](kit::Point over, float notches, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = desktop->windowID();
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.y = static_cast<Sint32>(flipped ? -notches : notches);
    e.wheel.preciseY = flipped ? -notches : notches;
    std::tie(e.wheel.mouseX, e.wheel.mouseY) = at(over);
    push(e);
    settle();
  };
  const auto control = [&](Uint32 type) { key(type, SDLK_LCTRL); };
  // Near the picture's right edge: both touches still land on it.
  const kit::Point nearEdge = centre(*photo.view) + kit::Point{140, 0};

  control(SDL_KEYDOWN);
  wheel(nearEdge, 2);   // spread by two notches
  wheel(nearEdge, -1);  // and drawn together by one
  EXPECT_DOUBLE_EQ(photo.scale, kit::DesktopWindow::kPinchNotch);
  EXPECT_EQ(photo.heard, std::vector<std::string>{"pinch"}) << "the fingers stay down";
  control(SDL_KEYUP);
  EXPECT_EQ(photo.heard, (std::vector<std::string>{"pinch", "lifted at 125%"}));

  // A flipped wheel pinches the way the person turns it, as the plain one does.
  photo.heard.clear();
  control(SDL_KEYDOWN);
  wheel(nearEdge, 3, true);
  wheel(nearEdge, -1, true);
  control(SDL_KEYUP);
  EXPECT_EQ(photo.heard, (std::vector<std::string>{"pinch", "lifted at 156%"}));

  // Over the list, which takes no pinch, Control and the wheel do nothing; the wheel alone
  // still scrolls it.
  const kit::Point overList = centre(*screen->table);
  control(SDL_KEYDOWN);
  wheel(overList, -3);
  control(SDL_KEYUP);
  EXPECT_EQ(screen->table->contentOffset().y, 0);
  EXPECT_TRUE(window->activeTouches().empty());
  wheel(overList, -3);
  EXPECT_EQ(screen->table->contentOffset().y, 120);

  // A touchpad's pinch, around the pointer, ends as its fingers lift.
  photo.heard.clear();
  SDL_Event moved{};
  moved.type = SDL_MOUSEMOTION;
  moved.motion.windowID = desktop->windowID();
  std::tie(moved.motion.x, moved.motion.y) = at(centre(*photo.view));
  push(moved);
  SDL_Event spread{};
  spread.type = SDL_MULTIGESTURE;
  spread.mgesture.touchId = 77;
  spread.mgesture.dDist = 0.2f;
  spread.mgesture.numFingers = 2;
  push(spread);
  settle();
  EXPECT_EQ(photo.heard, std::vector<std::string>{"pinch"});
  SDL_Event lifted{};
  lifted.type = SDL_FINGERUP;
  lifted.tfinger.touchId = 77;
  lifted.tfinger.fingerId = 1;
  push(lifted);
  settle();
  const double expected = 1 + 0.2f * window->bounds().width() / kit::DesktopWindow::kPinchSpan;
  EXPECT_EQ(photo.heard,
            (std::vector<std::string>{
                "pinch", "lifted at " + std::to_string(std::lround(expected * 100)) + "%"}));
  EXPECT_TRUE(window->activeTouches().empty());
}

TEST_F(DesktopWindowTest, ARightClickIsATapOfTwoFingersAndATouchScreensFingersAreTouches) {
  Photo photo(*screen->view());
  settle();
  const auto mouse = [&](Uint32 type, Uint8 button, kit::Point p, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = desktop->windowID();
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(p.x * desktop->zoom());
    e.button.y = static_cast<int>(p.y * desktop->zoom());
    push(e);
    settle();
  };
  const auto rightClick = [&](kit::Point p) {
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, p);
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, p);
  };
  rightClick(centre(*photo.view));
  EXPECT_EQ(photo.heard, std::vector<std::string>{"two-finger tap"});
  // Where nothing takes a tap of two fingers, a right click presses nothing.
  rightClick(centre(*screen->button));
  EXPECT_EQ(screen->taps, 0);
  EXPECT_TRUE(window->activeTouches().empty());

  // Over a button inside the picture (the sound button of an item's video page) the right click
  // is the picture's tap of two fingers alone: it presses the button neither with it nor first.
  int presses = 0;
  auto sound = std::make_shared<kit::Button>(Rect(250, 150, 40, 40), kit::ButtonType::custom);
  sound->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++presses; });
  photo.view->addSubview(sound);
  settle();
  photo.heard.clear();
  rightClick(centre(*sound));
  EXPECT_EQ(photo.heard, std::vector<std::string>{"two-finger tap"});
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(sound->isHighlighted());
  EXPECT_TRUE(window->activeTouches().empty());

  // Fingers on a touch screen, at their places as shares of the window.
  const auto touchScreen = [&](Uint32 type, SDL_FingerID id, kit::Point p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(p.x / window->bounds().width());
    e.tfinger.y = static_cast<float>(p.y / window->bounds().height());
    push(e);
    settle();
  };
  const kit::Point button = centre(*screen->button);
  touchScreen(SDL_FINGERDOWN, 1, button);
  // SDL's copy of the finger as the mouse is not a second tap.
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, button, SDL_TOUCH_MOUSEID);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, button, SDL_TOUCH_MOUSEID);
  touchScreen(SDL_FINGERUP, 1, button);
  EXPECT_EQ(screen->taps, 1);

  // Two fingers spread apart on the picture pinch it.
  photo.heard.clear();
  const kit::Point middle = centre(*photo.view);
  touchScreen(SDL_FINGERDOWN, 1, middle - kit::Point{20, 0});
  touchScreen(SDL_FINGERDOWN, 2, middle + kit::Point{20, 0});
  touchScreen(SDL_FINGERMOTION, 1, middle - kit::Point{40, 0});
  touchScreen(SDL_FINGERMOTION, 2, middle + kit::Point{40, 0});
  touchScreen(SDL_FINGERUP, 1, middle - kit::Point{40, 0});
  touchScreen(SDL_FINGERUP, 2, middle + kit::Point{40, 0});
  EXPECT_EQ(photo.heard, (std::vector<std::string>{"pinch", "lifted at 200%"}));
  EXPECT_TRUE(window->activeTouches().empty());
}

// The photo picker is worked with the mouse: a click on a thumbnail selects it, the wheel scrolls
// the grid.
TEST_F(DesktopWindowTest, ThePhotoPickersGridTakesClicksAndTheWheel) {
  const auto folder = tempDir() / "pictures";
  std::filesystem::create_directories(folder);
  const auto png = *kit::Image::filled({40, 40}, kit::Color::gray())->pngData();
  for (int i = 0; i < 40; ++i) {
    std::ofstream(folder / ("p" + std::to_string(100 + i) + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.maxNumberOfItems = 3;
  auto picker = kit::MediaPicker::make(configuration);
  screen->present(picker, false);
  settle();
  auto library = std::dynamic_pointer_cast<kit::MediaLibraryVC>(picker->topViewController());
  ASSERT_TRUE(library);
  auto& grid = *library->grid();
  click(centre(*grid.cellForItem(kit::IndexPath::forItem(1, 0))));
  EXPECT_EQ(picker->selection(), std::vector<std::size_t>{1});

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = desktop->windowID();
  wheel.wheel.y = -3;
  wheel.wheel.preciseY = -3;
  const kit::Point over = centre(grid);
  wheel.wheel.mouseX = static_cast<int>(over.x * desktop->zoom());
  wheel.wheel.mouseY = static_cast<int>(over.y * desktop->zoom());
  push(wheel);
  settle();
  EXPECT_GT(grid.contentOffset().y, 0);
}

TEST_F(DesktopWindowTest, ClicksOnTheKeyboardAreaTypeItsKeysAndReachNothingBelow) {
  click(centre(*screen->field));
  ASSERT_TRUE(kit::Keyboard::isVisible());
  const auto keys = kit::ControlPainter::keyboardKeys(kit::Keyboard::shownFrame());
  const auto keyCentre = [&](const std::string& title) {
    for (const auto& key : keys) {
      if (key.title == title)
        return key.frame.center();
    }
    ADD_FAILURE() << "no key " << title;
    return kit::Point{};
  };
  for (const char* title : {"\u21e7", "h", "i", "space", "\u232b", "return"})
    click(keyCentre(title));
  EXPECT_EQ(screen->field->text(), "Hi");
  // Between the keys: the table row below the keyboard takes no tap.
  click({kit::Keyboard::shownFrame().minX() + 1, kit::Keyboard::shownFrame().minY() + 2});
  EXPECT_FALSE(screen->table->indexPathForSelectedRow());
}

TEST_F(DesktopWindowTest, TheWindowComesUpShowingTheFirstScreenAlreadyPainted) {
  desktop.reset();
  auto first = std::make_shared<kit::ViewController>();
  first->view()->setBackgroundColor(kit::Color{0.9, 0.3, 0.2, 1});
  auto app = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  app->setRootViewController(first);
  app->makeKeyAndVisible();
  // The next screen is already waiting on the queue, as a launch screen's successor may be when
  // start-up was slow: the window still opens on the first one.
  kit::MainQueue::main().async([app] { app->setRootViewController(nullptr); });
  desktop = std::make_unique<kit::DesktopWindow>(app, kit::DesktopWindow::Options{"first", 2, 2});
  ASSERT_TRUE(desktop->open()) << desktop->error();
  EXPECT_EQ(desktop->paintCount(), 1u);
  EXPECT_TRUE(SDL_GetWindowFlags(SDL_GetWindowFromID(desktop->windowID())) & SDL_WINDOW_SHOWN);
  const kit::Surface shown = desktop->readPixels();
  const auto result =
      rendertest::compareWithin(shown, kit::Renderer(2).render(*app), "first-frame", 2);
  EXPECT_TRUE(result.matches) << result.message;
  EXPECT_EQ(app->rootViewController(), first) << "nothing ran before the first frame";
  desktop->runOnce(0);
  EXPECT_EQ(app->rootViewController(), nullptr);
}

TEST_F(DesktopWindowTest, AZoomThatMakesNoWholePixelsStillPaintsTheWholeWindow) {
  desktop.reset();
  const kit::Color red{0.9, 0.3, 0.2, 1};
  auto first = std::make_shared<kit::ViewController>();
  first->view()->setBackgroundColor(red);
  auto app = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  app->setRootViewController(first);
  app->makeKeyAndVisible();
  // 375 points at 1.25 are 468.75 pixels, in a window 469 wide.
  desktop = std::make_unique<kit::DesktopWindow>(app, kit::DesktopWindow::Options{"edge", 2, 1.25});
  ASSERT_TRUE(desktop->open()) << desktop->error();
  const kit::Surface shown = desktop->readPixels();
  ASSERT_EQ(shown.pixelWidth(), 469);
  const auto expected = 0xff000000u | 0xe64d33u;
  const auto near = [&](std::uint32_t pixel) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((pixel >> shift) & 0xff) -
                   static_cast<int>((expected >> shift) & 0xff)) > 2)
        return false;
    }
    return true;
  };
  int wrong = 0;
  for (int y = 0; y < shown.pixelHeight(); ++y) {
    wrong += !near(shown.row(y)[shown.pixelWidth() - 1]);
    if (y == shown.pixelHeight() - 1) {
      for (int x = 0; x < shown.pixelWidth(); ++x)
        wrong += !near(shown.row(y)[x]);
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels of the window's last column or row not the screen's colour";
}

TEST_F(DesktopWindowTest, WhileIdleTheWindowReadiesFacesOfTextATurnAtATime) {
  // Each idle turn readies one face and size of text and ends, so that what comes in meanwhile
  // waits for one face at most.
  bool ran = false;
  kit::MainQueue::main().async([&ran] { ran = true; });
  desktop->runOnce(1.0);
  EXPECT_TRUE(ran);
  const auto start = std::chrono::steady_clock::now();
  int turns = 0;
  while (!kit::TextShaper::shared().facesReady() && turns < 200) {
    desktop->runOnce(1.0);
    ++turns;
  }
  EXPECT_TRUE(kit::TextShaper::shared().facesReady());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            0.5 * turns + 1)
      << "a turn that readies a face does not then sleep";
  EXPECT_FALSE(kit::TextShaper::shared().readyNextFace());
}

TEST_F(DesktopWindowTest, AnIdleWindowNeitherPaintsNorSpendsTime) {
  // Only a display server lets SDL sleep in its wait: a display-less driver's wait is cut into
  // short slices, so there the loop's waits and time are not measured, only what it paints.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const bool displayServer = driver == "x11" || driver == "wayland";
  // Once the faces of text a window readies while idle are ready (here at once).
  while (kit::TextShaper::shared().readyNextFace()) {
  }
  const auto paints = desktop->paintCount();
  const double cpu = cpuSeconds();
  // A stray event from the display server may end one wait early; the loop is idle for a second
  // however many waits that takes.
  const auto start = std::chrono::steady_clock::now();
  int waits = 0;
  for (double waited = 0; waited < 1.0; ++waits) {
    desktop->runOnce(1.0 - waited);
    waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  EXPECT_EQ(desktop->paintCount(), paints);
  if (displayServer) {
    EXPECT_LE(waits, 5) << "the loop sleeps until its limit";
    // A loop that spins burns the whole second; a quarter of it leaves room for a loaded
    // machine and the sanitizers' own threads.
    EXPECT_LT(cpuSeconds() - cpu, 0.25);
  }

  // A task posted from another thread while the loop sleeps wakes it at once (on a display
  // server, the one wait ends early), and what the task changed is painted.
  const auto woken = std::chrono::steady_clock::now();
  const auto since = [&woken] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - woken).count();
  };
  // The task is posted once the loop sleeps; a stray event that ends a wait before then only
  // sends the loop back to sleep.
  std::atomic<bool> posted = false;
  std::atomic<bool> gaveUp = false;
  kit::MainQueue& queue = kit::MainQueue::main();
  std::thread poster([this, &posted, &gaveUp, &queue] {
    while (!queue.isWaiting() && !gaveUp)
      std::this_thread::yield();
    posted = true;
    queue.async([this] { screen->label->setText("From afar"); });
  });
  do {
    desktop->runOnce(5.0);
  } while (!posted && since() < 2.0);
  gaveUp = true;
  poster.join();
  desktop->runOnce(0.0);
  EXPECT_LT(since(), 2.0);
  EXPECT_EQ(screen->label->text(), "From afar");
  EXPECT_EQ(desktop->paintCount(), paints + 1);
}

TEST_F(DesktopWindowTest, ATurnPaintsOnlyWhenWhatTheWindowShowsChanged) {
  // A still screen (a launch screen: a background, a label, a button) and the next screen, made
  // while the first is shown.
  desktop.reset();
  auto still = std::make_shared<kit::ViewController>();
  still->view()->setBackgroundColor(kit::Color::white());
  auto label = std::make_shared<kit::Label>(Rect(16, 60, 300, 44));
  label->setText("Welcome");
  still->view()->addSubview(label);
  auto button = std::make_shared<kit::Button>(Rect(16, 120, 120, 44), kit::ButtonType::custom);
  button->setTitle("Go", kit::ControlState::normal);
  still->view()->addSubview(button);
  auto app = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  app->setRootViewController(still);
  app->makeKeyAndVisible();
  desktop = std::make_unique<kit::DesktopWindow>(app, kit::DesktopWindow::Options{"still", 2, 2});
  ASSERT_TRUE(desktop->open()) << desktop->error();
  settle();
  auto next = std::make_shared<SampleScreen>();
  next->loadViewIfNeeded();

  struct Case {
    const char* what;
    std::function<void()> change;
    bool paints;
  };
  const std::vector<Case> cases = {
      {"a view of a screen not shown", [&] { next->label->setText("Not shown yet"); }, false},
      {"a value the picture does not use", [&] { label->setTag(7); }, false},
      {"the same text again", [&] { label->setText("Welcome"); }, false},
      {"a label's text", [&] { label->setText("Changed"); }, true},
      {"a button's background", [&] { button->setBackgroundColor(kit::Color::black()); }, true},
      {"a view hidden", [&] { label->setHidden(true); }, true},
      {"the next screen shown", [&] { app->setRootViewController(next); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto paints = desktop->paintCount();
    kit::MainQueue::main().async(c.change);
    settle();
    if (c.paints)
      EXPECT_GT(desktop->paintCount(), paints);
    else
      EXPECT_EQ(desktop->paintCount(), paints);
    const auto result = rendertest::compareWithin(desktop->readPixels(),
                                                  kit::Renderer(2).render(*app), "turn-paints", 2);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

// Standard error, read from a pipe while it lives.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    if (pipe2(fds_, O_NONBLOCK) == 0)
      dup2(fds_[1], 2);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    close(fds_[0]);
    close(fds_[1]);
  }
  // The lines written since the last call that begin with `prefix`.
  std::vector<std::string> lines(const std::string& prefix) {
    std::fflush(stderr);
    char chunk[4096];
    ssize_t got;
    while ((got = read(fds_[0], chunk, sizeof chunk)) > 0)
      text_.append(chunk, static_cast<std::size_t>(got));
    std::vector<std::string> found;
    for (std::size_t end; (end = text_.find('\n')) != std::string::npos; text_.erase(0, end + 1)) {
      if (text_.compare(0, prefix.size(), prefix) == 0)
        found.push_back(text_.substr(0, end));
    }
    return found;
  }

 private:
  int saved_ = -1;
  int fds_[2] = {-1, -1};
  std::string text_;
};

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Start-up is measured from outside by the frame reports: each frame is reported once the window
// has presented it, the first one only after its window is shown, and a frame presented again
// (the window exposed) is not reported twice.
TEST_F(DesktopWindowTest, EachFrameIsReportedOnceItsWindowHasPresentedIt) {
  desktop.reset();
  kit::Settings::shared().set(kit::DesktopWindow::kPaintLogSetting, "1");
  double shownAt = 0;
  const SDL_EventFilter noteShown = [](void* at, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN)
      *static_cast<double*>(at) = steadySeconds();
    return 1;
  };
  StandardErrorCapture captured;
  SDL_AddEventWatch(noteShown, &shownAt);
  desktop = std::make_unique<kit::DesktopWindow>(window, kit::DesktopWindow::Options{"log", 2, 2});
  const bool opened = desktop->open();
  SDL_DelEventWatch(noteShown, &shownAt);
  ASSERT_TRUE(opened) << desktop->error();
  const std::string prefix = "desktop window: frame ";
  struct Report {
    unsigned long long frame = 0;
    double presented = 0, painted = 0, woke = 0;
  };
  const auto parse = [](const std::string& line) {
    Report r;
    char root[256] = {};
    EXPECT_EQ(std::sscanf(line.c_str(),
                          "desktop window: frame %llu presented at %lf (painted at %lf, woke at "
                          "%lf) showing %255s",
                          &r.frame, &r.presented, &r.painted, &r.woke, root),
              5)
        << line;
    return r;
  };
  auto lines = captured.lines(prefix);
  ASSERT_EQ(lines.size(), 1u);
  const Report first = parse(lines[0]);
  EXPECT_EQ(first.frame, 1u);
  ASSERT_GT(shownAt, 0) << "SDL said the window was shown";
  EXPECT_GE(first.presented, shownAt) << "the first frame is reported once its window shows";
  EXPECT_LE(first.painted, first.presented);

  settle();
  kit::MainQueue::main().async([this] { screen->label->setText("Changed"); });
  settle();
  ASSERT_GT(desktop->paintCount(), 1u);
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = desktop->windowID();
  push(exposed);
  settle();
  lines = captured.lines(prefix);
  ASSERT_EQ(lines.size(), desktop->paintCount() - 1) << "one report a frame, none again";
  const Report last = parse(lines.back());
  EXPECT_EQ(last.frame, desktop->paintCount());
  EXPECT_LE(last.woke, last.painted);
  EXPECT_LE(last.painted, last.presented);
}

// Three frames of one shade each, played for ever, each shown long enough that the real time a
// turn takes never brings the next one.
std::shared_ptr<kit::AnimatedImage> threeShades() {
  std::vector<kit::AnimatedImage::Frame> frames;
  for (const std::uint8_t shade : {40, 140, 240}) {
    std::vector<std::uint8_t> rgba(60 * 45 * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      rgba[i] = rgba[i + 1] = shade;
    frames.push_back({std::make_shared<kit::Image>(60, 45, std::move(rgba)), 10});
  }
  return std::make_shared<kit::AnimatedImage>(std::move(frames), 0);
}

// An animated picture is painted and presented once a frame of its own, in its own box: the
// rest of the window is neither painted nor sent to the display again. At a zoom that resamples
// the frame, what is presented in part is what presenting the whole window gives.
TEST_F(DesktopWindowTest, AnAnimatedPictureIsPresentedInItsOwnBoxOnceAFrame) {
  for (const double zoom : {2.0, 1.25}) {
    SCOPED_TRACE(zoom);
    desktop.reset();
    auto picture = std::make_shared<kit::ImageView>(Rect(200, 300, 120, 90));
    screen->view()->addSubview(picture);
    picture->setAnimatedImage(threeShades());
    desktop =
        std::make_unique<kit::DesktopWindow>(window, kit::DesktopWindow::Options{"gif", 2, zoom});
    ASSERT_TRUE(desktop->open()) << desktop->error();
    settle();
    const Rect shown = picture->convertRectTo(picture->bounds(), nullptr);
    const double slack = 6;  // window pixels the resampling reaches past the picture's box
    for (int step = 0; step < 4; ++step) {
      const auto paints = desktop->paintCount();
      windowClock->moveAhead(10);
      desktop->runOnce(0);
      desktop->runOnce(0);
      EXPECT_EQ(desktop->paintCount(), paints + 1) << "one frame painted a frame of the picture";
      const Rect box = desktop->lastPresentedBox();
      EXPECT_GE(box.minX(), shown.minX() * zoom - slack);
      EXPECT_GE(box.minY(), shown.minY() * zoom - slack);
      EXPECT_LE(box.maxX(), shown.maxX() * zoom + slack);
      EXPECT_LE(box.maxY(), shown.maxY() * zoom + slack);
    }
    const kit::Surface inPart = desktop->readPixels();
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = desktop->windowID();
    push(exposed);
    desktop->runOnce(0);
    EXPECT_EQ(desktop->lastPresentedBox().width(), inPart.pixelWidth()) << "presented whole";
    // Resampled through another clip, a pixel may round one level apart.
    EXPECT_LE(rendertest::largestChannelDifference(desktop->readPixels(), inPart),
              zoom == 2 ? 0 : 2);
    picture->removeFromSuperview();
  }
}

// In a window that resamples the frame, an animation's box is resampled once for each of its
// frames: as the cycle comes round again, each frame's box is shown as it was the first time,
// and a frame that differs is never shown with another's pixels.
TEST_F(DesktopWindowTest, AnAnimationsBoxIsResampledOnceAFrameOfItsCycle) {
  desktop.reset();
  auto picture = std::make_shared<kit::ImageView>(Rect(200, 300, 120, 90));
  screen->view()->addSubview(picture);
  picture->setAnimatedImage(threeShades());
  desktop =
      std::make_unique<kit::DesktopWindow>(window, kit::DesktopWindow::Options{"gif", 2, 1.25});
  ASSERT_TRUE(desktop->open()) << desktop->error();
  settle();
  const auto nextFrame = [&] {
    const auto paints = desktop->paintCount();
    windowClock->moveAhead(10);
    desktop->runOnce(0);
    desktop->runOnce(0);
    return desktop->paintCount() == paints + 1;
  };
  // The first cycle: frames 1, 2 and 0 again (the first frame came with the whole window). Each
  // frame is resized for good the first time it shows.
  const auto renditions = kit::ImageSurfaces::renditionsMade();
  std::vector<kit::Surface> firstCycle;
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(nextFrame()) << "step " << step;
    firstCycle.push_back(desktop->readPixels());
  }
  EXPECT_GT(rendertest::largestChannelDifference(firstCycle[0], firstCycle[1]), 50);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), renditions + 3);
  const auto resampled = desktop->resampledPresents();
  for (int step = 0; step < 6; ++step) {
    ASSERT_TRUE(nextFrame()) << "step " << step;
    EXPECT_EQ(rendertest::largestChannelDifference(desktop->readPixels(), firstCycle[step % 3]), 0)
        << "step " << step;
  }
  EXPECT_EQ(desktop->resampledPresents(), resampled) << "no box resampled again";
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), renditions + 3) << "no frame resized again";
  // Moved, the picture is another frame: its boxes are resampled anew.
  picture->setFrame(Rect(180, 300, 120, 90));
  ASSERT_TRUE(nextFrame());
  EXPECT_GT(desktop->resampledPresents(), resampled);
  picture->removeFromSuperview();
}

// An animation is shown on its way: the window asks for frames while it moves a view the
// window shows, paints only where the view was and is, and stops asking once it ends, or, for
// one that repeats, once its view is hidden or gone.
TEST_F(DesktopWindowTest, AnAnimationIsShownFrameByFrameUntilItEnds) {
  auto dot = std::make_shared<kit::View>(Rect(300, 700, 20, 20));
  dot->setBackgroundColor(kit::Color{1, 0, 0, 1});
  screen->view()->addSubview(dot);
  settle();
  EXPECT_FALSE(desktop->frameInterval());
  const auto frame = [&](double seconds) {
    windowClock->moveAhead(seconds);
    desktop->runOnce(0);
    desktop->runOnce(0);
  };

  // The default curve eases in and out: a quarter of the way in time the dot has come 15.6 % of
  // the way up (684.4), three quarters of the way 84.4 % (615.6); along a straight line it would
  // be at 675 and 625. Time passes only as the test moves it; the dot is painted on the device
  // pixel (half a point) nearest its place.
  windowClock->hold();
  kit::View::animate(3.0, [&] { dot->setFrame(Rect(300, 600, 20, 20)); });
  EXPECT_EQ(desktop->frameInterval(), 1.0 / 60);
  const double zoom = desktop->zoom();
  // Where the dot's top is painted in the window (points), down the middle of its column.
  const auto paintedTop = [&](const kit::Surface& shown) -> std::optional<double> {
    const int x = static_cast<int>(310 * zoom);
    for (int y = 0; y < shown.pixelHeight(); ++y) {
      const kit::Color c = shown.pixel(x, y);
      if (c.red > 0.9 && c.green < 0.2)
        return y / zoom;
    }
    return std::nullopt;
  };
  struct Step {
    double after;  // seconds of the clock since the step before
    double top;    // where the dot's top shows
  };
  for (const Step step : {Step{0.75, 684.375}, Step{1.5, 615.625}}) {
    SCOPED_TRACE(step.top);
    const auto paints = desktop->paintCount();
    frame(step.after);
    EXPECT_GT(desktop->paintCount(), paints);
    const Rect box = desktop->lastPresentedBox();
    const kit::Surface shown = desktop->readPixels();
    EXPECT_LT(box.width() * box.height(), 0.05 * shown.pixelWidth() * shown.pixelHeight())
        << "only the moving view's box is painted";
    const auto top = paintedTop(shown);
    ASSERT_TRUE(top);
    EXPECT_NEAR(*top, step.top, 0.25);
  }
  frame(0.75);
  EXPECT_FALSE(desktop->frameInterval()) << "the animation ended";
  const auto ended = desktop->paintCount();
  frame(0.1);
  EXPECT_EQ(desktop->paintCount(), ended);

  kit::View::animate(1.0, 0, kit::AnimationOptions::repeat | kit::AnimationOptions::autoreverse,
                     [&] { dot->setFrame(Rect(300, 592, 20, 20)); });
  frame(5);
  EXPECT_EQ(desktop->frameInterval(), 1.0 / 60) << "a repeating animation goes on";
  dot->setHidden(true);
  EXPECT_FALSE(desktop->frameInterval()) << "hidden";
  dot->setHidden(false);
  EXPECT_EQ(desktop->frameInterval(), 1.0 / 60);
  dot->removeFromSuperview();
  EXPECT_FALSE(desktop->frameInterval()) << "out of the window";
}

// The way back answers in the frame after the click, while the transition's 0.35 s have not
// passed: back shows the screen below, a sheet's Close the screen under the sheet, an alert's
// answer the screen under the alert, and an answer that leaves the screen too ("Discard") the
// screen it goes back to. The second click of a double click goes nowhere, the screen reached
// takes a tap elsewhere 100 ms after the way back, and when the transition is over the window
// still shows that first frame.
TEST_F(DesktopWindowTest, TheWayBackShowsInTheFrameAfterTheClickAndTakesTapsAtOnce) {
  // Each screen's counting button, by title, and the screens a tap on it reached.
  std::map<std::string, std::shared_ptr<kit::Button>> counters;
  std::vector<std::string> tapped;
  const auto plain = [&](const char* title, kit::Color colour) {
    auto made = std::make_shared<kit::ViewController>();
    made->setTitle(title);
    made->view()->setBackgroundColor(colour);
    auto label = std::make_shared<kit::Label>(Rect(16, 120, 300, 44));
    label->setText(title);
    made->view()->addSubview(label);
    auto counter = std::make_shared<kit::Button>(Rect(16, 600, 200, 44), kit::ButtonType::custom);
    counter->setBackgroundColor(kit::Color{0.2, 0.6, 0.4, 1});
    counter->addAction(kit::ControlEvent::touchUpInside,
                       [&tapped, title](kit::Control&) { tapped.emplace_back(title); });
    made->view()->addSubview(counter);
    counters[title] = counter;
    return made;
  };
  const auto list = plain("List", kit::Color::white());
  const auto detail = plain("Detail", kit::Color{0.85, 0.9, 1, 1});
  const auto nav = std::make_shared<kit::NavigationController>(list);
  window->setRootViewController(nav);
  windowClock->hold();
  const auto pass = [&] {
    windowClock->moveAhead(kit::ViewController::kTransitionDuration + 0.05);
    settle();
  };
  const auto addButton = [](kit::ViewController& on, const char* title, Rect frame,
                            std::function<void()> action) {
    auto button = std::make_shared<kit::Button>(frame, kit::ButtonType::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->setBackgroundColor(kit::Color{0.56, 0.27, 0.68, 1});
    button->addAction(kit::ControlEvent::touchUpInside,
                      [action = std::move(action)](kit::Control&) { action(); });
    on.view()->addSubview(button);
    return button;
  };
  const auto stack = [&] {
    std::vector<std::string> titles;
    for (const auto& shown : nav->viewControllers())
      titles.push_back(shown->title());
    return titles;
  };

  struct Case {
    const char* what;
    // Brings the window to where the click starts; gives the view clicked.
    std::function<std::shared_ptr<kit::View>()> arrange;
    std::vector<std::string> reached;
  };
  const auto alertOverDetail = [&](const char* answer) {
    return [&, answer]() -> std::shared_ptr<kit::View> {
      auto alert = kit::AlertController::make("Discard changes?", std::nullopt,
                                              kit::AlertControllerStyle::alert);
      alert->addAction(std::make_shared<kit::AlertAction>("Stay", kit::AlertActionStyle::cancel,
                                                          [](kit::AlertAction&) {}));
      alert->addAction(std::make_shared<kit::AlertAction>(
          "Discard", kit::AlertActionStyle::destructive,
          [&](kit::AlertAction&) { nav->popViewController(true); }));
      detail->present(alert, true);
      pass();
      return alert->buttonFor(*alert->action(answer));
    };
  };
  const std::vector<Case> cases = {
      {"back",
       [&]() -> std::shared_ptr<kit::View> {
         nav->pushViewController(detail, true);
         nav->pushViewController(plain("Third", kit::Color{1, 0.9, 0.8, 1}), true);
         pass();
         return nav->navigationBar()->backButton();
       },
       {"List", "Detail"}},
      {"a sheet's Close",
       [&]() -> std::shared_ptr<kit::View> {
         auto sheet = plain("Sheet", kit::Color{0.9, 1, 0.85, 1});
         const auto close =
             addButton(*sheet, "Close", Rect(16, 200, 120, 44), [weak = std::weak_ptr(sheet)] {
               if (auto shown = weak.lock())
                 shown->dismiss(true);
             });
         nav->present(sheet, true);
         pass();
         return close;
       },
       {"List", "Detail"}},
      {"an alert's Stay", alertOverDetail("Stay"), {"List", "Detail"}},
      {"an alert's Discard", alertOverDetail("Discard"), {"List"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = c.arrange();
    ASSERT_TRUE(target && target->window());
    const kit::Point at = centre(*target);
    const kit::Surface before = desktop->readPixels();
    click(at);
    const kit::Surface first = desktop->readPixels();
    EXPECT_GT(rendertest::largestChannelDifference(first, before), 30)
        << "the frame after the click shows where it led";
    click(at);  // again, as a double click: while the transition runs
    EXPECT_TRUE(tapped.empty());
    windowClock->moveAhead(0.1);
    click(centre(*counters.at(c.reached.back())));
    EXPECT_EQ(tapped, std::vector<std::string>{c.reached.back()})
        << "the screen reached took a tap 100 ms after the way back";
    tapped.clear();
    pass();
    EXPECT_EQ(stack(), c.reached);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(rendertest::largestChannelDifference(desktop->readPixels(), first), 0)
        << "the first frame after the click was already the screen reached";
  }
}

TEST_F(DesktopWindowTest, ClosingTheWindowEndsTheAppWithItsDefaultsWritten) {
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      kit::Application::willTerminateNotification, nullptr,
      [](const kit::Notification&) { kit::UserDefaults::standard().set(true, "closedCleanly"); });
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(desktop->runOnce(1.0));
  EXPECT_TRUE(desktop->isClosed());
  // A fresh store on the same file reads what was written.
  kit::UserDefaults reopened(kit::UserDefaults::standard().file());
  EXPECT_TRUE(reopened.boolForKey("closedCleanly"));
}

// The keys of a hardware keyboard: tab and shift-tab walk the visible, enabled text fields top to
// bottom and left to right, typing following the focus; return and escape answer an alert.
TEST_F(DesktopWindowTest, TabWalksTheFieldsAndReturnAndEscapeAnswerAnAlert) {
  const auto key = [&](SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.windowID = desktop->windowID();
    press.key.keysym.sym = sym;
    press.key.keysym.mod = mod;
    push(press);
    settle();
  };
  const auto type = [&](const char* letters) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = desktop->windowID();
    std::snprintf(text.text.text, sizeof text.text.text, "%s", letters);
    push(text);
    settle();
  };
  // Added out of screen order: the right one of a row first, the bottom one before the row.
  const auto addField = [&](Rect frame) {
    auto field = std::make_shared<kit::TextField>(frame);
    screen->view()->addSubview(field);
    return field;
  };
  const auto last = addField(Rect(16, 400, 343, 36));
  const auto right = addField(Rect(190, 200, 169, 36));
  const auto left = addField(Rect(16, 200, 169, 36));
  const auto hidden = addField(Rect(16, 250, 343, 36));
  hidden->setHidden(true);
  const auto disabled = addField(Rect(16, 300, 343, 36));
  disabled->setEnabled(false);
  settle();

  click(centre(*screen->field));
  key(SDLK_TAB);
  type("a");
  key(SDLK_TAB);
  type("b");
  key(SDLK_TAB);
  type("c");
  key(SDLK_TAB, KMOD_LSHIFT);
  type("d");
  key(SDLK_TAB);
  key(SDLK_TAB);
  type("e");
  EXPECT_EQ(left->text(), "a");
  EXPECT_EQ(right->text(), "bd");
  EXPECT_EQ(last->text(), "c");
  EXPECT_EQ(screen->field->text(), "e") << "round from the last field to the first";
  EXPECT_EQ(hidden->text(), "");
  EXPECT_EQ(disabled->text(), "");
  EXPECT_TRUE(kit::Keyboard::isVisible());

  // Return in a field does what its return key does.
  int returns = 0;
  screen->field->addAction(kit::ControlEvent::editingDidEndOnExit,
                           [&](kit::Control&) { ++returns; });
  key(SDLK_RETURN);
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(screen->field->isFirstResponder());

  for (const auto& [sym, style, expected] :
       {std::tuple{SDLK_RETURN, kit::AlertControllerStyle::alert, "Delete"},
        std::tuple{SDLK_ESCAPE, kit::AlertControllerStyle::alert, "Cancel"},
        std::tuple{SDLK_ESCAPE, kit::AlertControllerStyle::actionSheet, "Cancel"}}) {
    std::vector<std::string> chosen;
    auto alert = kit::AlertController::make("Delete the post?", std::nullopt, style);
    for (const auto& [title, actionStyle] :
         {std::pair{"Cancel", kit::AlertActionStyle::cancel},
          std::pair{"Keep", kit::AlertActionStyle::default_},
          std::pair{"Delete", kit::AlertActionStyle::destructive}}) {
      alert->addAction(std::make_shared<kit::AlertAction>(
          title, actionStyle, [&chosen](kit::AlertAction& a) { chosen.push_back(*a.title()); }));
    }
    alert->preferredAction = alert->action("Delete");
    screen->present(alert, false);
    settle();
    key(sym);
    key(sym);  // a second press once it went reaches nothing
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (screen->presentedViewController() && std::chrono::steady_clock::now() < until)
      desktop->runOnce(0.02);
    settle();
    EXPECT_EQ(chosen, std::vector<std::string>{expected});
    EXPECT_FALSE(screen->presentedViewController());
  }
}

}  // namespace
