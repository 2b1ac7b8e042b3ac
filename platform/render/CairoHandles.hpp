#pragma once
// Owners of Cairo's objects: each handle holds one reference (or the object itself, for a
// rectangle list) and lets go of it when it goes, as PangoLayoutPtr holds a GObject. A handle
// moved away holds nothing; one holding nothing lets go of nothing.

#include <cairo.h>

#include <memory>

namespace kit {

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoPatternRelease {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct CairoRegionRelease {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
struct CairoRectangleListRelease {
  void operator()(cairo_rectangle_list_t* list) const { cairo_rectangle_list_destroy(list); }
};

using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoContextPtr = std::unique_ptr<cairo_t, CairoContextRelease>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionRelease>;
using CairoRectangleListPtr = std::unique_ptr<cairo_rectangle_list_t, CairoRectangleListRelease>;

// A reference of its own to `surface`, which the caller keeps holding too.
inline CairoSurfacePtr sharedSurface(cairo_surface_t* surface) {
  return CairoSurfacePtr(cairo_surface_reference(surface));
}

// A context drawing into `surface`.
inline CairoContextPtr contextOn(cairo_surface_t* surface) {
  return CairoContextPtr(cairo_create(surface));
}

}  // namespace kit
