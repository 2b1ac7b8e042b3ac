// Every screen of the tour painted the normal way, frame after frame, by the renderer the tour
// keeps for all its screens (layers, covers, shadows and pictures kept from the screens before,
// into the frame that showed the screen before, as the desktop window paints), and the reference
// way (every view painted directly): the two show the same picture. A failure names the screen
// and the frame, and leaves both pictures and their difference in golden-failures/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tools/tour/Tour.hpp"

namespace {

// One test per part of the walk, so that each stays within a test's time under the sanitizers
// on a busy machine.
class ScreenReferenceTest : public ::testing::TestWithParam<tour::Part> {};

TEST_P(ScreenReferenceTest, EveryScreenPaintsTheSameTheNormalWayAndTheReferenceWay) {
  const auto out = std::filesystem::temp_directory_path() /
                   ("tavlin-screen-reference-" + std::to_string(::getpid()) + "-" +
                    std::to_string(static_cast<int>(GetParam())));
  std::filesystem::remove_all(out);
  std::unique_ptr<kit::Surface> kept;
  std::vector<std::string> differences;
  std::size_t compared = 0;
  const auto result = tour::runTour(
      out, [&](const std::string& name, kit::Window& window, kit::Renderer& renderer) {
        const kit::Surface reference =
            kit::Renderer(renderer.scale(), kit::Renderer::Mode::reference).render(window);
        for (int frame = 0; frame < 2; ++frame) {
          renderer.render(window, kept);
          const auto comparison = rendertest::compareWithReference(
              *kept, reference, "tour-" + name + "-" + std::to_string(frame));
          if (!comparison.matches)
            differences.push_back(name + ", frame " + std::to_string(frame) + ": " +
                                  comparison.message);
        }
        ++compared;
      },
      {GetParam()});
  EXPECT_TRUE(result.walkFailures.empty()) << tour::reportText(result);
  EXPECT_EQ(compared, result.screens.size());
  EXPECT_GT(compared, 0u);
  std::string all;
  for (const auto& difference : differences)
    all += "\n" + difference;
  EXPECT_TRUE(differences.empty()) << differences.size() << " frames differ:" << all;
  std::filesystem::remove_all(out);
}

std::string screenReferencePartName(const ::testing::TestParamInfo<tour::Part>& info) {
  switch (info.param) {
    case tour::Part::signedOut:
      return "SignedOut";
    case tour::Part::tabs:
      return "Tabs";
    case tour::Part::menu:
      return "Menu";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Parts,
                         ScreenReferenceTest,
                         ::testing::Values(tour::Part::signedOut, tour::Part::tabs, tour::Part::menu),
                         screenReferencePartName);

}  // namespace
