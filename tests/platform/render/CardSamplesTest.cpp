#include "platform/render/SnapshotCatalog.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

class CardSamplesTest : public rendertest::RenderTestEnvironment {};

// A card held mid-drag shows its tilt, its like stamp half faded in and the cards behind moved
// up; the waterfall grid shows its header and columns of pictures of many heights.
TEST_F(CardSamplesTest, SwipeCardAndWaterfallSamplesMatchTheirGoldenImages) {
  for (const char* name : {"swipe-card", "waterfall"}) {
    SCOPED_TRACE(name);
    const auto* sample = kit::SnapshotCatalog::find(name);
    ASSERT_NE(sample, nullptr);
    const kit::Surface surface = kit::SnapshotCatalog::snapshot(*sample, 2);
    const auto result = rendertest::compareWithGolden(surface, name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
