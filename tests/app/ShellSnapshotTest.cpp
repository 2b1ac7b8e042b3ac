/*
 * Renders each registered shell sample and compares it with its golden image. SetUp installs Pango
 * text measurement before the samples are registered, so text is laid out the same way each time.
 */
#include <memory>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/app/ShellSamples.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class ShellSnapshotTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerShellSamples();
  }
};

// Regenerate with scripts/snapshot --update-goldens and look at the pictures before committing.
TEST_F(ShellSnapshotTest, TheShellScreensMatchTheirGoldenImages) {
  for (const char* name : {"splash", "main-tab-bar", "main-tab-bar-menu"}) {
    // SCOPED_TRACE puts the sample's name in any failure, and the comparison's message explains
    // the mismatch.
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
