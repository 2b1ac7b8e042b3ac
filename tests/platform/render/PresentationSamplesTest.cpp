/*
 * Looks up the drawer, overlay and banner samples in the snapshot catalog and snapshots each into
 * a window. It then checks that the drawer is open on its left side, or that a progress overlay or
 * banner is current. Each window's root view controller is cleared after its checks.
 */
#include <string>

#include "platform/ui/Banner.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ProgressOverlay.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

class PresentationSamplesTest : public rendertest::RenderTestEnvironment {};

// The samples' pictures (compared with their goldens with every other sample) show the components
// settled in the state they are about.
TEST_F(PresentationSamplesTest, TheDrawerTheOverlayAndTheBannerSamplesShowTheirComponentsSettled) {
  for (const std::string name : {"drawer", "overlay", "banner"}) {
    SCOPED_TRACE(name);
    const auto* sample = kit::SnapshotCatalog::find(name);
    ASSERT_NE(sample, nullptr);
    std::shared_ptr<kit::Window> window;
    // The window made for the sample comes back through this pointer, so the checks below can
    // reach its controllers.
    kit::SnapshotCatalog::snapshot(*sample, 2, &window);
    if (name == "drawer") {
      const auto drawer =
          std::dynamic_pointer_cast<kit::DrawerController>(window->rootViewController());
      // A root controller that is not a DrawerController fails here, which ends the whole test.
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
