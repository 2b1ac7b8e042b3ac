#include <gtest/gtest.h>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/shop/ShopSamples.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/platform/render/ImageComparison.hpp"

namespace {

class ShopSnapshotTest : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerShopSamples();
    // The samples bring their own data; what the screens ask the service never comes back.
    for (const char* path : {"/apis/newShopCategories", "/apis/roomCoordinates",
                             "/apis/getItemsByCollection", "/apis/getDesignersList"})
      server().reply(path, support::LoopbackServer::Reply::hang());
  }
};

// Regenerate with scripts/snapshot NAME into tests/platform/render/goldens/ (or
// scripts/snapshot --update-goldens) and look at the pictures before committing.
TEST_F(ShopSnapshotTest, TheShopScreensMatchTheirGoldenImages) {
  for (const char* name : {"shop-tab", "room", "designer-page", "designer-profile", "discovery"}) {
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
