/*
 * Keeps one ViewLayer per view address in a map, and a running byte count of the rasters they
 * hold. Pixels released here go through dropPixels(), which returns them to the shared pool and
 * keeps bytes_ in step. layerOf() uses the stored weak owner to tell a reused address from the
 * same view. trim() first erases the layers of views that are gone, then takes pixels from the
 * oldest layers while over budget. Painting marks a layer while its subtree paints into it, and
 * checks that it is neither dropped nor replaced meanwhile.
 */
#include "platform/render/LayerCache.hpp"

#include <algorithm>
#include <vector>

#include "platform/foundation/Check.hpp"

namespace kit {

ViewLayer* LayerCache::find(const View& view) {
  const auto it = layers_.find(&view);
  return it == layers_.end() ? nullptr : &it->second;
}

const ViewLayer* LayerCache::withPixels(const View& view) {
  const ViewLayer* layer = find(view);
  // A layer can exist without pixels (evicted by trim() or forgotten); such a layer gives null
  // here.
  return layer && layer->surface ? layer : nullptr;
}

std::pair<ViewLayer&, bool> LayerCache::layerOf(View& view) {
  auto [it, added] = layers_.try_emplace(&view);
  ViewLayer& layer = it->second;
  const auto owner = view.weak_from_this();
  // The two owner_before tests compare ownership rather than the address: neither being before the
  // other means the same view, and an expired weak pointer still tells the old view apart.
  if (!added && (layer.view.owner_before(owner) || owner.owner_before(layer.view))) {
    // Another view lived at this address before.
    dropPixels(layer);
    layer = ViewLayer{};
    added = true;
  }
  // A fresh or reset entry holds an empty weak pointer, which counts as expired, so the owner is
  // set here.
  if (layer.view.expired())
    layer.view = owner;
  return {layer, added};
}

void LayerCache::forget(const View& view) {
  if (ViewLayer* layer = find(view)) {
    dropPixels(*layer);
    layer->lastFrame = 0;
  }
}

void LayerCache::keep(ViewLayer& layer, CairoSurfacePtr surface) {
  dropPixels(layer);
  // Counted as stride × height, the raster's real memory, the same amount dropPixels() later
  // subtracts.
  layer.bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) *
                static_cast<std::size_t>(cairo_image_surface_get_height(surface.get()));
  layer.surface = std::move(surface);
  bytes_ += layer.bytes;
}

void LayerCache::dropPixels(ViewLayer& layer) {
  KIT_CHECK(!layer.painting, "a layer is not dropped while its subtree paints");
  if (!layer.surface)
    return;
  // Its memory serves the next layer: one painted anew every frame (a card turning as it is
  // dragged) then reuses it.
  pool_.giveBack(std::move(layer.surface));
  bytes_ -= layer.bytes;
  layer.bytes = 0;
}

void LayerCache::trim() {
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (it->second.view.expired()) {
      dropPixels(it->second);
      // erase() returns the next iterator, which keeps the loop valid while entries are removed.
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
  pool_.freeStale();
  if (bytes_ <= budget_)
    return;
  // The least recently used first, those of this frame last.
  std::vector<ViewLayer*> kept;
  for (auto& [view, layer] : layers_) {
    if (layer.surface)
      kept.push_back(&layer);
  }
  // Example: a budget of 32 MiB with 40 MiB held drops layers in rising lastFrame order until at
  // most 32 MiB remain; layers without pixels are not in the list.
  std::sort(kept.begin(), kept.end(),
            [](const ViewLayer* a, const ViewLayer* b) { return a->lastFrame < b->lastFrame; });
  for (ViewLayer* layer : kept) {
    if (bytes_ <= budget_)
      break;
    dropPixels(*layer);
  }
}

std::size_t LayerCache::count() const {
  return static_cast<std::size_t>(
      std::count_if(layers_.begin(), layers_.end(),
                    [](const auto& entry) { return entry.second.surface != nullptr; }));
}

LayerCache::Painting::Painting(LayerCache& cache, const View& view, ViewLayer& layer)
    : cache_(cache), view_(view), layer_(layer) {
  // A second Painting on the same layer would clear the flag when the inner one ended, while the
  // outer still paints.
  KIT_CHECK(!layer.painting, "a layer's subtree is painted into it once at a time");
  layer.painting = true;
}

LayerCache::Painting::~Painting() {
  // layerOf() starting the layer anew would first call dropPixels(), whose check stops that; this
  // check also catches the entry having been erased.
  KIT_CHECK(cache_.find(view_) == &layer_ && layer_.painting,
            "a layer stays while its subtree paints");
  layer_.painting = false;
}

}  // namespace kit
