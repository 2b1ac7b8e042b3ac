#include "src/lookbooks/LookbookAssets.hpp"

#include <functional>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "src/lookbooks/EditFolioCollectionCell.hpp"

namespace tavlin {

namespace {

// A line mark of `size` points at scale 2, stroked `width` points wide, as a template.
void registerLookbookMark(const char* name,
                          kit::Size size,
                          double width,
                          const std::function<void(kit::GraphicsContext&)>& draw) {
  if (kit::Image::isRegistered(name))
    return;
  kit::BitmapContext bitmap(size, false, 2);
  auto& c = bitmap.context();
  c.setStrokeColor(kit::Color::black());
  c.setLineWidth(width);
  c.setLineCap(kit::LineCap::round);
  c.setLineJoin(kit::LineJoin::round);
  c.beginPath();
  draw(c);
  c.strokePath();
  kit::Image::registerNamed(
      name, bitmap.image()->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
}

}  // namespace

void registerLookbookAssets() {
  // A cross: out of the lookbook.
  registerLookbookMark(EditFolioCollectionCell::kRemoveImageName, {12, 12}, 1.6,
                       [](kit::GraphicsContext& c) {
                         c.moveTo({2.5, 2.5});
                         c.addLineTo({9.5, 9.5});
                         c.moveTo({9.5, 2.5});
                         c.addLineTo({2.5, 9.5});
                       });
}

}  // namespace tavlin
