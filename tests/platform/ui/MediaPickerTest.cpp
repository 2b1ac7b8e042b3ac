#include "platform/ui/MediaPicker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/TableView.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;

class MediaPickerTest : public support::ScreenTestEnvironment<> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    folder = tempDir() / "pictures";
    std::filesystem::create_directories(folder);
    const auto png = *kit::Image::filled({30, 40}, kit::Color::gray())->pngData();
    std::ofstream(folder / "look.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // Presents a picker of the folder; the finishing handler records what it hands over.
  std::shared_ptr<kit::MediaPicker> showPicker() {
    kit::MediaPickerConfiguration configuration;
    configuration.libraryFolder = folder;
    auto picker = kit::MediaPicker::make(configuration);
    picker->didFinishPicking([this](std::vector<kit::MediaPickerItem> items, bool cancelled) {
      finished = std::pair{std::move(items), cancelled};
    });
    return present(picker);
  }
  void tapFirstFile() {
    driver().tapRow(*screen().find<kit::TableView>(By::identifier(kit::MediaPicker::kLibraryTableIdentifier)),
                    kit::IndexPath(0, 0));
    settle();
  }

  std::filesystem::path folder;
  std::optional<std::pair<std::vector<kit::MediaPickerItem>, bool>> finished;
};

// Done and Cancel are found by their identifiers, as a test or an accessibility tool looks
// for them, and finish the picking as a person's taps do.
TEST_F(MediaPickerTest, DoneAndCancelAreTheBarsButtonsByTheirIdentifiers) {
  auto picker = showPicker();
  tapFirstFile();
  EXPECT_EQ(picker->selection(), std::vector<std::size_t>{0});
  screen().tap(By::identifier(kit::MediaPicker::kDoneIdentifier));
  waitFor([&] {
    settle();
    return finished.has_value();
  });
  EXPECT_FALSE(finished->second);
  ASSERT_EQ(finished->first.size(), 1u);
  EXPECT_EQ(finished->first[0].image->size().width, 30);

  finished.reset();
  picker->dismiss(false);
  settle();
  showPicker();
  tapFirstFile();
  screen().tap(By::identifier(kit::MediaPicker::kCancelIdentifier));
  waitFor([&] {
    settle();
    return finished.has_value();
  });
  EXPECT_TRUE(finished->second);
  EXPECT_TRUE(finished->first.empty());
}

// A library asked for square photos hands over each photo's middle square; otherwise the whole.
TEST_F(MediaPickerTest, SquareOutputKeepsTheMiddleOfAPhoto) {
  // 30 x 40: five red rows on top and five blue rows at the bottom around a grey middle.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) {
      const std::uint8_t r = y < 5 ? 255 : 128, b = y >= 35 ? 255 : 128;
      const std::uint8_t g = (y < 5 || y >= 35) ? 0 : 128;
      rgba.insert(rgba.end(), {r, g, b, 255});
    }
  const auto png = *kit::Image(30, 40, std::move(rgba)).pngData();
  std::ofstream(folder / "look.png", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  struct Case {
    bool square;
    kit::Size size;
    kit::Color topLeft;
  };
  const kit::Color grey{128 / 255.0, 128 / 255.0, 128 / 255.0, 1};
  for (const auto& c :
       {Case{true, {30, 30}, grey}, Case{false, {30, 40}, {1, 0, 128 / 255.0, 1}}}) {
    SCOPED_TRACE(c.square);
    kit::MediaPickerConfiguration configuration;
    configuration.libraryFolder = folder;
    configuration.onlySquareImagesFromLibrary = c.square;
    auto picker = present(kit::MediaPicker::make(configuration));
    picker->didFinishPicking([this](std::vector<kit::MediaPickerItem> items, bool cancelled) {
      finished = std::pair{std::move(items), cancelled};
    });
    finished.reset();
    picker->toggle(0);
    picker->done();
    waitFor([&] {
      settle();
      return finished.has_value();
    });
    ASSERT_EQ(finished->first.size(), 1u);
    const auto& image = finished->first[0].image;
    EXPECT_EQ(image->size().width, c.size.width);
    EXPECT_EQ(image->size().height, c.size.height);
    const auto corner = image->pixel(0, 0);
    EXPECT_NEAR(corner.red, c.topLeft.red, 0.01);
    EXPECT_NEAR(corner.green, c.topLeft.green, 0.01);
    EXPECT_NEAR(corner.blue, c.topLeft.blue, 0.01);
    picker->dismiss(false);
    settle();
  }
}

}  // namespace
