/*
 * Renders three posts sample screens by name and compares each with its golden image, tracing the
 * name so a failing screen is identified in the output.
 */
#include <memory>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/posts/PostsSamples.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class PostsSnapshotTest : public support::TestEnvironment {
 protected:
  // Pango text measurement is installed and the posts samples registered before any test runs, so
  // each sample can be looked up and drawn by name.
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerPostsSamples();
  }
};

// Regenerate with scripts/snapshot NAME tests/platform/render/goldens/NAME.png and look at the
// pictures before committing.
TEST_F(PostsSnapshotTest, ThePostScreensMatchTheirGoldenImages) {
  for (const char* name : {"post-feed", "post-editor", "tag-editor"}) {
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
