/*
 * Renders the comment-thread and hashtag-posts sample screens and compares each with its golden
 * image. Before each test, the fixture installs Pango text measurement and registers the comment
 * samples. The test then reports any mismatch along with the comparison's message.
 */
#include <memory>

#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/SnapshotCatalog.hpp"
#include "src/posts/CommentSamples.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class CommentSnapshotTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerCommentSamples();
  }
};

// Regenerate with scripts/snapshot NAME tests/platform/render/goldens/NAME.png and look at the
// pictures before committing.
TEST_F(CommentSnapshotTest, TheCommentAndPostListScreensMatchTheirGoldenImages) {
  for (const char* name : {"comment-thread-keyboard", "hashtag-posts"}) {
    // Both samples share this loop, so the trace tags each failure with the sample's name.
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
