#include "tools/demo-service/Pictures.hpp"

#include "tools/demo-service/Files.hpp"
#include "tools/demo-service/StrokeText.hpp"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace demo {

namespace {

// Written into the pictures folder; pictures kept by a service that drew them otherwise are
// drawn again.
constexpr char kDrawingVersion[] = "6";
constexpr char kVersionFile[] = "drawing-version";

struct KindName {
  PictureKind kind;
  std::string_view name;
  bool indexed;
  bool png;
};

constexpr std::array<KindName, 14> kKinds{{
    {PictureKind::item, "item", true, false},
    {PictureKind::post, "post", true, false},
    {PictureKind::avatar, "avatar", false, true},
    {PictureKind::designer, "designer", false, true},
    {PictureKind::cover, "cover", false, false},
    {PictureKind::category, "category", false, false},
    {PictureKind::slide, "slide", false, false},
    {PictureKind::spotlight, "spotlight", false, false},
    {PictureKind::offer, "offer", false, true},
    {PictureKind::room, "room", false, false},
    {PictureKind::contest, "contest", false, false},
    {PictureKind::reward, "reward", false, true},
    {PictureKind::header, "header", false, false},
    {PictureKind::collection, "collection", false, false},
}};

const KindName& kindName(PictureKind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

// Plain digits of at most nine figures (leading zeros are taken: readName() then finds the name
// is not written the one way).
bool readDigits(std::string_view text, unsigned& value) {
  if (text.empty() || text.size() > 9)
    return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// ---- Colours ----

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb shade(Rgb c, double factor) {
  return {std::min(1.0, c.r * factor), std::min(1.0, c.g * factor), std::min(1.0, c.b * factor)};
}

double luminance(Rgb c) {
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The colour of seams and outlines on cloth of colour `c`: darker, or lighter on dark cloth.
Rgb detailColour(Rgb c) {
  return luminance(c) < 0.18 ? mix(c, {1, 1, 1}, 0.28) : shade(c, 0.68);
}

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

double distance(Rgb a, Rgb b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                   (a.b - b.b) * (a.b - b.b));
}

constexpr Rgb kStudio{0.93, 0.92, 0.90};
constexpr Rgb kSlate{0.24, 0.27, 0.32};
constexpr Rgb kMetal{0.80, 0.68, 0.38};
constexpr Rgb kShirting{0.97, 0.97, 0.95};

// The backdrop a piece of colour `c` stands out on: a pale studio wall, or slate for pale cloth.
Rgb backdropFor(Rgb c) {
  return distance(c, kStudio) > 0.42 ? kStudio : kSlate;
}

void paintBackdrop(cairo_t* cr, Rgb top, double width, double height) {
  auto* gradient = cairo_pattern_create_linear(0, 0, 0, height);
  const Rgb bottom = shade(top, 0.9);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  (void)width;
}

// ---- Pieces ----

// A box to draw a piece in; its shapes are given in fractions of the box's width (u) and height
// (v), and `mirror` draws it from the other side.
struct Pen {
  cairo_t* cr;
  double x, y, w, h;
  bool mirror = false;

  double X(double u) const { return x + (mirror ? 1 - u : u) * w; }
  double Y(double v) const { return y + v * h; }
  void move(double u, double v) const { cairo_move_to(cr, X(u), Y(v)); }
  void line(double u, double v) const { cairo_line_to(cr, X(u), Y(v)); }
  void curve(double u1, double v1, double u2, double v2, double u, double v) const {
    cairo_curve_to(cr, X(u1), Y(v1), X(u2), Y(v2), X(u), Y(v));
  }
  // A closed outline through the points.
  void polygon(std::initializer_list<std::pair<double, double>> points) const {
    bool first = true;
    for (const auto& [u, v] : points) {
      if (first)
        move(u, v);
      else
        line(u, v);
      first = false;
    }
    cairo_close_path(cr);
  }
  // A closed outline through the right half's points, from the top of the middle line down to
  // its foot, and back up through the same points on the left.
  void symmetric(std::initializer_list<std::pair<double, double>> right) const {
    const std::vector<std::pair<double, double>> points(right);
    move(points.front().first, points.front().second);
    for (std::size_t i = 1; i < points.size(); ++i)
      line(points[i].first, points[i].second);
    for (std::size_t i = points.size(); i-- > 0;)
      line(1 - points[i].first, points[i].second);
    cairo_close_path(cr);
  }
  void ellipse(double cu, double cv, double ru, double rv) const {
    cairo_save(cr);
    cairo_translate(cr, X(cu), Y(cv));
    cairo_scale(cr, ru * w, rv * h);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  }
  void segment(double u1, double v1, double u2, double v2) const {
    move(u1, v1);
    line(u2, v2);
  }
  double stroke() const { return std::max(1.0, h * 0.006); }
};

// Fills the current path with the cloth and outlines it, with a soft shadow beneath.
void fillCloth(const Pen& pen, Rgb cloth) {
  cairo_t* cr = pen.cr;
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, pen.w * 0.012, pen.h * 0.006);
  cairo_append_path(cr, path);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  setColour(cr, cloth);
  cairo_fill_preserve(cr);
  setColour(cr, detailColour(cloth));
  cairo_set_line_width(cr, pen.stroke());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Strokes the current path as a seam or fold on the cloth.
void seam(const Pen& pen, Rgb cloth, double width = 1.0) {
  setColour(pen.cr, detailColour(cloth));
  cairo_set_line_width(pen.cr, pen.stroke() * width);
  cairo_set_line_cap(pen.cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(pen.cr);
}

void button(const Pen& pen, Rgb cloth, double u, double v) {
  pen.ellipse(u, v, 0.011, 0.011 * pen.w / pen.h);
  setColour(pen.cr, detailColour(cloth));
  cairo_fill(pen.cr);
}

// Sleeves hanging from the shoulder to the cuff: outer shoulder, outer and inner cuff, underarm.
void sleeveCuffs(const Pen& pen,
                 Rgb cloth,
                 std::pair<double, double> outer,
                 std::pair<double, double> inner) {
  for (bool left : {false, true}) {
    auto u = [left](double value) { return left ? 1 - value : value; };
    constexpr double kCuff = 0.035;
    pen.segment(u(outer.first - 0.008), outer.second - kCuff, u(inner.first - 0.006),
                inner.second - kCuff);
  }
  seam(pen, cloth);
}

void drawTop(const Pen& pen, Rgb cloth, bool back) {
  if (back) {
    pen.symmetric({{0.5, 0.235}, {0.58, 0.24}, {0.68, 0.26}, {0.80, 0.38}, {0.72, 0.42},
                   {0.68, 0.36}, {0.69, 0.62}, {0.5, 0.62}});
  } else {
    pen.move(0.5, 0.30);
    pen.curve(0.54, 0.30, 0.57, 0.27, 0.58, 0.24);
    pen.line(0.68, 0.26);
    pen.line(0.80, 0.38);
    pen.line(0.72, 0.42);
    pen.line(0.68, 0.36);
    pen.line(0.69, 0.62);
    pen.line(0.31, 0.62);
    pen.line(0.32, 0.36);
    pen.line(0.28, 0.42);
    pen.line(0.20, 0.38);
    pen.line(0.32, 0.26);
    pen.line(0.42, 0.24);
    pen.curve(0.43, 0.27, 0.46, 0.30, 0.5, 0.30);
    cairo_close_path(pen.cr);
  }
  fillCloth(pen, cloth);
  // The hem's stitching, and the sleeves' hems.
  pen.segment(0.32, 0.598, 0.68, 0.598);
  pen.segment(0.78, 0.36, 0.705, 0.395);
  pen.segment(0.22, 0.36, 0.295, 0.395);
  if (back)
    pen.segment(0.34, 0.335, 0.66, 0.335);
  seam(pen, cloth, 0.7);
}

void drawShirt(const Pen& pen, Rgb cloth, bool back) {
  pen.move(0.5, 0.25);
  pen.line(0.56, 0.19);
  pen.line(0.70, 0.22);
  pen.line(0.84, 0.66);
  pen.line(0.77, 0.68);
  pen.line(0.69, 0.34);
  pen.line(0.69, 0.72);
  pen.curve(0.62, 0.74, 0.56, 0.77, 0.5, 0.76);
  pen.curve(0.44, 0.77, 0.38, 0.74, 0.31, 0.72);
  pen.line(0.31, 0.34);
  pen.line(0.23, 0.68);
  pen.line(0.16, 0.66);
  pen.line(0.30, 0.22);
  pen.line(0.44, 0.19);
  cairo_close_path(pen.cr);
  fillCloth(pen, cloth);
  sleeveCuffs(pen, cloth, {0.835, 0.635}, {0.765, 0.655});
  if (back) {
    pen.segment(0.31, 0.29, 0.69, 0.29);
    seam(pen, cloth, 0.8);
    return;
  }
  // The collar and the button stand.
  pen.move(0.44, 0.19);
  pen.line(0.47, 0.27);
  pen.line(0.5, 0.24);
  pen.line(0.53, 0.27);
  pen.line(0.56, 0.19);
  pen.segment(0.5, 0.26, 0.5, 0.755);
  seam(pen, cloth);
  for (double v : {0.32, 0.42, 0.52, 0.62})
    button(pen, cloth, 0.5, v);
}

void drawDress(const Pen& pen, Rgb cloth, bool back) {
  pen.move(0.5, back ? 0.17 : 0.22);
  if (back)
    pen.line(0.56, 0.16);
  else
    pen.curve(0.54, 0.22, 0.56, 0.19, 0.56, 0.16);
  pen.line(0.62, 0.14);
  pen.line(0.64, 0.30);
  pen.line(0.60, 0.42);
  pen.line(0.78, 0.85);
  pen.curve(0.66, 0.865, 0.58, 0.86, 0.5, 0.86);
  pen.curve(0.42, 0.86, 0.34, 0.865, 0.22, 0.85);
  pen.line(0.40, 0.42);
  pen.line(0.36, 0.30);
  pen.line(0.38, 0.14);
  pen.line(0.44, 0.16);
  if (back)
    pen.line(0.5, 0.17);
  else
    pen.curve(0.44, 0.19, 0.46, 0.22, 0.5, 0.22);
  cairo_close_path(pen.cr);
  fillCloth(pen, cloth);
  // The waist seam and the skirt's folds.
  pen.move(0.40, 0.42);
  pen.curve(0.46, 0.43, 0.54, 0.43, 0.60, 0.42);
  pen.segment(0.56, 0.47, 0.63, 0.83);
  pen.segment(0.44, 0.47, 0.37, 0.83);
  if (back)
    pen.segment(0.5, 0.17, 0.5, 0.40);
  seam(pen, cloth, 0.8);
}

void drawSkirt(const Pen& pen, Rgb cloth, bool back) {
  pen.move(0.36, 0.28);
  pen.line(0.64, 0.28);
  pen.line(0.75, 0.76);
  pen.curve(0.62, 0.78, 0.38, 0.78, 0.25, 0.76);
  cairo_close_path(pen.cr);
  fillCloth(pen, cloth);
  pen.segment(0.36, 0.32, 0.64, 0.32);
  for (double side : {1.0, -1.0}) {
    pen.segment(0.5 + side * 0.07, 0.34, 0.5 + side * 0.10, 0.75);
    pen.segment(0.5 + side * 0.12, 0.34, 0.5 + side * 0.19, 0.74);
  }
  seam(pen, cloth, 0.8);
  if (!back)
    button(pen, cloth, 0.61, 0.30);
}

void drawTrousers(const Pen& pen, Rgb cloth, bool back) {
  pen.symmetric({{0.5, 0.14}, {0.67, 0.14}, {0.70, 0.86}, {0.545, 0.86}, {0.5, 0.40}});
  fillCloth(pen, cloth);
  pen.segment(0.33, 0.18, 0.67, 0.18);
  pen.segment(0.605, 0.22, 0.615, 0.62);
  pen.segment(0.395, 0.22, 0.385, 0.62);
  if (back) {
    pen.segment(0.55, 0.25, 0.63, 0.25);
    pen.segment(0.45, 0.25, 0.37, 0.25);
  } else {
    pen.move(0.52, 0.18);
    pen.curve(0.52, 0.28, 0.52, 0.33, 0.5, 0.37);
    pen.segment(0.63, 0.18, 0.675, 0.27);
    pen.segment(0.37, 0.18, 0.325, 0.27);
  }
  seam(pen, cloth, 0.8);
}

// A jacket's lapels round a shirt, from the collar at `top` down to the top button at `bottom`.
void lapels(const Pen& pen, Rgb cloth, double top, double bottom) {
  pen.polygon({{0.455, top}, {0.545, top}, {0.5, bottom}});
  setColour(pen.cr, luminance(cloth) > 0.8 ? kSlate : kShirting);
  cairo_fill(pen.cr);
  pen.move(0.44, top - 0.01);
  pen.line(0.5, bottom);
  pen.line(0.56, top - 0.01);
  pen.segment(0.455, top + 0.06, 0.43, top + 0.085);
  pen.segment(0.545, top + 0.06, 0.57, top + 0.085);
  seam(pen, cloth);
}

void drawJacket(const Pen& pen, Rgb cloth, bool back) {
  pen.symmetric({{0.5, 0.18},
                 {0.56, 0.17},
                 {0.72, 0.20},
                 {0.82, 0.60},
                 {0.75, 0.61},
                 {0.69, 0.32},
                 {0.70, 0.56},
                 {0.5, 0.57}});
  fillCloth(pen, cloth);
  sleeveCuffs(pen, cloth, {0.815, 0.58}, {0.745, 0.59});
  if (back) {
    pen.segment(0.5, 0.19, 0.5, 0.565);
    seam(pen, cloth, 0.8);
    return;
  }
  lapels(pen, cloth, 0.18, 0.40);
  pen.segment(0.5, 0.40, 0.5, 0.565);
  pen.segment(0.58, 0.49, 0.66, 0.49);
  pen.segment(0.42, 0.49, 0.34, 0.49);
  seam(pen, cloth, 0.8);
  for (double v : {0.44, 0.51})
    button(pen, cloth, 0.5, v);
}

void drawCoat(const Pen& pen, Rgb cloth, bool back) {
  pen.symmetric({{0.5, 0.16},
                 {0.56, 0.15},
                 {0.72, 0.17},
                 {0.83, 0.62},
                 {0.76, 0.63},
                 {0.70, 0.30},
                 {0.76, 0.86},
                 {0.5, 0.86}});
  fillCloth(pen, cloth);
  sleeveCuffs(pen, cloth, {0.825, 0.60}, {0.755, 0.61});
  if (back) {
    pen.segment(0.5, 0.17, 0.5, 0.70);
    pen.segment(0.30, 0.43, 0.70, 0.43);
    seam(pen, cloth, 0.8);
    return;
  }
  lapels(pen, cloth, 0.16, 0.36);
  pen.segment(0.53, 0.36, 0.53, 0.855);
  pen.segment(0.60, 0.64, 0.68, 0.64);
  pen.segment(0.40, 0.64, 0.32, 0.64);
  seam(pen, cloth, 0.8);
  for (double v : {0.42, 0.52}) {
    button(pen, cloth, 0.46, v);
    button(pen, cloth, 0.60, v);
  }
}

void drawKnitwear(const Pen& pen, Rgb cloth, bool back) {
  pen.symmetric({{0.5, back ? 0.20 : 0.23},
                 {0.57, 0.20},
                 {0.71, 0.22},
                 {0.83, 0.64},
                 {0.76, 0.66},
                 {0.69, 0.34},
                 {0.70, 0.66},
                 {0.5, 0.66}});
  fillCloth(pen, cloth);
  // Ribbing at the hem and cuffs, and round the neck.
  for (double u = 0.315; u < 0.69; u += 0.018)
    pen.segment(u, 0.625, u, 0.655);
  pen.segment(0.30, 0.62, 0.70, 0.62);
  sleeveCuffs(pen, cloth, {0.825, 0.62}, {0.755, 0.64});
  pen.move(0.43, 0.205);
  pen.curve(0.45, 0.26, 0.55, 0.26, 0.57, 0.205);
  seam(pen, cloth, 0.8);
  if (!back) {
    // Two cables down the front.
    for (double centre : {0.45, 0.55}) {
      pen.move(centre, 0.29);
      for (double v = 0.29; v < 0.58; v += 0.04) {
        pen.line(centre + 0.012, v + 0.02);
        pen.line(centre - 0.012, v + 0.04);
      }
    }
    seam(pen, cloth, 0.7);
  }
}

void drawSuit(const Pen& pen, Rgb cloth, bool back) {
  pen.symmetric({{0.5, 0.46}, {0.66, 0.46}, {0.68, 0.86}, {0.535, 0.86}, {0.5, 0.58}});
  fillCloth(pen, cloth);
  pen.segment(0.605, 0.52, 0.61, 0.80);
  pen.segment(0.395, 0.52, 0.39, 0.80);
  seam(pen, cloth, 0.7);
  pen.symmetric({{0.5, 0.10},
                 {0.56, 0.09},
                 {0.70, 0.11},
                 {0.79, 0.46},
                 {0.73, 0.47},
                 {0.68, 0.22},
                 {0.69, 0.49},
                 {0.5, 0.50}});
  fillCloth(pen, cloth);
  sleeveCuffs(pen, cloth, {0.785, 0.445}, {0.725, 0.455});
  if (back) {
    pen.segment(0.5, 0.11, 0.5, 0.495);
    seam(pen, cloth, 0.8);
    return;
  }
  lapels(pen, cloth, 0.10, 0.27);
  // A tie in the cloth's darker shade.
  pen.polygon({{0.49, 0.11}, {0.51, 0.11}, {0.515, 0.22}, {0.5, 0.245}, {0.485, 0.22}});
  setColour(pen.cr, detailColour(cloth));
  cairo_fill(pen.cr);
  pen.segment(0.5, 0.27, 0.5, 0.495);
  pen.segment(0.58, 0.41, 0.65, 0.41);
  pen.segment(0.42, 0.41, 0.35, 0.41);
  seam(pen, cloth, 0.8);
  for (double v : {0.33, 0.39})
    button(pen, cloth, 0.5, v);
}

// One shoe seen from the side, its toe to the left, moved by (du, dv).
void shoe(const Pen& pen, Rgb cloth, double du, double dv) {
  Pen at = pen;
  at.x += (pen.mirror ? -du : du) * pen.w;
  at.y += dv * pen.h;
  at.move(0.12, 0.74);
  at.curve(0.10, 0.70, 0.12, 0.65, 0.17, 0.64);
  at.curve(0.24, 0.62, 0.30, 0.61, 0.35, 0.58);
  at.curve(0.39, 0.61, 0.43, 0.62, 0.47, 0.61);
  at.curve(0.51, 0.60, 0.54, 0.58, 0.555, 0.56);
  at.line(0.575, 0.74);
  cairo_close_path(at.cr);
  fillCloth(at, cloth);
  // The sole and heel, and the loafer's strap.
  at.polygon({{0.12, 0.735}, {0.575, 0.735}, {0.575, 0.765}, {0.50, 0.765}, {0.49, 0.75},
              {0.14, 0.75}});
  setColour(at.cr, shade(detailColour(cloth), 0.8));
  cairo_fill(at.cr);
  at.move(0.26, 0.625);
  at.curve(0.29, 0.64, 0.33, 0.64, 0.36, 0.605);
  at.move(0.17, 0.66);
  at.curve(0.25, 0.65, 0.31, 0.63, 0.35, 0.60);
  seam(at, cloth, 0.8);
}

void drawShoes(const Pen& pen, Rgb cloth, bool) {
  shoe(pen, cloth, 0.30, -0.12);
  shoe(pen, cloth, 0.0, 0.0);
}

void drawBag(const Pen& pen, Rgb cloth, bool back) {
  // The handle first, so that the body covers its ends.
  pen.move(0.36, 0.41);
  pen.curve(0.37, 0.19, 0.63, 0.19, 0.64, 0.41);
  cairo_set_line_cap(pen.cr, CAIRO_LINE_CAP_BUTT);
  setColour(pen.cr, detailColour(cloth));
  cairo_set_line_width(pen.cr, pen.h * 0.036);
  cairo_stroke_preserve(pen.cr);
  setColour(pen.cr, cloth);
  cairo_set_line_width(pen.cr, pen.h * 0.026);
  cairo_stroke(pen.cr);
  pen.symmetric({{0.5, 0.40}, {0.76, 0.40}, {0.80, 0.80}, {0.5, 0.80}});
  fillCloth(pen, cloth);
  pen.segment(0.25, 0.44, 0.75, 0.44);
  if (back) {
    pen.segment(0.32, 0.52, 0.68, 0.52);
    seam(pen, cloth, 0.7);
    return;
  }
  pen.move(0.245, 0.40);
  pen.curve(0.30, 0.52, 0.70, 0.52, 0.755, 0.40);
  seam(pen, cloth, 0.8);
  pen.polygon({{0.47, 0.49}, {0.53, 0.49}, {0.53, 0.535}, {0.47, 0.535}});
  setColour(pen.cr, kMetal);
  cairo_fill(pen.cr);
}

void drawBelt(const Pen& pen, Rgb cloth, bool back) {
  pen.move(0.12, 0.47);
  pen.line(0.89, 0.47);
  pen.line(0.93, 0.51);
  pen.line(0.89, 0.55);
  pen.line(0.12, 0.55);
  cairo_close_path(pen.cr);
  fillCloth(pen, cloth);
  pen.segment(0.14, 0.48, 0.88, 0.48);
  pen.segment(0.14, 0.54, 0.88, 0.54);
  seam(pen, cloth, 0.6);
  for (double u : {0.74, 0.78, 0.82}) {
    pen.ellipse(u, 0.51, 0.006, 0.0045);
    setColour(pen.cr, shade(detailColour(cloth), 0.6));
    cairo_fill(pen.cr);
  }
  if (back)
    return;
  // The buckle, its prong and the keeper.
  pen.polygon({{0.06, 0.44}, {0.16, 0.44}, {0.16, 0.58}, {0.06, 0.58}});
  setColour(pen.cr, kMetal);
  cairo_set_line_width(pen.cr, pen.h * 0.012);
  cairo_stroke(pen.cr);
  pen.segment(0.06, 0.51, 0.17, 0.51);
  cairo_set_line_width(pen.cr, pen.h * 0.007);
  cairo_stroke(pen.cr);
  pen.polygon({{0.205, 0.462}, {0.235, 0.462}, {0.235, 0.558}, {0.205, 0.558}});
  fillCloth(pen, cloth);
}

// A scarf looped once round a neck that is not there: the loop arching over the knot, the knot
// a folded square, and the two ends hanging to their fringes. The knot is cut straight, with no
// curve across it, so that loop and knot never read as a face.
void drawScarf(const Pen& pen, Rgb cloth, bool) {
  pen.polygon({{0.52, 0.24}, {0.61, 0.24}, {0.64, 0.78}, {0.55, 0.78}});
  fillCloth(pen, cloth);
  pen.polygon({{0.40, 0.24}, {0.48, 0.24}, {0.46, 0.84}, {0.37, 0.84}});
  fillCloth(pen, cloth);
  // The loop: a band arching from one end to the other.
  pen.move(0.39, 0.26);
  pen.curve(0.37, 0.07, 0.63, 0.07, 0.61, 0.26);
  pen.line(0.555, 0.26);
  pen.curve(0.56, 0.15, 0.44, 0.15, 0.445, 0.26);
  cairo_close_path(pen.cr);
  fillCloth(pen, cloth);
  // The knot, turned a little, with the fold across it.
  pen.polygon({{0.435, 0.175}, {0.57, 0.16}, {0.585, 0.285}, {0.45, 0.30}});
  fillCloth(pen, cloth);
  pen.segment(0.445, 0.24, 0.575, 0.225);
  seam(pen, cloth, 0.8);
  // Stripes near the ends, and the fringe.
  pen.segment(0.375, 0.80, 0.462, 0.80);
  pen.segment(0.548, 0.74, 0.637, 0.74);
  seam(pen, cloth, 0.8);
  for (double t = 0; t <= 1.0; t += 0.125) {
    pen.segment(0.37 + 0.09 * t, 0.845, 0.37 + 0.09 * t, 0.875);
    pen.segment(0.55 + 0.09 * t, 0.785, 0.55 + 0.09 * t, 0.815);
  }
  setColour(pen.cr, cloth);
  cairo_set_line_width(pen.cr, pen.stroke() * 0.9);
  cairo_stroke(pen.cr);
}

void drawHat(const Pen& pen, Rgb cloth, bool) {
  pen.ellipse(0.5, 0.58, 0.36, 0.065);
  fillCloth(pen, cloth);
  pen.move(0.34, 0.585);
  pen.line(0.36, 0.38);
  pen.curve(0.40, 0.31, 0.60, 0.31, 0.64, 0.38);
  pen.line(0.66, 0.585);
  pen.curve(0.60, 0.60, 0.40, 0.60, 0.34, 0.585);
  cairo_close_path(pen.cr);
  fillCloth(pen, cloth);
  // The band and the dent in the crown.
  pen.move(0.347, 0.51);
  pen.curve(0.42, 0.525, 0.58, 0.525, 0.653, 0.51);
  pen.line(0.656, 0.55);
  pen.curve(0.58, 0.565, 0.42, 0.565, 0.344, 0.55);
  cairo_close_path(pen.cr);
  setColour(pen.cr, detailColour(cloth));
  cairo_fill(pen.cr);
  pen.move(0.45, 0.335);
  pen.curve(0.48, 0.36, 0.52, 0.36, 0.55, 0.335);
  seam(pen, cloth, 0.8);
}

// A close look at the cloth: the colour edge to edge with a seam, its stitching and a button.
void drawCloseUp(cairo_t* cr, Rgb cloth, double w, double h, Garment garment) {
  setColour(cr, cloth);
  cairo_paint(cr);
  // A faint weave.
  setColour(cr, detailColour(cloth), 0.10);
  cairo_set_line_width(cr, 1.0);
  for (double d = -h; d < w; d += 7) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
  }
  cairo_stroke(cr);
  setColour(cr, detailColour(cloth));
  cairo_set_line_width(cr, h * 0.01);
  cairo_move_to(cr, 0, h * 0.22);
  cairo_curve_to(cr, w * 0.3, h * 0.20, w * 0.7, h * 0.25, w, h * 0.21);
  cairo_stroke(cr);
  const double dashes[] = {h * 0.02, h * 0.014};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_line_width(cr, h * 0.004);
  cairo_move_to(cr, 0, h * 0.25);
  cairo_curve_to(cr, w * 0.3, h * 0.23, w * 0.7, h * 0.28, w, h * 0.24);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  const bool metal = garment == Garment::belt || garment == Garment::bag ||
                     garment == Garment::shoes || garment == Garment::hat;
  setColour(cr, metal ? kMetal : detailColour(cloth));
  cairo_arc(cr, w * 0.78, h * 0.76, w * 0.07, 0, 2 * M_PI);
  cairo_fill(cr);
  if (!metal) {
    setColour(cr, shade(detailColour(cloth), 0.7));
    for (double dx : {-1.0, 1.0}) {
      for (double dy : {-1.0, 1.0}) {
        cairo_arc(cr, w * 0.78 + dx * w * 0.017, h * 0.76 + dy * w * 0.017, w * 0.009, 0,
                  2 * M_PI);
        cairo_fill(cr);
      }
    }
  }
}

// Draws a piece in the box (a 3:4 portrait box suits every kind), from the front, or from the
// back when `back`.
void drawPiece(cairo_t* cr, const ItemLook& look, double x, double y, double w, double h, bool back) {
  Pen pen{cr, x, y, w, h, back};
  cairo_save(cr);
  cairo_new_path(cr);
  switch (look.garment) {
    case Garment::top:
      drawTop(pen, look.colour, back);
      break;
    case Garment::shirt:
      drawShirt(pen, look.colour, back);
      break;
    case Garment::dress:
      drawDress(pen, look.colour, back);
      break;
    case Garment::skirt:
      drawSkirt(pen, look.colour, back);
      break;
    case Garment::trousers:
      drawTrousers(pen, look.colour, back);
      break;
    case Garment::jacket:
      drawJacket(pen, look.colour, back);
      break;
    case Garment::coat:
      drawCoat(pen, look.colour, back);
      break;
    case Garment::knitwear:
      drawKnitwear(pen, look.colour, back);
      break;
    case Garment::suit:
      drawSuit(pen, look.colour, back);
      break;
    case Garment::shoes:
      drawShoes(pen, look.colour, back);
      break;
    case Garment::bag:
      drawBag(pen, look.colour, back);
      break;
    case Garment::belt:
      drawBelt(pen, look.colour, back);
      break;
    case Garment::scarf:
      drawScarf(pen, look.colour, back);
      break;
    case Garment::hat:
      drawHat(pen, look.colour, back);
      break;
  }
  cairo_restore(cr);
}

// ---- Scenes ----

struct Canvas {
  int width, height;
};

Canvas canvasOf(const PictureName& name) {
  switch (name.kind) {
    case PictureKind::item:
    case PictureKind::post:
      return {600, 800};
    case PictureKind::avatar:
      // Sharp also where the app shows it widest, across a profile's header.
      return {750, 750};
    case PictureKind::designer:
      return {480, 480};
    case PictureKind::reward:
      // A rewards row: the window's width, nine sixteenths of it tall.
      return {750, 422};
    case PictureKind::spotlight:
      // The picture of a spotlight list's card above its texts (portrait), or the square-ish
      // header of the article (its cover, numbered from 100), each at two pixels a point.
      return name.number >= 100 ? Canvas{702, 718} : Canvas{702, 1010};
    case PictureKind::offer:
      return {720, 414};
    case PictureKind::category:
      // Shown square everywhere: the home's tiles, the round pictures of the shop's rows.
      return {600, 600};
    case PictureKind::slide:
      // Slide 30 heads the shop tab: the window's width by 375 / 2.25 points, at two pixels a
      // point. The others are promotions, drawn at the home header's shape.
      return name.number == 30 ? Canvas{750, 334} : Canvas{750, 420};
    case PictureKind::contest:
      // The contest screen's header: the window's width by 240 points, at two pixels a point,
      // so that filling it cuts nothing off the pieces at its ends.
      return {750, 480};
    case PictureKind::collection:
      // A collection's tile: as wide as it is tall, so that none of its pieces is cut.
      return {600, 600};
    default:
      return {750, 420};
  }
}

}  // namespace

std::vector<PieceBox> pieceBoxes(std::size_t count, double x, double y, double w, double h) {
  std::vector<PieceBox> boxes;
  if (count == 0 || w <= 0 || h <= 0)
    return boxes;
  const double slot = w / static_cast<double>(count);
  // A piece fills only the middle of its portrait box, so the box may reach a little above and
  // below the row, where the clip takes nothing of the piece; across, it keeps to its share.
  const double pieceW = std::min(h * 1.2 * 0.75, slot);
  const double pieceH = pieceW * 4.0 / 3.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double left = x + slot * (static_cast<double>(n) + 0.5) - pieceW / 2;
    boxes.push_back({left, y + (h - pieceH) / 2 + pieceH * 0.02, pieceW, pieceH});
  }
  return boxes;
}

namespace {

// The pieces side by side in the box, each as large as its share of the width allows.
void layOut(cairo_t* cr, const std::vector<ItemLook>& items, double x, double y, double w, double h,
            std::size_t most = 3) {
  const auto boxes = pieceBoxes(std::min(items.size(), most), x, y, w, h);
  if (boxes.empty())
    return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (std::size_t n = 0; n < boxes.size(); ++n)
    drawPiece(cr, items[n], boxes[n].x, boxes[n].y, boxes[n].w, boxes[n].h, false);
  cairo_restore(cr);
}

// Text in `colour`, as large as `capHeight` or as fits `width`.
void write(cairo_t* cr, std::string_view text, Rgb colour, double x, double baseline,
           double capHeight, double width, TextAlign align = TextAlign::left) {
  setColour(cr, colour);
  drawStrokeText(cr, text, x, baseline, fittingCapHeight(text, capHeight, width), align);
}

// A name's initials, centred in a square of side `side` at (x, y).
void initials(cairo_t* cr, std::string_view text, Rgb colour, double x, double y, double side) {
  const double cap = fittingCapHeight(text, side * 0.34, side * 0.62);
  setColour(cr, colour);
  drawStrokeText(cr, text, x + side / 2, y + side / 2 + cap / 2, cap, TextAlign::centre);
}

void drawLogo(cairo_t* cr, const PictureSubject& subject, double side) {
  const auto& brand = subject.brand;
  setColour(cr, brand.ground);
  cairo_paint(cr);
  const std::string text = subject.words.empty() ? std::string() : subject.words.front();
  initials(cr, text, brand.ink, 0, -side * 0.01, side);
  setColour(cr, brand.ink);
  cairo_set_line_width(cr, side * 0.03);
  switch (brand.mark) {
    case Brand::Mark::ring:
      cairo_arc(cr, side / 2, side / 2, side * 0.40, 0, 2 * M_PI);
      cairo_stroke(cr);
      break;
    case Brand::Mark::frame:
      cairo_rectangle(cr, side * 0.12, side * 0.12, side * 0.76, side * 0.76);
      cairo_stroke(cr);
      break;
    case Brand::Mark::bar:
      cairo_rectangle(cr, side * 0.26, side * 0.70, side * 0.48, side * 0.035);
      cairo_fill(cr);
      break;
  }
}

// A face for an account with no name to take initials from.
void drawFace(cairo_t* cr, Rgb ground, double side) {
  setColour(cr, ground);
  cairo_paint(cr);
  setColour(cr, mix(ground, {1, 1, 1}, 0.55));
  cairo_arc(cr, side / 2, side * 0.40, side * 0.17, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, side / 2, side * 1.0, side * 0.34, M_PI, 2 * M_PI);
  cairo_fill(cr);
}

// How a member looks in their portrait.
struct Looks {
  enum class Hair { cropped, loose, bun, curls, bob, scarf };
  std::size_t skin;
  std::size_t hairColour;
  Hair hair;
};

constexpr std::array<Rgb, 6> kSkins{{
    {0.96, 0.81, 0.70},
    {0.91, 0.73, 0.58},
    {0.80, 0.60, 0.44},
    {0.66, 0.47, 0.33},
    {0.50, 0.34, 0.23},
    {0.38, 0.25, 0.17},
}};
// Black, dark brown, chestnut, fair, and a scarf's deep teal.
constexpr std::array<Rgb, 5> kHairColours{{
    {0.11, 0.10, 0.10},
    {0.30, 0.20, 0.13},
    {0.52, 0.30, 0.16},
    {0.84, 0.68, 0.40},
    {0.10, 0.40, 0.42},
}};

// The sample members by number, each as they would be photographed; a member who joined later is
// given looks from their number.
Looks looksOf(unsigned member) {
  using Hair = Looks::Hair;
  static constexpr std::array<Looks, 12> kSampleMembers{{
      {1, 1, Hair::bob},
      {2, 4, Hair::scarf},
      {0, 2, Hair::cropped},
      {4, 0, Hair::curls},
      {1, 0, Hair::bob},
      {2, 1, Hair::loose},
      {0, 3, Hair::cropped},
      {3, 0, Hair::bun},
      {1, 1, Hair::cropped},
      {1, 0, Hair::loose},
      {5, 0, Hair::cropped},
      {0, 2, Hair::bun},
  }};
  if (member >= 1 && member <= kSampleMembers.size())
    return kSampleMembers[member - 1];
  return {member * 5 % kSkins.size(), member * 3 % 4, static_cast<Hair>(member % 5)};
}

// A member's own picture: a head-and-shoulders portrait on a soft ground of their colour, in the
// flat style of the catalogue's pieces, with no face drawn in.
void drawPortrait(cairo_t* cr, unsigned member, const Brand& brand, double side) {
  using Hair = Looks::Hair;
  const auto looks = looksOf(member);
  const Rgb skin = kSkins[looks.skin];
  const Rgb hair = kHairColours[looks.hairColour];
  const Rgb top = mix(brand.ground, {1, 1, 1}, 0.12);
  const Rgb bottom = shade(brand.ground, 0.88);
  auto* gradient = cairo_pattern_create_linear(0, 0, side, side);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  cairo_save(cr);
  cairo_scale(cr, side, side);
  const auto ellipse = [cr](double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  // Hair that falls behind the head, or a scarf over head and neck.
  setColour(cr, hair);
  if (looks.hair == Hair::loose) {
    ellipse(0.5, 0.42, 0.21, 0.24);
    cairo_rectangle(cr, 0.29, 0.42, 0.42, 0.34);
  } else if (looks.hair == Hair::bob) {
    ellipse(0.5, 0.41, 0.21, 0.22);
    cairo_rectangle(cr, 0.29, 0.41, 0.42, 0.19);
  } else if (looks.hair == Hair::scarf) {
    ellipse(0.5, 0.42, 0.21, 0.25);
    // Drawn the way the ellipse turns, so that where they overlap stays filled.
    cairo_move_to(cr, 0.29, 0.42);
    cairo_line_to(cr, 0.71, 0.42);
    cairo_line_to(cr, 0.80, 0.80);
    cairo_line_to(cr, 0.20, 0.80);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  // The shoulders, in a deep shade of the member's colour, and the neck.
  setColour(cr, shade(brand.ground, 0.55));
  cairo_move_to(cr, 0.12, 1.0);
  cairo_line_to(cr, 0.16, 0.86);
  cairo_curve_to(cr, 0.19, 0.75, 0.33, 0.71, 0.42, 0.70);
  cairo_line_to(cr, 0.58, 0.70);
  cairo_curve_to(cr, 0.67, 0.71, 0.81, 0.75, 0.84, 0.86);
  cairo_line_to(cr, 0.88, 1.0);
  cairo_close_path(cr);
  cairo_fill(cr);
  if (looks.hair != Hair::scarf) {
    setColour(cr, shade(skin, 0.9));
    cairo_rectangle(cr, 0.445, 0.55, 0.11, 0.16);
    cairo_fill(cr);
    cairo_move_to(cr, 0.435, 0.70);
    cairo_line_to(cr, 0.5, 0.79);
    cairo_line_to(cr, 0.565, 0.70);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The ears, where no hair covers them.
    if (looks.hair != Hair::loose && looks.hair != Hair::bob) {
      setColour(cr, skin);
      ellipse(0.355, 0.44, 0.03, 0.045);
      ellipse(0.645, 0.44, 0.03, 0.045);
      cairo_fill(cr);
    }
  }
  setColour(cr, skin);
  ellipse(0.5, 0.43, 0.145, 0.18);
  cairo_fill(cr);
  // The hair over the top of the head: a cap to the brow, curls around it, a bun on top.
  setColour(cr, hair);
  if (looks.hair == Hair::curls) {
    for (int n = 0; n <= 10; ++n) {
      const double angle = M_PI * (0.9 + 1.2 * n / 10.0);
      ellipse(0.5 + 0.16 * std::cos(angle), 0.39 + 0.19 * std::sin(angle), 0.065, 0.065);
    }
    cairo_fill(cr);
  }
  cairo_save(cr);
  if (looks.hair == Hair::scarf) {
    cairo_rectangle(cr, 0, 0, 1, 0.32);
  } else {
    // A fringe swept to one side.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1, 0);
    cairo_line_to(cr, 1, 0.37);
    cairo_line_to(cr, 0.64, 0.37);
    cairo_curve_to(cr, 0.56, 0.365, 0.47, 0.31, 0.36, 0.325);
    cairo_line_to(cr, 0, 0.325);
    cairo_close_path(cr);
  }
  cairo_clip(cr);
  ellipse(0.5, 0.42, looks.hair == Hair::scarf ? 0.17 : 0.158, 0.20);
  cairo_fill(cr);
  cairo_restore(cr);
  if (looks.hair == Hair::bun) {
    ellipse(0.5, 0.215, 0.075, 0.065);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void drawAvatar(cairo_t* cr, unsigned member, const PictureSubject& subject, double side) {
  if (subject.words.empty() || subject.words.front().empty()) {
    drawFace(cr, subject.brand.ground, side);
    return;
  }
  drawPortrait(cr, member, subject.brand, side);
}

// Soft diagonal bands in the owner's colours, for covers.
void drawBands(cairo_t* cr, Rgb ground, double w, double h) {
  setColour(cr, ground);
  cairo_paint(cr);
  for (int n = 0; n < 6; ++n) {
    setColour(cr, n % 2 ? shade(ground, 0.9) : mix(ground, {1, 1, 1}, 0.08));
    const double x = w * (n * 0.22 - 0.2);
    cairo_move_to(cr, x, h);
    cairo_line_to(cr, x + h * 0.7, 0);
    cairo_line_to(cr, x + h * 0.7 + w * 0.11, 0);
    cairo_line_to(cr, x + w * 0.11, h);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// A designer's cover, the header of a designer, a category, a slide or a contest: the pieces on the
// brand's ground, with the name when one is given; at most `most` pieces.
void drawShowcase(cairo_t* cr,
                  const PictureSubject& subject,
                  double w,
                  double h,
                  bool named,
                  std::size_t most = 3) {
  drawBands(cr, subject.brand.ground, w, h);
  const bool words = named && !subject.words.empty();
  if (words) {
    write(cr, subject.words.front(), subject.brand.ink, w * 0.06, h * 0.22, h * 0.09, w * 0.34);
    setColour(cr, subject.brand.ink);
    cairo_rectangle(cr, w * 0.06, h * 0.27, w * 0.08, h * 0.012);
    cairo_fill(cr);
    if (subject.words.size() > 1)
      write(cr, subject.words[1], subject.brand.ink, w * 0.06, h * 0.38, h * 0.045, w * 0.34);
  }
  const double left = words ? w * 0.44 : w * 0.04;
  // A pale stand behind the pieces, so that each shows whatever the brand's colour.
  const Rgb stand = mix(subject.brand.ground, {1, 1, 1}, 0.82);
  setColour(cr, stand);
  cairo_rectangle(cr, left, h * 0.08, w * 0.96 - left, h * 0.76);
  cairo_fill(cr);
  layOut(cr, subject.items, left, h * 0.08, w * 0.96 - left, h * 0.76, words ? 2 : most);
}

// An offer's banner, as wide as the offers list shows it: its words at the left, the piece on a
// pale card at the right, and the bottom fifth, where the list lays the designer's band, plain.
void drawOffer(cairo_t* cr, const PictureSubject& subject, double w, double h) {
  const auto& brand = subject.brand;
  setColour(cr, brand.ground);
  cairo_paint(cr);
  const auto word = [&subject](std::size_t n) {
    return n < subject.words.size() ? std::string_view(subject.words[n]) : std::string_view();
  };
  setColour(cr, mix(brand.ground, {1, 1, 1}, 0.82));
  cairo_rectangle(cr, w * 0.62, h * 0.07, w * 0.31, h * 0.68);
  cairo_fill(cr);
  if (!subject.items.empty()) {
    const double pieceH = h * 0.72, pieceW = pieceH * 0.75;
    drawPiece(cr, subject.items.front(), w * 0.775 - pieceW / 2, h * 0.05, pieceW, pieceH, false);
  }
  const double x = w * 0.06, width = w * 0.52;
  write(cr, word(0), brand.ink, x, h * 0.17, h * 0.065, width);
  setColour(cr, brand.ink);
  cairo_rectangle(cr, x, h * 0.22, w * 0.05, h * 0.014);
  cairo_fill(cr);
  write(cr, word(1), brand.ink, x, h * 0.46, h * 0.17, width);
  write(cr, word(2), brand.ink, x, h * 0.62, h * 0.10, width);
  write(cr, word(3), brand.ink, x, h * 0.74, h * 0.05, width);
}

// A room: a wall, a floor, a rail, and the pieces where they are pinned, hanging from the rail
// or standing on a shelf.
void drawRoom(cairo_t* cr, const PictureSubject& subject, double w, double h) {
  const Rgb wall = mix(subject.brand.ground, {0.96, 0.94, 0.90}, 0.78);
  setColour(cr, wall);
  cairo_paint(cr);
  // Wall panels.
  setColour(cr, shade(wall, 0.94));
  cairo_set_line_width(cr, 2);
  for (double x = w * 0.125; x < w; x += w * 0.25) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, h * 0.80);
  }
  cairo_stroke(cr);
  // The floor.
  const Rgb floor{0.62, 0.48, 0.34};
  setColour(cr, floor);
  cairo_rectangle(cr, 0, h * 0.80, w, h * 0.20);
  cairo_fill(cr);
  setColour(cr, shade(floor, 0.85));
  cairo_set_line_width(cr, 1.5);
  for (double y = h * 0.85; y < h; y += h * 0.05) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  cairo_stroke(cr);
  // The rail.
  const Rgb rail{0.30, 0.30, 0.32};
  setColour(cr, rail);
  cairo_set_line_width(cr, h * 0.018);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w * 0.05, h * 0.12);
  cairo_line_to(cr, w * 0.95, h * 0.12);
  cairo_stroke(cr);
  for (double x : {w * 0.05, w * 0.95}) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, h * 0.12);
  }
  cairo_set_line_width(cr, h * 0.012);
  cairo_stroke(cr);
  for (std::size_t n = 0; n < subject.items.size(); ++n) {
    const auto& look = subject.items[n];
    const auto [px, py] = n < subject.places.size()
                              ? subject.places[n]
                              : std::pair{(static_cast<double>(n) + 0.5) /
                                              static_cast<double>(subject.items.size()),
                                          0.5};
    const double pieceH = h * 0.66, pieceW = pieceH * 0.75;
    const double x = w * px - pieceW / 2, y = h * py - pieceH / 2;
    const bool standing = look.garment == Garment::shoes || look.garment == Garment::bag ||
                          look.garment == Garment::hat || look.garment == Garment::belt;
    if (standing) {
      // A shelf beneath the piece.
      setColour(cr, shade(floor, 1.1));
      cairo_rectangle(cr, x + pieceW * 0.08, y + pieceH * 0.80, pieceW * 0.84, h * 0.025);
      cairo_fill(cr);
    } else {
      // A hanger from the rail to the piece's shoulders.
      setColour(cr, rail);
      cairo_set_line_width(cr, h * 0.007);
      cairo_move_to(cr, x + pieceW / 2, h * 0.12);
      cairo_line_to(cr, x + pieceW / 2, y + pieceH * 0.14);
      cairo_move_to(cr, x + pieceW * 0.32, y + pieceH * 0.22);
      cairo_line_to(cr, x + pieceW / 2, y + pieceH * 0.14);
      cairo_line_to(cr, x + pieceW * 0.68, y + pieceH * 0.22);
      cairo_stroke(cr);
    }
    drawPiece(cr, look, x, y, pieceW, pieceH, false);
  }
}

// A post's photo: the tagged pieces laid out where their tags are.
void drawFlatLay(cairo_t* cr, const PictureSubject& subject, double w, double h) {
  const Rgb ground = subject.items.empty() ? kStudio : backdropFor(subject.items.front().colour);
  paintBackdrop(cr, mix(ground, subject.brand.ground, 0.15), w, h);
  for (std::size_t n = 0; n < subject.items.size(); ++n) {
    const auto [px, py] = n < subject.places.size() ? subject.places[n] : std::pair{0.5, 0.5};
    const double pieceW = w * 0.62, pieceH = pieceW * 4.0 / 3.0;
    drawPiece(cr, subject.items[n], w * px - pieceW / 2, h * py - pieceH / 2, pieceW, pieceH,
              false);
  }
}

// A spotlight's card: the lead piece large on a pale stand, the others side by side beneath it.
// The article's header (`cover`) lays its texts over its lower third: the pieces stand side by
// side above it.
void drawSpotlight(cairo_t* cr, const PictureSubject& subject, double w, double h, bool cover) {
  drawBands(cr, subject.brand.ground, w, h);
  const Rgb stand = mix(subject.brand.ground, {1, 1, 1}, 0.82);
  setColour(cr, stand);
  cairo_rectangle(cr, w * 0.06, h * 0.04, w * 0.88, cover ? h * 0.58 : h * 0.92);
  cairo_fill(cr);
  if (cover) {
    layOut(cr, subject.items, w * 0.06, h * 0.04, w * 0.88, h * 0.58);
    return;
  }
  if (subject.items.empty())
    return;
  const double leadH = std::min(h * 0.56, w * 0.88 / 0.75), leadW = leadH * 0.75;
  drawPiece(cr, subject.items.front(), (w - leadW) / 2, h * 0.06, leadW, leadH, false);
  const std::vector<ItemLook> others(subject.items.begin() + 1, subject.items.end());
  layOut(cr, others, w * 0.06, h * 0.64, w * 0.88, h * 0.30, 2);
}

// What a reward gives, drawn in `ink` around (cx, cy) within a square of `side`: a parcel for
// shipping, a key for access, two cups for a meeting, a hanger for a styling session, else a
// gift.
void drawRewardEmblem(cairo_t* cr, std::string_view title, Rgb ink, double cx, double cy,
                      double side) {
  std::string lower(title);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto names = [&lower](std::string_view word) {
    return lower.find(word) != std::string::npos;
  };
  const double u = side / 10;
  setColour(cr, ink);
  cairo_set_line_width(cr, u * 0.45);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (names("ship")) {
    // A parcel moving right: a box with its tape and speed lines behind it.
    cairo_rectangle(cr, cx - 2 * u, cy - 3 * u, 6 * u, 6 * u);
    cairo_move_to(cr, cx + u, cy - 3 * u);
    cairo_line_to(cr, cx + u, cy + 3 * u);
    cairo_move_to(cr, cx - 2 * u, cy - u);
    cairo_line_to(cr, cx + 4 * u, cy - u);
    for (int n = 0; n < 3; ++n) {
      cairo_move_to(cr, cx - 5 * u + n * 0.6 * u, cy - 1.5 * u + n * 1.5 * u);
      cairo_line_to(cr, cx - 3 * u, cy - 1.5 * u + n * 1.5 * u);
    }
    cairo_stroke(cr);
  } else if (names("access")) {
    // A key: a ring and a bit with two teeth.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx - 2.5 * u, cy, 2 * u, 0, 2 * M_PI);
    cairo_move_to(cr, cx - 0.5 * u, cy);
    cairo_line_to(cr, cx + 4.5 * u, cy);
    cairo_move_to(cr, cx + 3.5 * u, cy);
    cairo_line_to(cr, cx + 3.5 * u, cy + 1.6 * u);
    cairo_move_to(cr, cx + 2 * u, cy);
    cairo_line_to(cr, cx + 2 * u, cy + 1.2 * u);
    cairo_stroke(cr);
  } else if (names("meet")) {
    // Two cups side by side, steam above them.
    for (const double dx : {-2.6 * u, 2.6 * u}) {
      cairo_move_to(cr, cx + dx - 1.8 * u, cy - u);
      cairo_line_to(cr, cx + dx - 1.4 * u, cy + 2.5 * u);
      cairo_line_to(cr, cx + dx + 1.4 * u, cy + 2.5 * u);
      cairo_line_to(cr, cx + dx + 1.8 * u, cy - u);
      cairo_close_path(cr);
      cairo_move_to(cr, cx + dx, cy - 2 * u);
      cairo_curve_to(cr, cx + dx - 0.8 * u, cy - 2.8 * u, cx + dx + 0.8 * u, cy - 3.4 * u,
                     cx + dx, cy - 4.2 * u);
    }
    cairo_stroke(cr);
  } else if (names("styl") || names("session")) {
    // A clothes hanger: its hook and its shoulders.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - 3 * u, u, M_PI, 2.3 * M_PI);
    cairo_line_to(cr, cx, cy - u);
    cairo_line_to(cr, cx - 4.5 * u, cy + 2.5 * u);
    cairo_line_to(cr, cx + 4.5 * u, cy + 2.5 * u);
    cairo_close_path(cr);
    cairo_stroke(cr);
  } else {
    // A gift: a box, its ribbon and a bow.
    cairo_rectangle(cr, cx - 3.5 * u, cy - u, 7 * u, 4.5 * u);
    cairo_move_to(cr, cx, cy - u);
    cairo_line_to(cr, cx, cy + 3.5 * u);
    cairo_move_to(cr, cx, cy - u);
    cairo_curve_to(cr, cx - 3 * u, cy - 4 * u, cx - 3 * u, cy - u, cx, cy - u);
    cairo_curve_to(cr, cx + 3 * u, cy - 4 * u, cx + 3 * u, cy - u, cx, cy - u);
    cairo_stroke(cr);
  }
}

// A reward's card: what it gives on a pale disc, above the band where the rewards list lays the
// reward's title (so the card carries no words).
void drawCard(cairo_t* cr, const PictureSubject& subject, double w, double h) {
  drawBands(cr, subject.brand.ground, w, h);
  const double side = h * 0.5, cx = w / 2, cy = h * 0.32;
  setColour(cr, mix(subject.brand.ground, {1, 1, 1}, 0.82));
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, side * 0.58, 0, 2 * M_PI);
  cairo_fill(cr);
  // In a deep shade of the ground: a brand's ink may be as pale as the disc.
  drawRewardEmblem(cr, subject.words.empty() ? std::string_view() : subject.words.front(),
                   shade(subject.brand.ground, 0.45), cx, cy, side * 0.8);
}

void drawScene(cairo_t* cr, const PictureName& name, const PictureSubject& subject, double w,
               double h) {
  switch (name.kind) {
    case PictureKind::item: {
      const ItemLook look = subject.items.empty() ? ItemLook{} : subject.items.front();
      if (name.index >= 2) {
        drawCloseUp(cr, look.colour, w, h, look.garment);
        return;
      }
      paintBackdrop(cr, backdropFor(look.colour), w, h);
      drawPiece(cr, look, 0, 0, w, h, name.index == 1);
      return;
    }
    case PictureKind::post:
      drawFlatLay(cr, subject, w, h);
      return;
    case PictureKind::avatar:
      drawAvatar(cr, name.number, subject, w);
      return;
    case PictureKind::designer:
      drawLogo(cr, subject, w);
      return;
    case PictureKind::offer:
      drawOffer(cr, subject, w, h);
      return;
    case PictureKind::room:
      drawRoom(cr, subject, w, h);
      return;
    case PictureKind::cover:
    case PictureKind::header:
      drawShowcase(cr, subject, w, h, true);
      return;
    case PictureKind::spotlight:
      drawSpotlight(cr, subject, w, h, name.number >= 100);
      return;
    case PictureKind::category:
      // Two pieces, large enough to tell apart in a small round picture.
      drawShowcase(cr, subject, w, h, false, 2);
      return;
    case PictureKind::slide:
    case PictureKind::contest:
    case PictureKind::collection:
      drawShowcase(cr, subject, w, h, false);
      return;
    case PictureKind::reward:
      drawCard(cr, subject, w, h);
      return;
  }
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws the picture onto a new surface, which the caller destroys.
cairo_surface_t* drawSurface(const PictureName& name, const PictureSubject& subject) {
  const auto canvas = canvasOf(name);
  auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.width, canvas.height);
  auto* cr = cairo_create(surface);
  drawScene(cr, name, subject, canvas.width, canvas.height);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

std::string encode(cairo_surface_t* surface, bool png) {
  std::string out;
  if (png) {
    cairo_surface_write_to_png_stream(surface, appendToString, &out);
    return out;
  }
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = row[x];
      auto* target = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      target[0] = (pixel >> 16) & 0xff;
      target[1] = (pixel >> 8) & 0xff;
      target[2] = pixel & 0xff;
    }
  }
  return encodeJpeg(rgb.data(), width, height, 85);
}

}  // namespace

std::string PictureName::text() const {
  const auto& about = kindName(kind);
  std::string out(about.name);
  out += '-';
  out += std::to_string(number);
  if (about.indexed) {
    out += '-';
    out += std::to_string(index);
  }
  out += about.png ? ".png" : ".jpg";
  return out;
}

bool PictureName::png() const {
  return kindName(kind).png;
}

std::uint32_t DrawnPicture::pixel(double u, double v) const {
  const int x = std::clamp(static_cast<int>(u * width), 0, width - 1);
  const int y = std::clamp(static_cast<int>(v * height), 0, height - 1);
  return pixels[static_cast<std::size_t>(y) * width + x];
}

std::string encodeJpeg(const unsigned char* rgb, int width, int height, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* row =
        const_cast<unsigned char*>(rgb + static_cast<std::size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

Pictures::Pictures(const PrivateFolder& data) : folder_(data, "pictures", isFolderName) {
  // Pictures drawn by another version of the drawings are drawn again, and those cut off while
  // being written are swept. Only the folder's regular files are removed: a link or a FIFO under
  // a picture's name is not the service's, and is left (the picture is drawn for each request).
  const auto version = folder_.read(kVersionFile).bytes.value_or("");
  const bool current = version.substr(0, version.find('\n')) == kDrawingVersion;
  for (const auto& name : folder_.names()) {
    if (!current || name.ends_with(".part"))
      folder_.removeFile(name);
  }
  if (!current) {
    try {
      folder_.store(kVersionFile, std::string(kDrawingVersion) + "\n");
    } catch (const std::runtime_error&) {
      // Checked again at the next start.
    }
  }
}

bool Pictures::isFolderName(std::string_view name) {
  if (name.ends_with(".part"))
    name.remove_suffix(5);
  return name == kVersionFile || readName(name).has_value();
}

std::optional<PictureName> Pictures::readName(std::string_view name) {
  const auto dash = name.find('-');
  if (dash == std::string_view::npos)
    return std::nullopt;
  const auto kind = name.substr(0, dash);
  const auto found = std::find_if(kKinds.begin(), kKinds.end(),
                                  [kind](const KindName& entry) { return entry.name == kind; });
  if (found == kKinds.end())
    return std::nullopt;
  PictureName read;
  read.kind = found->kind;
  auto rest = name.substr(dash + 1);
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos)
    return std::nullopt;
  rest = rest.substr(0, dot);
  const auto second = rest.find('-');
  if (!readDigits(rest.substr(0, second), read.number))
    return std::nullopt;
  if (second != std::string_view::npos && !readDigits(rest.substr(second + 1), read.index))
    return std::nullopt;
  // Only the one way of writing it names the picture: any other spelling would be drawn and kept
  // as a file of its own.
  if (read.text() != name)
    return std::nullopt;
  return read;
}

const char* Pictures::contentType(const PictureName& name) {
  return name.png() ? "image/png" : "image/jpeg";
}

FoundFile Pictures::stored(const PictureName& name) const {
  return folder_.read(name.text());
}

DrawnPicture Pictures::draw(const PictureName& name, const PictureSubject& subject) {
  auto* surface = drawSurface(name, subject);
  DrawnPicture drawn;
  drawn.width = cairo_image_surface_get_width(surface);
  drawn.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  drawn.pixels.reserve(static_cast<std::size_t>(drawn.width) * drawn.height);
  for (int y = 0; y < drawn.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < drawn.width; ++x)
      drawn.pixels.push_back(row[x] & 0xffffff);
  }
  cairo_surface_destroy(surface);
  return drawn;
}

std::optional<std::string> Pictures::bytes(const PictureName& name,
                                           const PictureSubject& subject) {
  const auto file = name.text();
  const auto draw = [&] {
    auto* surface = drawSurface(name, subject);
    auto drawn = encode(surface, name.png());
    cairo_surface_destroy(surface);
    return drawn;
  };
  if (auto kept = stored(name); kept.present) {
    // A link or a FIFO in the picture's place is not the service's to replace: the picture is
    // drawn for this request, and not kept.
    return kept.bytes ? std::move(kept.bytes) : draw();
  }
  {
    std::unique_lock lock(drawing_);
    drawn_.wait(lock, [&] { return !inProgress_.contains(file); });
    // Drawn by another request while this one waited.
    if (auto kept = stored(name); kept.bytes)
      return std::move(kept.bytes);
    inProgress_.emplace(file);
  }
  struct Done {
    Pictures& pictures;
    const std::string& name;
    ~Done() {
      {
        std::lock_guard lock(pictures.drawing_);
        pictures.inProgress_.erase(pictures.inProgress_.find(name));
      }
      pictures.drawn_.notify_all();
    }
  } done{*this, file};
  auto drawn = draw();
  try {
    folder_.store(file, drawn);
  } catch (const std::runtime_error&) {
    // Served all the same, and drawn again next time.
  }
  return drawn;
}

}  // namespace demo
