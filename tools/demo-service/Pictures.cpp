#include "tools/demo-service/Pictures.hpp"

#include "tools/demo-service/Files.hpp"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace demo {

namespace {

bool readDigits(std::string_view text, std::size_t maxLength, unsigned& value) {
  if (text.empty() || text.size() > maxLength)
    return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

std::optional<PictureName> parseName(std::string_view name) {
  static constexpr std::string_view kinds[] = {
      "item",      "post",  "avatar", "designer", "cover",  "category", "slide",
      "spotlight", "offer", "room",   "contest",  "reward", "header"};
  PictureName read;
  if (name.ends_with(".png"))
    read.png = true;
  else if (!name.ends_with(".jpg"))
    return std::nullopt;
  name.remove_suffix(4);
  const auto dash = name.find('-');
  if (dash == std::string_view::npos)
    return std::nullopt;
  read.kind = std::string(name.substr(0, dash));
  if (std::find(std::begin(kinds), std::end(kinds), read.kind) == std::end(kinds))
    return std::nullopt;
  auto rest = name.substr(dash + 1);
  const auto second = rest.find('-');
  if (!readDigits(rest.substr(0, second), 9, read.number))
    return std::nullopt;
  if (second != std::string_view::npos && !readDigits(rest.substr(second + 1), 2, read.index))
    return std::nullopt;
  return read;
}

struct Colour {
  double r, g, b;
};

// A small fixed palette of fabric colours; the number picks from it.
Colour paletteColour(unsigned index) {
  static const Colour palette[] = {
      {0.86, 0.74, 0.64}, {0.25, 0.32, 0.45}, {0.62, 0.18, 0.22}, {0.18, 0.42, 0.36},
      {0.93, 0.88, 0.80}, {0.12, 0.12, 0.14}, {0.80, 0.55, 0.30}, {0.55, 0.47, 0.65},
      {0.95, 0.70, 0.72}, {0.40, 0.52, 0.30}, {0.70, 0.78, 0.88}, {0.47, 0.33, 0.25},
  };
  return palette[index % (sizeof palette / sizeof palette[0])];
}

void setColour(cairo_t* cr, Colour c, double shade = 1.0) {
  cairo_set_source_rgb(cr, c.r * shade, c.g * shade, c.b * shade);
}

// A dress or a coat: a shaped body with a neckline, drawn in the middle of the picture.
void drawGarment(cairo_t* cr, double w, double h, unsigned seed) {
  const Colour cloth = paletteColour(seed * 7 + 3);
  const double cx = w / 2, top = h * 0.18, bottom = h * 0.86;
  const double shoulder = w * (0.16 + (seed % 3) * 0.02);
  const double hem = w * (0.22 + (seed % 5) * 0.03);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - shoulder, top);
  cairo_curve_to(cr, cx - shoulder * 0.6, top + h * 0.25, cx - hem * 0.5, bottom - h * 0.2,
                 cx - hem, bottom);
  cairo_line_to(cr, cx + hem, bottom);
  cairo_curve_to(cr, cx + hem * 0.5, bottom - h * 0.2, cx + shoulder * 0.6, top + h * 0.25,
                 cx + shoulder, top);
  cairo_curve_to(cr, cx + shoulder * 0.4, top + h * 0.06, cx - shoulder * 0.4, top + h * 0.06,
                 cx - shoulder, top);
  cairo_close_path(cr);
  setColour(cr, cloth);
  cairo_fill_preserve(cr);
  setColour(cr, cloth, 0.7);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // A belt or a seam line, and a few buttons on some.
  cairo_set_line_width(cr, h * 0.012);
  setColour(cr, cloth, 0.6);
  cairo_move_to(cr, cx - shoulder * 0.75, top + h * 0.28);
  cairo_line_to(cr, cx + shoulder * 0.75, top + h * 0.28);
  cairo_stroke(cr);
  if (seed % 2) {
    for (int i = 0; i < 4; ++i) {
      cairo_arc(cr, cx, top + h * (0.08 + i * 0.05), w * 0.012, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

// A head and shoulders for avatars and designers.
void drawPortrait(cairo_t* cr, double w, double h, unsigned seed) {
  setColour(cr, paletteColour(seed * 5 + 1), 0.95);
  cairo_arc(cr, w / 2, h * 0.40, w * 0.18, 0, 2 * M_PI);
  cairo_fill(cr);
  setColour(cr, paletteColour(seed * 3 + 2));
  cairo_arc(cr, w / 2, h * 1.02, w * 0.38, M_PI, 2 * M_PI);
  cairo_fill(cr);
}

// One to five pleats down the garment's skirt, so neighbouring pictures differ at a glance. They
// are part of the garment, away from the picture's edges where screens lay their bands, counters
// and buttons, and nothing like a row of page dots. (Shapes only: drawing text would load the
// system's font configuration for every service.)
void drawMarks(cairo_t* cr, double w, double h, unsigned number) {
  const unsigned count = number % 5 + 1;
  const double side = std::min(w, h);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
  cairo_set_line_width(cr, side * 0.006);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (unsigned i = 0; i < count; ++i) {
    const double x = w / 2 + (static_cast<double>(i) - (count - 1) / 2.0) * side * 0.035;
    cairo_move_to(cr, x, h * 0.64);
    cairo_line_to(cr, x, h * 0.80);
  }
  cairo_stroke(cr);
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string drawPicture(const std::string& kind, unsigned number, unsigned index, bool png) {
  int width = 600, height = 800;
  if (kind == "avatar" || kind == "designer" || kind == "reward" || kind == "offer") {
    width = height = 300;
  } else if (kind == "cover" || kind == "slide" || kind == "spotlight" || kind == "header" ||
             kind == "contest" || kind == "room" || kind == "category") {
    width = 750;
    height = 420;
  }
  const unsigned seed = number * 31 + index * 7 + static_cast<unsigned>(kind.size());
  auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  auto* cr = cairo_create(surface);

  auto* gradient = cairo_pattern_create_linear(0, 0, 0, height);
  const Colour backdrop = paletteColour(seed);
  cairo_pattern_add_color_stop_rgb(gradient, 0, backdrop.r, backdrop.g, backdrop.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, backdrop.r * 0.75, backdrop.g * 0.75,
                                   backdrop.b * 0.75);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);

  if (kind == "avatar" || kind == "designer")
    drawPortrait(cr, width, height, seed);
  else
    drawGarment(cr, width, height, seed);
  if (kind != "avatar" && kind != "designer")
    drawMarks(cr, width, height, number);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  std::string out;
  if (png) {
    cairo_surface_write_to_png_stream(surface, appendToString, &out);
  } else {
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
    out = encodeJpeg(rgb.data(), width, height, 82);
  }
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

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

Pictures::Pictures(std::filesystem::path folder) : folder_(std::move(folder)) {
  makePrivateFolder(folder_);
}

std::optional<PictureName> Pictures::readName(std::string_view name) {
  return parseName(name);
}

const char* Pictures::contentType(std::string_view name) {
  return name.ends_with(".png") ? "image/png" : "image/jpeg";
}

std::optional<std::string> Pictures::stored(std::string_view name) const {
  if (!readName(name))
    return std::nullopt;
  std::ifstream file(folder_ / std::string(name), std::ios::binary);
  if (!file)
    return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::optional<std::string> Pictures::bytes(std::string_view name) {
  const auto read = readName(name);
  if (!read)
    return std::nullopt;
  if (auto kept = stored(name))
    return kept;
  {
    std::unique_lock lock(drawing_);
    drawn_.wait(lock, [&] { return !inProgress_.contains(name); });
    // Drawn by another request while this one waited.
    if (auto kept = stored(name))
      return kept;
    inProgress_.emplace(name);
  }
  struct Done {
    Pictures& pictures;
    std::string_view name;
    ~Done() {
      {
        std::lock_guard lock(pictures.drawing_);
        pictures.inProgress_.erase(pictures.inProgress_.find(name));
      }
      pictures.drawn_.notify_all();
    }
  } done{*this, name};
  auto drawn = drawPicture(read->kind, read->number, read->index, read->png);
  try {
    storeWhole(folder_ / std::string(name), drawn);
  } catch (const std::runtime_error&) {
    // Served all the same, and drawn again next time.
  }
  return drawn;
}

}  // namespace demo
