#pragma once
// Where each kind of piece is and is not, in a drawn item picture: points (fractions of the
// picture's width and height) that fall on the cloth of that kind and only there, and points
// that stay clear of it. Every kind's points together tell it from every other kind, so reading
// them back from a picture tells which kind was drawn and in which colour.

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "tools/demo-service/Wardrobe.hpp"

namespace support {

struct Probe {
  double u, v;
};

struct GarmentProbes {
  demo::Garment garment;
  std::vector<Probe> cloth;
  std::vector<Probe> clear;
};

inline const std::array<GarmentProbes, demo::kGarmentKinds>& garmentProbes() {
  using demo::Garment;
  static const std::array<GarmentProbes, demo::kGarmentKinds> probes{{
      {Garment::top,
       {{0.5, 0.48}, {0.36, 0.30}, {0.36, 0.55}},
       {{0.5, 0.72}, {0.22, 0.56}, {0.5, 0.18}}},
      {Garment::shirt,
       {{0.42, 0.5}, {0.42, 0.70}, {0.775, 0.56}, {0.225, 0.56}},
       {{0.5, 0.84}, {0.5, 0.12}, {0.10, 0.5}}},
      {Garment::dress,
       {{0.45, 0.32}, {0.5, 0.70}, {0.32, 0.80}},
       {{0.22, 0.45}, {0.5, 0.93}, {0.5, 0.10}}},
      {Garment::skirt,
       {{0.5, 0.40}, {0.5, 0.70}, {0.5, 0.36}},
       {{0.5, 0.20}, {0.5, 0.84}, {0.15, 0.55}, {0.775, 0.56}}},
      {Garment::trousers,
       {{0.61, 0.72}, {0.39, 0.72}, {0.35, 0.30}, {0.44, 0.32}},
       {{0.5, 0.78}, {0.5, 0.93}, {0.18, 0.45}, {0.225, 0.56}}},
      {Garment::jacket,
       {{0.40, 0.40}, {0.758, 0.50}, {0.242, 0.50}},
       {{0.40, 0.66}, {0.40, 0.60}, {0.5, 0.80}, {0.5, 0.10}}},
      {Garment::coat,
       {{0.40, 0.78}, {0.40, 0.50}, {0.5, 0.80}, {0.757, 0.45}},
       {{0.5, 0.93}, {0.10, 0.5}}},
      {Garment::knitwear,
       {{0.38, 0.45}, {0.38, 0.59}, {0.772, 0.56}},
       {{0.38, 0.72}, {0.5, 0.82}, {0.5, 0.12}}},
      {Garment::suit,
       {{0.40, 0.32}, {0.745, 0.40}, {0.41, 0.75}, {0.59, 0.75}},
       {{0.5, 0.82}, {0.5, 0.95}, {0.10, 0.5}}},
      {Garment::shoes,
       {{0.26, 0.69}, {0.76, 0.55}},
       {{0.5, 0.30}, {0.5, 0.86}, {0.16, 0.5}, {0.30, 0.50}}},
      {Garment::bag,
       {{0.5, 0.66}, {0.26, 0.74}},
       {{0.5, 0.34}, {0.5, 0.88}, {0.5, 0.12}, {0.40, 0.20}}},
      {Garment::belt,
       {{0.40, 0.51}, {0.60, 0.51}},
       {{0.40, 0.40}, {0.45, 0.62}, {0.5, 0.20}}},
      {Garment::scarf,
       {{0.42, 0.55}, {0.58, 0.50}, {0.5, 0.16}},
       {{0.5, 0.60}, {0.30, 0.30}, {0.65, 0.30}, {0.5, 0.93}}},
      {Garment::hat,
       {{0.5, 0.42}, {0.20, 0.58}, {0.80, 0.58}},
       {{0.5, 0.72}, {0.5, 0.22}, {0.10, 0.40}, {0.36, 0.30}}},
  }};
  return probes;
}

inline const GarmentProbes& probesOf(demo::Garment garment) {
  return garmentProbes()[static_cast<std::size_t>(garment)];
}

inline double colourDistance(demo::Rgb a, demo::Rgb b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                   (a.b - b.b) * (a.b - b.b));
}

// The catalogue's colour nearest to `sampled`.
inline std::string_view nearestColourName(demo::Rgb sampled) {
  std::string_view best;
  double bestDistance = 1e9;
  for (const auto& colour : demo::namedColours()) {
    const double d = colourDistance(colour.rgb, sampled);
    if (d < bestDistance) {
      bestDistance = d;
      best = colour.name;
    }
  }
  return best;
}

inline demo::Rgb rgbOf(std::uint32_t pixel) {
  return {((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0, (pixel & 0xff) / 255.0};
}

// What the probes of `garment` read in a picture, `sample(u, v)` giving its colour there: the
// colour names found on its cloth points (empty when they disagree), and whether every clear
// point is far from `colour`. A picture seen from the other side is read mirrored.
struct ProbeReading {
  std::string_view clothColour;
  bool clearOfCloth = true;
};

template <typename Sample>
ProbeReading readProbes(demo::Garment garment, demo::Rgb colour, bool mirrored, Sample sample) {
  const auto& probes = probesOf(garment);
  ProbeReading reading;
  bool first = true;
  for (const auto& probe : probes.cloth) {
    const auto name = nearestColourName(sample(mirrored ? 1 - probe.u : probe.u, probe.v));
    if (first)
      reading.clothColour = name;
    else if (name != reading.clothColour)
      reading.clothColour = {};
    first = false;
  }
  for (const auto& probe : probes.clear) {
    if (colourDistance(sample(mirrored ? 1 - probe.u : probe.u, probe.v), colour) < 0.25)
      reading.clearOfCloth = false;
  }
  return reading;
}

}  // namespace support
