#include "platform/ui/MediaPicker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/MediaLibraryVC.hpp"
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
  kit::CollectionView& grid() {
    return *screen().find<kit::CollectionView>(
        By::identifier(kit::MediaPicker::kLibraryGridIdentifier));
  }
  void tapFile(int index) {
    driver().tapItem(grid(), kit::IndexPath::forItem(index, 0));
    settle();
  }
  void tapFirstFile() { tapFile(0); }
  // Writes a `side`-point square picture of one colour as `name`.
  void writePicture(const std::string& name, kit::Color color, double side) {
    const auto png = *kit::Image::filled({side, side}, color)->pngData();
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // The cells on screen, each with its thumbnail once every one has arrived.
  std::vector<std::shared_ptr<kit::MediaLibraryCell>> cellsWithThumbnails() {
    std::vector<std::shared_ptr<kit::MediaLibraryCell>> cells;
    waitFor([&] {
      settle();
      cells.clear();
      for (const auto& cell : grid().visibleCells())
        cells.push_back(std::static_pointer_cast<kit::MediaLibraryCell>(cell));
      return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const auto& cell) {
        return cell->thumbnailView()->image() != nullptr;
      });
    });
    return cells;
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

// The library shows each photo as a small thumbnail, captioned with its file name, decoded no
// larger than its tile needs.
TEST_F(MediaPickerTest, PhotosShowAsThumbnailsCaptionedWithTheirNames) {
  writePicture("big.png", kit::Color{0.9, 0.1, 0.1, 1}, 1200);
  showPicker();
  const auto cells = cellsWithThumbnails();
  ASSERT_EQ(cells.size(), 2u);
  for (const auto& cell : cells) {
    const auto name = std::filesystem::path(cell->path()).filename().string();
    EXPECT_EQ(cell->caption()->text(), name);
    EXPECT_TRUE(screen().exists(By::text(name)));
    EXPECT_EQ(cell->thumbnailView()->contentMode(), kit::ContentMode::scaleAspectFill);
    EXPECT_TRUE(cell->thumbnailView()->clipsToBounds());
  }
  const auto big = cells[0]->caption()->text() == "big.png" ? cells[0] : cells[1];
  const auto thumbnail = big->thumbnailView()->image();
  EXPECT_LT(thumbnail->pixelWidth(), 1200) << "decoded small";
  EXPECT_GE(thumbnail->pixelWidth(), big->bounds().width()) << "but enough to fill its tile";
  EXPECT_NEAR(thumbnail->pixel(0, 0).red, 0.9, 0.01);
}

// Thumbnails arrive after the grid has moved on: each cell shows the picture of the file it
// shows now, never one asked for by the file it showed before it was reused.
TEST_F(MediaPickerTest, ALateThumbnailNeverLandsInAReusedCell) {
  std::filesystem::remove(folder / "look.png");
  constexpr int kFiles = 48;
  const auto colour = [](int i) { return kit::Color{i / 64.0, 0.5, 1 - i / 64.0, 1}; };
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".png";
    writePicture(name, colour(i), 700);
  }
  showPicker();
  // Down to the end at once, while the first tiles' pictures are still being decoded.
  screen().scroll(grid(), {0, 4000});
  for (const auto& cell : cellsWithThumbnails()) {
    const int i = std::stoi(std::filesystem::path(cell->path()).filename().string().substr(1, 2));
    SCOPED_TRACE(i);
    EXPECT_GE(i, kFiles / 2) << "the grid shows its end";
    const kit::Color shown = cell->thumbnailView()->image()->pixel(0, 0);
    EXPECT_NEAR(shown.red, colour(i).red, 0.01);
    EXPECT_NEAR(shown.blue, colour(i).blue, 0.01);
  }
}

// The selection reads in the order tapped, on the tiles themselves; a tap on a selected tile
// takes it out and the rest move up; past the limit a warning shows and nothing is added.
TEST_F(MediaPickerTest, SelectedTilesShowTheirPlaceInTheSelection) {
  writePicture("b.png", kit::Color::white(), 40);
  writePicture("c.png", kit::Color::black(), 40);
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.maxNumberOfItems = 2;
  auto picker = present(kit::MediaPicker::make(configuration));
  const auto badge = [&](int index) {
    return std::static_pointer_cast<kit::MediaLibraryCell>(
               grid().cellForItem(kit::IndexPath::forItem(index, 0)))
        ->badge()
        ->text();
  };
  tapFile(2);
  tapFile(0);
  EXPECT_EQ(picker->selection(), (std::vector<std::size_t>{2, 0}));
  EXPECT_EQ(badge(2), "1");
  EXPECT_EQ(badge(0), "2");
  EXPECT_EQ(badge(1), "");
  tapFile(1);
  EXPECT_TRUE(screen().exists(By::text("The limit is 2")));
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(picker->selection(), (std::vector<std::size_t>{2, 0}));
  tapFile(2);
  EXPECT_EQ(badge(0), "1");
  EXPECT_EQ(badge(2), "");
}

// A folder with nothing to pick says so, rather than showing an empty grid.
TEST_F(MediaPickerTest, AnEmptyFolderSaysSo) {
  std::filesystem::remove(folder / "look.png");
  showPicker();
  const auto line = screen().find<kit::Label>(By::identifier(kit::MediaLibraryVC::kEmptyLineIdentifier));
  EXPECT_FALSE(line->isHidden());
  EXPECT_EQ(line->text(), "No photos in " + folder.string());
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
