/*
 * Renders five named programme samples and compares each with its stored golden image. Pango text
 * measuring is installed and the samples are registered in SetUp. SCOPED_TRACE names the sample in
 * any failure, and the result's message says how the image differs.
 */
#include <memory>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/programme/ProgrammeSamples.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class ProgrammeSnapshotTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerProgrammeSamples();
  }
};

// Regenerate with scripts/snapshot --update-goldens and look at the pictures before committing.
TEST_F(ProgrammeSnapshotTest, TheContestRewardsAndSpotlightScreensMatchTheirGoldenImages) {
  for (const char* name : {"weekly-contest", "contest-rules-failed", "rewards", "spotlight-article",
                           "spotlight-tab"}) {
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
