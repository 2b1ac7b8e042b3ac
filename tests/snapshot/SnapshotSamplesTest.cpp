// Every sample the snapshot tool knows (its own registry, not a list kept here), painted the
// normal way frame after frame and the reference way, and compared with its golden image.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/snapshot/Samples.hpp"

namespace {

class SnapshotSamplesTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerAllSnapshotSamples();
  }
};

// A sample with no golden yet fails, saying how to make one.
TEST_F(SnapshotSamplesTest, EverySampleMatchesItsGoldenImage) {
  ASSERT_GT(kit::SnapshotCatalog::all().size(), 30u);
  for (const auto& sample : kit::SnapshotCatalog::all()) {
    SCOPED_TRACE(sample.name);
    kit::SnapshotCatalog::startAfresh();
    const auto result = rendertest::compareSampleWithGolden(sample.name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

// The first frame makes layers of what it sees; the next one copies them, and the parts of
// subtrees running past the screen that it kept.
TEST_F(SnapshotSamplesTest, EverySamplePaintsTheSameTheNormalWayAndTheReferenceWay) {
  ASSERT_GT(kit::SnapshotCatalog::all().size(), 30u);
  for (const auto& sample : kit::SnapshotCatalog::all()) {
    SCOPED_TRACE(sample.name);
    kit::SnapshotCatalog::startAfresh();
    std::shared_ptr<kit::Window> window;
    kit::SnapshotCatalog::snapshot(sample, 2, &window);
    kit::Renderer normal(2);
    for (int frame = 0; frame < 2; ++frame) {
      const kit::Surface painted = normal.render(*window);
      const kit::Surface reference =
          kit::Renderer(2, kit::Renderer::Mode::reference).render(*window);
      const auto result = rendertest::compareWithReference(
          painted, reference, sample.name + "-" + std::to_string(frame));
      EXPECT_TRUE(result.matches) << "frame " << frame << ": " << result.message;
    }
    window->endEditing(true);
  }
}

}  // namespace
