// The layers kept hold no more than their budget after a frame, the least recently used losing
// their pixels first; the layers of views that are gone go; a layer's memory goes back to the
// pool; and a layer stays while its subtree paints into it.

#include <memory>
#include <vector>

#include "platform/render/LayerCache.hpp"
#include "platform/render/RasterPool.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::LayerCache;
using kit::Rect;
using kit::View;

class LayerCacheKeepingTest : public support::TestEnvironment {};

constexpr std::size_t kLayerCacheKeepingRasterBytes = 32 * 32 * 4;

// Gives `view` a layer of a 32 x 32 raster, last used in `frame`.
void layerCacheKeep(kit::RasterPool& pool, LayerCache& cache, View& view, std::uint64_t frame) {
  auto [layer, added] = cache.layerOf(view);
  layer.lastFrame = frame;
  cache.keep(layer, pool.take(32, 32));
}

TEST_F(LayerCacheKeepingTest, OverTheBudgetTheLeastRecentlyUsedLoseTheirPixels) {
  kit::RasterPool pool;
  LayerCache cache(pool, 3 * kLayerCacheKeepingRasterBytes);
  std::vector<std::shared_ptr<View>> views;
  // Made out of order: the order they are used in counts.
  for (const std::uint64_t frame : {4, 1, 3, 2}) {
    views.push_back(std::make_shared<View>(Rect(0, 0, 16, 16)));
    layerCacheKeep(pool, cache, *views.back(), frame);
  }
  EXPECT_EQ(cache.count(), 4u);
  cache.trim();
  EXPECT_EQ(cache.count(), 3u);
  EXPECT_EQ(cache.bytes(), 3 * kLayerCacheKeepingRasterBytes);
  EXPECT_EQ(cache.withPixels(*views[1]), nullptr);
  for (const std::size_t kept : {0, 2, 3})
    EXPECT_NE(cache.withPixels(*views[kept]), nullptr) << kept;
  // The entry stays, without pixels; their memory went back to the pool.
  EXPECT_NE(cache.find(*views[1]), nullptr);
  EXPECT_EQ(pool.blockCount(), 1u);
}

TEST_F(LayerCacheKeepingTest, TheLayersOfViewsThatAreGoneGo) {
  kit::RasterPool pool;
  LayerCache cache(pool);
  auto gone = std::make_shared<View>(Rect(0, 0, 16, 16));
  const auto stays = std::make_shared<View>(Rect(0, 0, 16, 16));
  layerCacheKeep(pool, cache, *gone, 1);
  layerCacheKeep(pool, cache, *stays, 1);
  gone.reset();
  cache.trim();
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.bytes(), kLayerCacheKeepingRasterBytes);
  EXPECT_EQ(pool.blockCount(), 1u);
}

TEST_F(LayerCacheKeepingTest, AViewKeepsItsLayerUntilItIsForgotten) {
  kit::RasterPool pool;
  LayerCache cache(pool);
  const auto view = std::make_shared<View>(Rect(0, 0, 16, 16));
  EXPECT_TRUE(cache.layerOf(*view).second);
  layerCacheKeep(pool, cache, *view, 7);
  auto [layer, added] = cache.layerOf(*view);
  EXPECT_FALSE(added);
  EXPECT_TRUE(layer.surface != nullptr);
  cache.forget(*view);
  EXPECT_TRUE(layer.surface == nullptr);
  EXPECT_EQ(layer.lastFrame, 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

#if defined(KIT_CHECKS)
class LayerCacheKeepingDeathTest : public support::TestEnvironment {};

TEST_F(LayerCacheKeepingDeathTest, ALayerDroppedWhileItsSubtreePaintsAborts) {
  kit::RasterPool pool;
  LayerCache cache(pool);
  auto view = std::make_shared<View>(Rect(0, 0, 16, 16));
  auto [layer, added] = cache.layerOf(*view);
  const LayerCache::Painting painting(cache, *view, layer);
  EXPECT_DEATH(cache.forget(*view),
               "check failed: a layer is not dropped while its subtree paints");
  // Nor may it go with its view while it paints.
  EXPECT_DEATH(
      {
        view.reset();
        cache.trim();
      },
      "check failed: a layer is not dropped while its subtree paints");
}
#endif

}  // namespace
