#include "platform/ui/MediaPicker.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/MediaLibraryVC.hpp"
#include "platform/ui/MediaReader.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "tests/platform/ui/VideoClip.hpp"
#include "tests/support/GuardedFifo.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;

// A line of /proc/self/status in bytes ("VmHWM", "VmRSS").
std::uint64_t statusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0)
      return std::stoull(line.substr(name.size() + 1)) * 1024;
  }
  return 0;
}

// How far the memory the process holds rose above what it held at the last call, at its highest
// (the high-water mark, reset to the present at each call).
std::uint64_t memoryRiseSinceLastCall() {
  static std::uint64_t base = 0;
  const std::uint64_t peak = statusBytes("VmHWM");
  const std::uint64_t rise = peak > base ? peak - base : 0;
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5" << std::flush;
  // Where the mark cannot be reset, nothing is told.
  static bool resets = true;
  const bool wasReset = resets;
  resets = resets && reset.good();
  base = statusBytes("VmRSS");
  return wasReset ? rise : 0;
}

// The bytes the process has read so far through read calls, on all its threads, those that have
// ended too (/proc/self/io's rchar).
std::uint64_t bytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar:", 0) == 0)
      return std::stoull(line.substr(6));
  }
  return 0;
}

// The CRC-32 that PNG chunks carry, of `bytes` following those `crc` was taken of (0 at first).
std::uint32_t pngCrc(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> made{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      made[n] = c;
    }
    return made;
  }();
  crc = ~crc;
  for (const auto byte : bytes)
    crc = table[(crc ^ byte) & 0xff] ^ (crc >> 8);
  return ~crc;
}

void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Writes a 16 x 16 PNG with chunks of its maker's own after its header, of zeros left as holes in
// the file, until it is about `bytes` long; returns its length. It takes next to no room on disk,
// but whoever decodes it reads every byte: a read that takes a long while and can be watched as
// it goes.
std::uint64_t writeLongPng(const std::filesystem::path& path, std::uint64_t bytes) {
  const auto png = *kit::Image::filled({16, 16}, kit::Color::gray())->pngData();
  constexpr std::size_t kHeader = 8 + 25;  // the signature and the IHDR chunk
  constexpr std::uint32_t kChunk = 4 << 20;
  const std::uint8_t type[] = {'p', 'r', 'V', 't'};
  const std::vector<std::uint8_t> zeros(kChunk);
  const std::uint32_t crc = pngCrc(pngCrc(0, type), zeros);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0)
    return 0;
  bool written = ::pwrite(fd, png.data(), kHeader, 0) == static_cast<ssize_t>(kHeader);
  std::uint64_t at = kHeader;
  while (written && at + kChunk + 12 + (png.size() - kHeader) <= bytes) {
    std::uint8_t head[8];
    putBigEndian32(head, kChunk);
    std::copy(std::begin(type), std::end(type), head + 4);
    std::uint8_t tail[4];
    putBigEndian32(tail, crc);
    written = ::pwrite(fd, head, 8, static_cast<off_t>(at)) == 8 &&
              ::pwrite(fd, tail, 4, static_cast<off_t>(at + 8 + kChunk)) == 4;
    at += kChunk + 12;
  }
  const auto rest = png.size() - kHeader;
  written = written && ::pwrite(fd, png.data() + kHeader, rest, static_cast<off_t>(at)) ==
                           static_cast<ssize_t>(rest);
  ::close(fd);
  return written ? at + rest : 0;
}

// How a JPEG is laid out: in scans of rising detail, and with colour at full resolution (4:4:4)
// rather than a quarter of it.
struct JpegLayout {
  bool progressive = false;
  bool fullColour = false;
};

// Writes a width x height JPEG of a smooth gradient, a row at a time.
void writeJpeg(const std::filesystem::path& path, int width, int height, JpegLayout layout = {}) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(file);
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 40, TRUE);
  if (layout.fullColour) {
    for (int c = 0; c < info.num_components; ++c)
      info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  }
  if (layout.progressive)
    jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<JSAMPLE>(x * 255 / width);
      row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / height);
      row[x * 3 + 2] = 128;
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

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

  // The cell of the file named `name`, once on screen.
  std::shared_ptr<kit::MediaLibraryCell> cellOf(const std::string& name) {
    for (const auto& cell : grid().visibleCells()) {
      auto library = std::static_pointer_cast<kit::MediaLibraryCell>(cell);
      if (std::filesystem::path(library->path()).filename() == name)
        return library;
    }
    return nullptr;
  }
  // Presents a picker made with `configuration` of the folder (listed at once), the finishing
  // handler recording what it hands over.
  std::shared_ptr<kit::MediaPicker> presentPicker(std::shared_ptr<kit::MediaPicker> picker) {
    picker->didFinishPicking([this](std::vector<kit::MediaPickerItem> items, bool cancelled) {
      finished = std::pair{std::move(items), cancelled};
    });
    return present(picker);
  }
  // Taps Done and waits for what the picker hands over or for what it says instead; whether it
  // handed something over.
  [[nodiscard]] bool tapDone() {
    finished.reset();
    screen().tap(By::identifier(kit::MediaPicker::kDoneIdentifier));
    waitFor([&] {
      settle();
      return finished.has_value() || shownAlert();
    });
    return finished.has_value();
  }
  // The alert in front, if one is.
  std::shared_ptr<kit::AlertController> shownAlert() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  }
  // Closes the picker and waits until its readers have ended.
  void closePicker(std::shared_ptr<kit::MediaPicker>& picker) {
    picker->dismiss(false);
    settle();
    picker.reset();
    waitFor([] { return kit::MediaReader::runningWorkers() == 0; });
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

// Where one file is picked, a selected tile's badge holds a drawn check, not a typed sign; a
// video's tile is marked by a drawn play picture.
TEST_F(MediaPickerTest, ASingleChoiceIsCheckedAndAVideoMarkedByPictures) {
  support::VideoClip clip;
  clip.frames = 10;
  ASSERT_EQ(clip.write(folder / "clip.mkv"), "");
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.libraryMediaType = kit::MediaPickerConfiguration::Media::photosAndVideos;
  configuration.maxNumberOfItems = 1;
  present(kit::MediaPicker::make(configuration));
  settle();
  ASSERT_TRUE(cellOf("look.png"));
  EXPECT_TRUE(cellOf("look.png")->badgeCheck()->isHidden());
  screen().tap(*cellOf("look.png"));
  settle();
  // Tiles are made again on a change: each is looked up by its file.
  const auto look = cellOf("look.png");
  const auto video = cellOf("clip.mkv");
  ASSERT_TRUE(look && video);
  EXPECT_EQ(look->badge()->text(), "");
  EXPECT_FALSE(look->badgeCheck()->isHidden());
  EXPECT_EQ(look->badgeCheck()->image(), kit::TableViewCell::checkmark());
  EXPECT_TRUE(look->videoMark()->isHidden());
  EXPECT_FALSE(video->videoMark()->isHidden());
  EXPECT_EQ(video->videoMark()->image(), kit::MediaLibraryCell::playMark());
}

// A folder with nothing to pick says so, rather than showing an empty grid.
TEST_F(MediaPickerTest, AnEmptyFolderSaysSo) {
  std::filesystem::remove(folder / "look.png");
  showPicker();
  const auto line =
      screen().find<kit::Label>(By::identifier(kit::MediaLibraryVC::kEmptyLineIdentifier));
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

// Files that are no pictures to read: a FIFO put in place of a listed photo, a sparse 1 GB file,
// a cut-off and an empty picture. Each keeps a blank tile and is left out by Done; none holds up
// the other tiles or the window, none is read whole, and the picker closes at once.
TEST_F(MediaPickerTest, FilesThatCannotBeReadKeepBlankTilesAndHoldNothingUp) {
  const auto jpeg = *kit::Image::filled({64, 64}, kit::Color::gray())->jpegData(0.8);
  std::ofstream(folder / "cut.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()),
             static_cast<std::streamsize>(jpeg.size() / 2));
  std::ofstream(folder / "empty.png", std::ios::binary);
  {
    const int fd = ::open((folder / "huge.jpg").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
  }
  std::ofstream(folder / "a-swapped.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.maxNumberOfItems = 5;
  // Listed as a photo, then swapped for a FIFO before its thumbnail is read.
  auto picker = kit::MediaPicker::make(configuration);
  ASSERT_EQ(picker->files().size(), 5u);
  std::filesystem::remove(folder / "a-swapped.jpg");
  support::GuardedFifo fifo(folder / "a-swapped.jpg");
  memoryRiseSinceLastCall();
  presentPicker(picker);

  // The readable photo's thumbnail comes after every other file was tried (they come first by
  // name, on one reader), and the window answered all the while.
  waitFor([&] {
    settle();
    const auto look = cellOf("look.png");
    return look && look->thumbnailView()->image();
  });
  bool answered = false;
  kit::MainQueue::main().async([&] { answered = true; });
  settle();
  EXPECT_TRUE(answered);
  for (const char* name : {"a-swapped.jpg", "cut.jpg", "empty.png", "huge.jpg"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(cellOf(name));
    EXPECT_FALSE(cellOf(name)->thumbnailView()->image()) << "a blank tile";
  }
  for (int i = 0; i < 5; ++i)
    tapFile(i);
  // Done says which could not be read, takes them out of the selection, and hands over nothing
  // until the person goes on without them.
  ASSERT_FALSE(tapDone());
  EXPECT_EQ(shownAlert()->message(),
            "These photos can't be used: a-swapped.jpg, cut.jpg, empty.png, huge.jpg. Photos must "
            "be whole JPEG or PNG pictures of at most 50 megapixels.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(picker->selection(), std::vector<std::size_t>{4});
  EXPECT_EQ(cellOf("look.png")->badge()->text(), "1");
  EXPECT_EQ(cellOf("cut.jpg")->badge()->text(), "");
  ASSERT_TRUE(tapDone());
  ASSERT_EQ(finished->first.size(), 1u) << "only the photo that could be read";
  EXPECT_EQ(finished->first[0].image->size().width, 30);
  EXPECT_LT(memoryRiseSinceLastCall(), std::uint64_t{400} << 20) << "nothing was read whole";

  closePicker(picker);
  EXPECT_FALSE(fifo.hadToRelease()) << "the FIFO held up the reader";
}

// A tapped video is opened off the main thread as the player opens it, the window answering
// meanwhile. A playlist or a concat list naming a FIFO is no video the app plays, nor is a picture
// under a video's name: each is refused with a warning, without waiting on the FIFO. A real clip's
// length is read and a clip longer than the maximum refused.
TEST_F(MediaPickerTest, AVideoIsOpenedAsThePlayerOpensItWithoutHoldingUpTheWindow) {
  std::filesystem::remove(folder / "look.png");
  support::GuardedFifo fifo(folder / "segment.ts");
  std::ofstream(folder / "list.mp4")
      << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nsegment.ts\n"
         "#EXT-X-ENDLIST\n";
  std::ofstream(folder / "concat.mkv") << "ffconcat version 1.0\nfile segment.ts\n";
  writePicture("frame001.png", kit::Color::gray(), 16);
  std::filesystem::rename(folder / "frame001.png", folder / "frames.mov");
  support::VideoClip clip;
  clip.frames = 25;  // a second
  ASSERT_EQ(clip.write(folder / "clip.mkv"), "");

  struct Case {
    const char* name;
    double maximum;
    std::string warning;  // none: taken
  };
  const std::string unplayable = kit::MediaPicker::kUnplayableVideoWarning;
  for (const auto& c : {Case{"list.mp4", 5, unplayable}, Case{"concat.mkv", 5, unplayable},
                        Case{"frames.mov", 5, unplayable}, Case{"clip.mkv", 5, ""},
                        Case{"clip.mkv", 0.5, "The video is longer than 0 seconds."}}) {
    SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.maximum));
    kit::MediaPickerConfiguration configuration;
    configuration.libraryFolder = folder;
    configuration.libraryMediaType = kit::MediaPickerConfiguration::Media::videos;
    configuration.libraryVideoMaximumDuration = c.maximum;
    auto picker = presentPicker(kit::MediaPicker::make(configuration));
    const auto files = picker->files();
    const auto index = static_cast<std::size_t>(
        std::find(files.begin(), files.end(), folder / c.name) - files.begin());
    ASSERT_LT(index, files.size());
    tapFile(static_cast<int>(index));
    bool answered = false;
    kit::MainQueue::main().async([&] { answered = true; });
    settle();
    EXPECT_TRUE(answered) << "the window answers while the video is opened";
    if (c.warning.empty()) {
      waitFor([&] {
        settle();
        return picker->selection() == std::vector<std::size_t>{index};
      });
      ASSERT_TRUE(tapDone());
      ASSERT_EQ(finished->first.size(), 1u);
      EXPECT_EQ(finished->first[0].videoURL, (folder / c.name).string());
    } else {
      waitFor([&] {
        settle();
        return screen().exists(By::text(c.warning));
      });
      EXPECT_TRUE(picker->selection().empty());
      driver().tapAlertAction("OK");
      settle();
    }
    closePicker(picker);
  }
  EXPECT_FALSE(fifo.hadToRelease()) << "a list's FIFO held up the reader";
}

// A video is playable only when it opens within the time limit, before the reader is told to
// stop, and its pictures are within the image budget; its length is the container's.
TEST_F(MediaPickerTest, AVideoIsPlayableWithinTheTimeLimitAndTheImageBudgetOnly) {
  support::VideoClip clip;
  clip.frames = 10;
  const auto path = folder / "clip.mkv";
  ASSERT_EQ(clip.write(path), "");
  const std::atomic<bool> going{false};
  const std::atomic<bool> stopped{true};

  const auto check = kit::MediaReader::checkVideo(path, 10, going);
  EXPECT_TRUE(check.playable);
  ASSERT_TRUE(check.seconds);
  EXPECT_NEAR(*check.seconds, 0.4, 0.05);
  EXPECT_FALSE(kit::MediaReader::checkVideo(path, 0, going).playable) << "past the time limit";
  EXPECT_FALSE(kit::MediaReader::checkVideo(path, 10, stopped).playable) << "told to stop";
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting,
                              std::to_string(clip.width * clip.height - 1));
  EXPECT_FALSE(kit::MediaReader::checkVideo(path, 10, going).playable) << "over the budget";
}

// Five photos of 7000 x 7000 (within the image budget) are handed over decoded small, one at a
// time: each no wider than the picker hands photos over, reporting that size, and the memory
// taken stays far below what the full pictures would hold.
TEST_F(MediaPickerTest, BigPhotosAreHandedOverDecodedSmall) {
  std::filesystem::remove(folder / "look.png");
  writeJpeg(folder / "big0.jpg", 7000, 7000);
  for (int i = 1; i < 5; ++i)
    std::filesystem::copy_file(folder / "big0.jpg", folder / ("big" + std::to_string(i) + ".jpg"));
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.maxNumberOfItems = 5;
  auto picker = presentPicker(kit::MediaPicker::make(configuration));
  for (int i = 0; i < 5; ++i)
    tapFile(i);
  memoryRiseSinceLastCall();
  ASSERT_TRUE(tapDone());
  const auto peak = memoryRiseSinceLastCall();
  ASSERT_EQ(finished->first.size(), 5u);
  for (const auto& item : finished->first) {
    EXPECT_EQ(item.image->pixelWidth(), kit::MediaPicker::kLargestPhotoWidth);
    EXPECT_EQ(item.image->pixelHeight(), kit::MediaPicker::kLargestPhotoWidth);
    EXPECT_EQ(item.image->size().width, kit::MediaPicker::kLargestPhotoWidth);
    EXPECT_NEAR(item.image->pixel(item.image->pixelWidth() - 1, 0).red, 1, 0.05);
  }
  EXPECT_LT(peak, std::uint64_t{400} << 20) << "a full 7000 x 7000 picture alone takes 196 MB";
  closePicker(picker);
}

// A 49-megapixel photo in scans of rising detail with its colour at full resolution, whose
// decoding holds every coefficient of the picture at once, is within the image budget: it is
// handed over, decoded small.
TEST_F(MediaPickerTest, AProgressiveFullColourPhotoWithinTheBudgetIsTaken) {
  std::filesystem::remove(folder / "look.png");
  writeJpeg(folder / "detail.jpg", 7000, 7000, {.progressive = true, .fullColour = true});
  auto picker = showPicker();
  tapFirstFile();
  ASSERT_TRUE(tapDone()) << (shownAlert() ? *shownAlert()->message() : "");
  ASSERT_EQ(finished->first.size(), 1u);
  const auto& image = finished->first[0].image;
  EXPECT_EQ(image->pixelWidth(), kit::MediaPicker::kLargestPhotoWidth);
  EXPECT_NEAR(image->pixel(image->pixelWidth() - 1, 0).red, 1, 0.05);
  closePicker(picker);
}

// A photo whose reading takes long: four GiB, most of them chunks the decoder reads through. The
// image budget is raised so that a file this long may be read at all.
class MediaPickerLongReadTest : public MediaPickerTest {
 protected:
  void SetUp() override {
    MediaPickerTest::SetUp();
    kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, "1000000000");
  }
  // Writes the long photo as `name`; false when it could not be.
  [[nodiscard]] bool writeLongPhoto(const std::string& name) {
    longSize = writeLongPng(folder / name, std::uint64_t{4} << 30);
    return longSize > (std::uint64_t{3} << 30) && longSize <= kit::MediaReader::pictureByteLimit();
  }
  // Whether the process has read more than a few chunks of the photo since it had read `from`
  // bytes: a read under way, or one that went on after it was told to stop.
  static bool readOnSince(std::uint64_t from) {
    return bytesReadByProcess() - from > (std::uint64_t{64} << 20);
  }

  std::uint64_t longSize = 0;
};

// Done covers the library with which of the chosen files is being read, greys Done and takes no
// taps on tiles; Cancel meanwhile tells the reading to stop, hands over nothing but the cancel,
// and the reader ends while the library still shows, long before the file's end.
TEST_F(MediaPickerLongReadTest, CancelWhileDoneReadsStopsTheReadingAndHandsOverNothing) {
  // Enough small photos ahead of the long one that its tile is off screen: no thumbnail of it
  // is read, only Done reads it.
  for (int i = 0; i < 30; ++i)
    writePicture((i < 10 ? "a0" : "a") + std::to_string(i) + ".png", kit::Color::gray(), 40);
  ASSERT_TRUE(writeLongPhoto("z-long.png"));
  // No reader of another picker is still ending.
  ASSERT_TRUE(support::eventually([] { return kit::MediaReader::runningWorkers() == 0; }));
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.maxNumberOfItems = 3;
  auto picker = kit::MediaPicker::make(configuration);
  int handedOver = 0;
  std::uint64_t readWhenCancelled = 0;
  picker->didFinishPicking([&](std::vector<kit::MediaPickerItem> items, bool cancelled) {
    ++handedOver;
    finished = std::pair{std::move(items), cancelled};
    readWhenCancelled = bytesReadByProcess();
  });
  present(picker);
  const auto& files = picker->files();
  ASSERT_EQ(files.size(), 32u);
  ASSERT_EQ(files[31], folder / "z-long.png");
  ASSERT_FALSE(cellOf("z-long.png")) << "the long photo's tile shows";
  tapFile(7);
  picker->toggle(31);
  ASSERT_EQ(picker->selection(), (std::vector<std::size_t>{7, 31}));
  cellsWithThumbnails();

  const int workers = kit::MediaReader::runningWorkers();
  const auto before = bytesReadByProcess();
  screen().tap(By::identifier(kit::MediaPicker::kDoneIdentifier));
  waitFor([&] {
    settle();
    return screen().exists(By::text("Reading 2 of 2")) && readOnSince(before);
  });
  EXPECT_TRUE(picker->isReading());
  EXPECT_TRUE(screen().exists(By::identifier(kit::MediaPicker::kReadingIdentifier)));
  EXPECT_FALSE(
      screen().find<kit::Control>(By::identifier(kit::MediaPicker::kDoneIdentifier))->isEnabled());
  tapFile(3);
  EXPECT_EQ(picker->selection(), (std::vector<std::size_t>{7, 31})) << "a tile took a tap";
  EXPECT_FALSE(finished);

  // The cancel is handed over at once, as the tap is taken.
  screen().tap(By::identifier(kit::MediaPicker::kCancelIdentifier));
  ASSERT_TRUE(finished) << "Cancel was not taken";
  ASSERT_TRUE(finished->second);
  EXPECT_TRUE(finished->first.empty());
  EXPECT_FALSE(picker->isReading());
  EXPECT_FALSE(screen().exists(By::identifier(kit::MediaPicker::kReadingIdentifier)));
  // The reading's thread ends once its read has stopped, at its next piece; the library's own
  // reader stays.
  ASSERT_TRUE(support::eventually([&] {
    return kit::MediaReader::runningWorkers() < workers + 1 || readOnSince(readWhenCancelled);
  }));
  EXPECT_FALSE(readOnSince(readWhenCancelled)) << "the long photo was read on";
  EXPECT_EQ(kit::MediaReader::runningWorkers(), workers) << "the reading's thread is still there";
  settle();
  EXPECT_EQ(handedOver, 1);
  EXPECT_EQ(picker->viewControllers().size(), 1u);
}

// A picker that closes while Done reads a long photo stops reading it at once, not at the
// file's end.
TEST_F(MediaPickerLongReadTest, ClosingThePickerStopsTheReadUnderWay) {
  std::filesystem::remove(folder / "look.png");
  ASSERT_TRUE(writeLongPhoto("long.png"));
  ASSERT_TRUE(support::eventually([] { return kit::MediaReader::runningWorkers() == 0; }));
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  // Never shown, so that no thumbnail is read: only Done reads the file.
  auto picker = kit::MediaPicker::make(configuration);
  picker->didFinishPicking([this](std::vector<kit::MediaPickerItem> items, bool cancelled) {
    finished = std::pair{std::move(items), cancelled};
  });
  const auto before = bytesReadByProcess();
  picker->toggle(0);
  picker->done();
  ASSERT_TRUE(support::eventually([&] { return readOnSince(before); }));
  picker.reset();
  const auto readWhenClosed = bytesReadByProcess();
  ASSERT_TRUE(support::eventually(
      [&] { return kit::MediaReader::runningWorkers() == 0 || readOnSince(readWhenClosed); }));
  EXPECT_FALSE(readOnSince(readWhenClosed)) << "read on after the picker closed";
  EXPECT_EQ(kit::MediaReader::runningWorkers(), 0);
  settle();
  EXPECT_FALSE(finished);
}

// What a reading that was given up had already sent is dropped: its pictures, read and on their
// way to the main queue when Cancel comes, are never handed over, not even as those of the next
// Done.
TEST_F(MediaPickerTest, PicturesReadBeforeACancelAreDropped) {
  writePicture("second.png", kit::Color::black(), 24);
  kit::MediaPickerConfiguration configuration;
  configuration.libraryFolder = folder;
  configuration.maxNumberOfItems = 2;
  // Never shown: nothing but the reading posts to the main queue.
  auto picker = kit::MediaPicker::make(configuration);
  std::vector<std::pair<std::size_t, bool>> handedOver;
  picker->didFinishPicking([&](std::vector<kit::MediaPickerItem> items, bool cancelled) {
    handedOver.emplace_back(items.size(), cancelled);
  });
  picker->toggle(1);
  picker->toggle(0);
  queue().runUntilIdle();
  const auto pending = queue().pendingTaskCount();
  picker->done();
  // The second picture's progress and then the pictures themselves wait on the main queue.
  ASSERT_TRUE(support::eventually([&] { return queue().pendingTaskCount() >= pending + 2; }));
  picker->cancel();
  ASSERT_FALSE(picker->isReading());
  // Done again, of one photo now, before the main queue has run what the first reading sent.
  picker->toggle(1);
  picker->done();
  waitFor([&] {
    settle();
    return handedOver.size() >= 2;
  });
  EXPECT_EQ(handedOver, (std::vector<std::pair<std::size_t, bool>>{{0, true}, {1, false}}));
}

// Names show whole on their one line: a line break as a space, bytes that are not UTF-8 as
// U+FFFD.
TEST_F(MediaPickerTest, NamesShowWholeWithInvalidBytesReplaced) {
  writePicture("two\nlines.png", kit::Color::white(), 20);
  writePicture("crlf\r\nname.png", kit::Color::white(), 20);
  writePicture("bad\xff\xfe.png", kit::Color::white(), 20);
  auto picker = showPicker();
  for (const auto& [file, shown] :
       std::vector<std::pair<std::string, std::string>>{{"two\nlines.png", "two lines.png"},
                                                        {"crlf\r\nname.png", "crlf name.png"},
                                                        {"bad\xff\xfe.png", "bad\uFFFD\uFFFD.png"},
                                                        {"look.png", "look.png"}}) {
    SCOPED_TRACE(shown);
    ASSERT_TRUE(cellOf(file));
    EXPECT_EQ(cellOf(file)->caption()->text(), shown);
    EXPECT_TRUE(screen().exists(By::text(shown)));
  }
}

class MediaReaderFileTest : public support::TestEnvironment {};

// The limit holds as the bytes come, whatever size the file reports: a file under /proc reports
// none and yields its lines, and is refused as soon as they pass the limit.
TEST_F(MediaReaderFileTest, AFileIsRefusedAtTheLimitWhateverSizeItReports) {
  const std::filesystem::path status = "/proc/self/status";
  ASSERT_EQ(std::filesystem::file_size(status), 0u);
  const std::atomic<bool> stop{false};
  EXPECT_FALSE(kit::MediaReader::readFile(status, 64, stop));
  const auto whole = kit::MediaReader::readFile(status, 1 << 20, stop);
  ASSERT_TRUE(whole);
  EXPECT_GT(whole->size(), 64u);
  EXPECT_EQ(std::string(whole->begin(), whole->begin() + 5), "Name:");

  // A plain file is taken up to its last byte, exactly.
  const auto file = tempDir() / "ten";
  std::ofstream(file) << "0123456789";
  EXPECT_EQ(kit::MediaReader::readFile(file, 10, stop)->size(), 10u);
  EXPECT_FALSE(kit::MediaReader::readFile(file, 9, stop));
}

// Writes a `side` x `side` PNG of translucent grey, stored without compression, with chunks of
// its maker's own after its header until the file is `bytes` long: a picture file as large as
// its pixels allow, whose decoded pixels stay RGBA as they are.
void writeStoredPng(const std::filesystem::path& path, int side, std::uint64_t bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(file);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_compression_level(png, 0);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::uint64_t pixels = std::uint64_t{1} * side * side * 4 + side;
  // Each chunk adds 12 bytes of its own to what it holds; the pixels' stored blocks add a little.
  std::uint64_t padding = bytes - pixels - (std::uint64_t{1} << 16);
  const std::vector<png_byte> filler(std::size_t{4} << 20, 'x');
  static const png_byte kType[] = {'p', 'r', 'V', 't', '\0'};
  while (padding > 12) {
    const std::size_t size = std::min<std::uint64_t>(filler.size(), padding - 12);
    png_write_chunk(png, kType, filler.data(), size);
    padding -= size + 12;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(side) * 4, 128);
  for (int y = 0; y < side; ++y)
    png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// A picture file just under the most a picture is read to costs no more than its decoded
// pixels and a little: its bytes are read once, a piece at a time as they are decoded, and never
// held whole.
TEST_F(MediaReaderFileTest, APictureIsReadOnceAndNeverHeldWhole) {
  // Nothing else reads meanwhile.
  ASSERT_TRUE(support::eventually([] { return kit::MediaReader::runningWorkers() == 0; }));
  constexpr int kSide = 2000;
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, std::to_string(kSide * kSide));
  const auto path = tempDir() / "stored.png";
  const std::uint64_t limit = kit::MediaReader::pictureByteLimit();
  writeStoredPng(path, kSide, limit - (std::uint64_t{1} << 20));
  const auto size = std::filesystem::file_size(path);
  ASSERT_LE(size, limit);
  ASSERT_GT(size, limit - (std::uint64_t{2} << 20));
  constexpr std::uint64_t kMargin = std::uint64_t{8} << 20;
  struct Case {
    const char* name;
    std::optional<kit::Size> fitting;
    int width;
  };
  for (const auto& c : {Case{"whole", std::nullopt, kSide}, Case{"small", {{500, 500}}, 500}}) {
    SCOPED_TRACE(c.name);
    const std::atomic<bool> stop{false};
    memoryRiseSinceLastCall();
    auto image = kit::MediaReader::readPicture(path, c.fitting, stop);
    const auto peak = memoryRiseSinceLastCall();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->premultiplied(), nullptr) << "held as decoded";
    const std::uint64_t decoded = std::uint64_t{4} * c.width * c.width;
    EXPECT_LT(peak, decoded + kMargin) << "a file of " << size << " bytes";
  }
}

// Destroying a reader never waits for the task it runs: the task is told to stop, its thread
// ends on its own once the task returns, and what was still queued never runs.
TEST(MediaReaderTest, GoingNeverWaitsForTheRunningTask) {
  // Shared with the task, which may outlive the test should the reader regress.
  struct Latch {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    bool finished = false;
    bool releasedWhileRunning = false;
    bool sawStop = false;
    bool queuedRan = false;
  };
  auto latch = std::make_shared<Latch>();
  const int before = kit::MediaReader::runningWorkers();
  {
    kit::MediaReader reader;
    reader.async([latch](const std::atomic<bool>& stop) {
      std::unique_lock lock(latch->mutex);
      latch->started = true;
      latch->changed.notify_all();
      // Were the reader's going to wait for this task, the release would never come in time.
      latch->releasedWhileRunning =
          latch->changed.wait_for(lock, std::chrono::seconds(20), [&] { return latch->released; });
      latch->sawStop = stop.load();
      latch->finished = true;
      latch->changed.notify_all();
    });
    reader.async([latch](const std::atomic<bool>&) {
      std::lock_guard lock(latch->mutex);
      latch->queuedRan = true;
    });
    std::unique_lock lock(latch->mutex);
    latch->changed.wait(lock, [&] { return latch->started; });
  }  // returns while the first task still waits
  std::unique_lock lock(latch->mutex);
  latch->released = true;
  latch->changed.notify_all();
  ASSERT_TRUE(
      latch->changed.wait_for(lock, std::chrono::seconds(30), [&] { return latch->finished; }));
  EXPECT_TRUE(latch->releasedWhileRunning);
  EXPECT_TRUE(latch->sawStop);
  EXPECT_FALSE(latch->queuedRan);
  lock.unlock();
  // The thread ends once its task has returned.
  EXPECT_TRUE(support::eventually([&] { return kit::MediaReader::runningWorkers() <= before; }));
}

}  // namespace
