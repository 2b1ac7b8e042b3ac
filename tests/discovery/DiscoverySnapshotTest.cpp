/*
 * Renders three registered discovery samples and checks each against its golden image. The fixture
 * first installs Pango text measuring and registers the samples.
 */
#include <gtest/gtest.h>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/discovery/DiscoverySamples.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class DiscoverySnapshotTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerDiscoverySamples();
  }
};

// Regenerate with scripts/snapshot --update-goldens and look at the pictures before committing.
TEST_F(DiscoverySnapshotTest, TheDeckMatchesItsGoldenImages) {
  for (const char* name : {"deck", "deck-end", "deck-grid"}) {
    // The trace names the sample, so a failure in the shared check below says which one.
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
