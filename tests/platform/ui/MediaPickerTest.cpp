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

}  // namespace
