/*
 * Every drawing, path and state call of kit::GraphicsContext gets an empty body here, so a
 * subclass is a concrete context that overrides only the calls it records and lets every other
 * call do nothing.
 */
#pragma once
// A graphics context that draws nothing: tests that record what a view paints derive from it and
// override only the calls they record.

#include <string_view>

#include "platform/ui/GraphicsContext.hpp"

namespace support {

// Holds no state of its own and each override returns at once, so a recording subclass sees its
// own calls in any order, with saveState and restoreState never required to pair up.
class NullGraphicsContext : public kit::GraphicsContext {
 public:
  void saveState() override {}
  void restoreState() override {}
  void concatTransform(const kit::AffineTransform&) override {}
  void setFillColor(const kit::Color&) override {}
  void setStrokeColor(const kit::Color&) override {}
  void setLineWidth(double) override {}
  void setLineCap(kit::LineCap) override {}
  void setLineJoin(kit::LineJoin) override {}
  void setAlpha(double) override {}
  void beginPath() override {}
  void moveTo(kit::Point) override {}
  void addLineTo(kit::Point) override {}
  void addCurveTo(kit::Point, kit::Point, kit::Point) override {}
  void addArc(kit::Point, double, double, double) override {}
  void addRect(const kit::Rect&) override {}
  void addRoundedRect(const kit::Rect&, double) override {}
  void addEllipse(const kit::Rect&) override {}
  void closePath() override {}
  void fillPath() override {}
  void strokePath() override {}
  void clipToPath() override {}
  void drawImage(const kit::Image&, const kit::Rect&, const kit::Color*) override {}
  void drawText(std::string_view, kit::Point, const kit::Font&, const kit::Color&) override {}
};

}  // namespace support
