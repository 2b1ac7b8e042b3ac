// The demo service's drawn pictures: the marks that tell neighbouring pictures apart stay off the
// picture's bottom edge, where screens lay their bands, page counters and buttons, so that they
// never pass for a page indicator or show through a band.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/ui/Image.hpp"
#include "tools/demo-service/Pictures.hpp"

namespace {

class DemoPicturesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::shared_ptr<kit::Image> picture(const std::string& name) {
    const auto bytes = pictures_.bytes(name);
    if (!bytes)
      return nullptr;
    return kit::Image::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  }

  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("tavlin-demo-pictures-" + std::to_string(::getpid()));
  demo::Pictures pictures_{folder_};
};

// Below the garment's hem a picture is its backdrop alone, a gradient running down: every row
// is one colour from edge to edge, whatever the number of marks (one to five).
TEST_F(DemoPicturesTest, TheBottomEdgeIsBackdropOnly) {
  for (const char* kind : {"item", "slide", "header", "offer"}) {
    for (int number = 0; number < 5; ++number) {
      const std::string name = std::string(kind) + "-" + std::to_string(number) + "-0.png";
      SCOPED_TRACE(name);
      const auto image = picture(name);
      ASSERT_NE(image, nullptr);
      const int width = image->pixelWidth(), height = image->pixelHeight();
      int marked = 0;
      for (int y = height * 88 / 100; y < height; ++y) {
        const auto backdrop = image->pixel(0, y);
        for (int x = 1; x < width; ++x)
          marked += image->pixel(x, y) == backdrop ? 0 : 1;
      }
      EXPECT_EQ(marked, 0);
    }
  }
}

}  // namespace
