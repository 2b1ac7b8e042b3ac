/*
 * Draws the bar controls' pictures as stroked line art into bitmaps, registers them by name with
 * the image registry and points buttons at them. registerPictures runs once, either on its own or
 * from the first show call. The four show methods then pick the dark or light name by ink, clear
 * the title and set the label. Two more helpers give a form's top-left control frame and tell
 * whether a form shows as a page sheet.
 */
#include "src/shell/BarControls.hpp"

#include <functional>
#include <string>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

namespace {

constexpr double kSide = 24;
constexpr double kStroke = 2.2;
const kit::Color kDarkInk{0.1, 0.1, 0.1, 1};

using Drawing = std::function<void(kit::GraphicsContext&)>;

// Every move and line that `draw` adds goes into one path that is stroked once, so each picture
// has a single ink, width and round ends; coordinates are points in a 24-point square unless
// `size` says otherwise.
std::shared_ptr<kit::Image> lineDrawing(const kit::Color& ink,
                                        const Drawing& draw,
                                        kit::Size size = {kSide, kSide},
                                        double stroke = kStroke) {
  kit::BitmapContext bitmap(size, false, 2);
  auto& c = bitmap.context();
  c.setStrokeColor(ink);
  c.setLineWidth(stroke);
  c.setLineCap(kit::LineCap::round);
  c.setLineJoin(kit::LineJoin::round);
  c.beginPath();
  draw(c);
  c.strokePath();
  return bitmap.image();
}

// A left-pointing chevron whose tip sits at (7, 12), between arms ending at y 4 and y 20.
void chevron(kit::GraphicsContext& c) {
  c.moveTo({15, 4});
  c.addLineTo({7, 12});
  c.addLineTo({15, 20});
}

void threeLines(kit::GraphicsContext& c) {
  for (const double y : {6.0, 12.0, 18.0}) {
    c.moveTo({4, y});
    c.addLineTo({20, y});
  }
}

void cross(kit::GraphicsContext& c) {
  c.moveTo({6, 6});
  c.addLineTo({18, 18});
  c.moveTo({18, 6});
  c.addLineTo({6, 18});
}

void plus(kit::GraphicsContext& c) {
  c.moveTo({12, 4});
  c.addLineTo({12, 20});
  c.moveTo({4, 12});
  c.addLineTo({20, 12});
}

void arrowRight(kit::GraphicsContext& c) {
  c.moveTo({4, 12});
  c.addLineTo({19, 12});
  c.moveTo({13, 6});
  c.addLineTo({19, 12});
  c.addLineTo({13, 18});
}

void pointer(kit::GraphicsContext& c) {
  // The shaft runs to x 28, past the 24-point square, which is why this picture is drawn at 32 by
  // 24.
  c.moveTo({3, 12});
  c.addLineTo({28, 12});
  c.moveTo({20, 4});
  c.addLineTo({28, 12});
  c.addLineTo({20, 20});
}

void show(kit::Button& button, const char* name, const char* label) {
  // Registering first lets Image::named find the picture even when registerPictures was never
  // called before.
  BarControls::registerPictures();
  button.setTitle(std::nullopt, kit::ControlState::normal);
  button.setImage(kit::Image::named(name), kit::ControlState::normal);
  button.accessibilityLabel = label;
}

}  // namespace

void BarControls::registerPictures() {
  // The log-out arrow is registered last, so finding it means every picture is already registered.
  if (kit::Image::isRegistered(kLogOutArrowName))
    return;
  const struct {
    const char* dark;
    const char* light;
    void (*draw)(kit::GraphicsContext&);
  } pictures[] = {
      {kBackDarkName, kBackLightName, chevron},
      {kMenuDarkName, kMenuLightName, threeLines},
      {kCloseDarkName, kCloseLightName, cross},
      {kAddDarkName, kAddLightName, plus},
  };
  for (const auto& picture : pictures) {
    kit::Image::registerNamed(picture.dark, lineDrawing(kDarkInk, picture.draw));
    kit::Image::registerNamed(picture.light, lineDrawing(kit::Color::white(), picture.draw));
  }
  // Template mode makes these two pictures take the tint of the view that shows them in place of
  // the dark ink.
  kit::Image::registerNamed(kPointerName,
                            lineDrawing(kDarkInk, pointer, {32, 24}, 2.4)
                                ->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
  kit::Image::registerNamed(kLogOutArrowName,
                            lineDrawing(kDarkInk, arrowRight)
                                ->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
}

void BarControls::showBack(kit::Button& button, BarInk ink) {
  show(button, ink == BarInk::dark ? kBackDarkName : kBackLightName, kBackLabel);
}

void BarControls::showMenu(kit::Button& button, BarInk ink) {
  show(button, ink == BarInk::dark ? kMenuDarkName : kMenuLightName, kMenuLabel);
}

void BarControls::showClose(kit::Button& button, BarInk ink) {
  show(button, ink == BarInk::dark ? kCloseDarkName : kCloseLightName, kCloseLabel);
}

void BarControls::showAdd(kit::Button& button, BarInk ink) {
  show(button, ink == BarInk::dark ? kAddDarkName : kAddLightName, kAddLabel);
}

kit::Rect BarControls::formControlFrame(bool inSheet) {
  // A sheet starts this far below the status bar; its control sits as far below its top.
  constexpr double kSheetTopGap = 10;
  constexpr double kTopInSheet = 12;
  const double top =
      inSheet ? kTopInSheet : kit::Screen::main().statusBarHeight() + kSheetTopGap + kTopInSheet;
  return {4, top, 44, 44};
}

bool BarControls::showsAsSheet(const kit::ViewController& form) {
  // A child controller, or one that nothing presented, is never a sheet.
  if (form.parent() || !form.presentingViewController())
    return false;
  return form.modalPresentationStyle == kit::ModalPresentationStyle::automatic ||
         form.modalPresentationStyle == kit::ModalPresentationStyle::pageSheet;
}

}  // namespace tavlin
