#include <gtest/gtest.h>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/search/SearchSamples.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/platform/render/ImageComparison.hpp"

namespace {

class SearchSnapshotTest : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerSearchSamples();
    // The samples bring their own results; what the screens ask the service never comes back.
    for (const char* path : {"/apis/search", "/apis/homeSearch", "/apis/getItemsByKeyword"})
      server().reply(path, support::LoopbackServer::Reply::hang());
  }
};

// Regenerate with scripts/snapshot NAME into tests/platform/render/goldens/ (or
// scripts/snapshot --update-goldens) and look at the pictures before committing.
TEST_F(SearchSnapshotTest, TheSearchScreensMatchTheirGoldenImages) {
  for (const char* name :
       {"complete-search", "global-search", "global-search-items", "home-search"}) {
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
