/*
 * Renders each registered lookbook sample screen and compares it with its golden image, reporting
 * the comparison's message on a mismatch. The fixture installs Pango text measurement and
 * registers the lookbook samples after the base setup, so text sizes and sample names are in place
 * before any comparison runs.
 */
#include <gtest/gtest.h>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/lookbooks/LookbookSamples.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class LookbookSnapshotTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerLookbookSamples();
  }
};

// Regenerate with scripts/snapshot NAME tests/platform/render/goldens/NAME.png and look at the
// pictures before committing.
TEST_F(LookbookSnapshotTest, TheLookbookScreensMatchTheirGoldenImages) {
  for (const char* name : {"lookbook-editor", "lookbook-detail", "lookbook-detail-info",
                           "lookbook-detail-comments", "lookbook-preview-1", "lookbook-preview-4",
                           "lookbook-preview-10"}) {
    // One test covers all seven samples, so each failure is labelled with the name of its sample.
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
