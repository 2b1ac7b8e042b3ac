#include <string>

#include "platform/ui/Banner.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ProgressOverlay.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

class PresentationSamplesTest : public rendertest::RenderTestEnvironment {};

TEST_F(PresentationSamplesTest, TheDrawerTheOverlayAndTheBannerMatchTheirGoldenImages) {
  for (const std::string name : {"drawer", "overlay", "banner"}) {
    SCOPED_TRACE(name);
    const auto* sample = kit::SnapshotCatalog::find(name);
    ASSERT_NE(sample, nullptr);
    std::shared_ptr<kit::Window> window;
    const kit::Surface surface = kit::SnapshotCatalog::snapshot(*sample, 2, &window);
    const auto result = rendertest::compareWithGolden(surface, name);
    EXPECT_TRUE(result.matches) << result.message;
    // The pictures show the components settled in the state they are about.
    if (name == "drawer") {
      const auto drawer =
          std::dynamic_pointer_cast<kit::DrawerController>(window->rootViewController());
      ASSERT_TRUE(drawer);
      EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left);
    }
    if (name == "overlay") {
      EXPECT_TRUE(kit::ProgressOverlay::current());
    }
    if (name == "banner") {
      EXPECT_TRUE(kit::Banner::current());
    }
    window->setRootViewController(nullptr);
  }
}

}  // namespace
