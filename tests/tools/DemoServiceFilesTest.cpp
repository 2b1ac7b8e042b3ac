// What the demo service does with what it finds in its pictures and uploads folders, which anyone
// who can write there may have placed: only regular files under the service's own names are
// served, read or written, so a link hands out nothing it points at, and a FIFO holds no worker
// and no start.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

// A FIFO placed at `path`, also reachable at `handle` so that it can be let go of once its first
// name is gone. The test may hold its reading end, to see whether anything was written into it.
// On the way out, whoever still waits to open either end is let through, so that a fault ends in
// a failed check rather than in a hang.
class PlacedFifo {
 public:
  PlacedFifo(const fs::path& path, fs::path handle) : handle_(std::move(handle)) {
    made_ = ::mkfifo(path.c_str(), 0600) == 0 && ::link(path.c_str(), handle_.c_str()) == 0;
  }
  ~PlacedFifo() {
    if (!made_)
      return;
    // Neither open waits: a reader's never does, and a writer's is refused when nobody reads.
    const int reader = ::open(handle_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(handle_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    for (int fd : {writer, reader, held_}) {
      if (fd >= 0)
        ::close(fd);
    }
  }
  PlacedFifo(const PlacedFifo&) = delete;
  PlacedFifo& operator=(const PlacedFifo&) = delete;

  bool made() const { return made_; }

  // Opens the reading end, so that a writer is not refused.
  bool holdReadingEnd() {
    held_ = ::open(handle_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return held_ >= 0;
  }
  // How many bytes were written into it since.
  std::size_t written() const {
    std::size_t total = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(held_, buffer, sizeof buffer)) > 0;)
      total += static_cast<std::size_t>(got);
    return total;
  }

 private:
  fs::path handle_;
  bool made_ = false;
  int held_ = -1;
};

class DemoServiceFilesTest : public support::DemoServiceEnvironment {
 protected:
  fs::path pictures() const { return dataFolder() / "pictures"; }
  fs::path uploads() const { return dataFolder() / "uploads"; }

  // The name the service stored a new post's photo under.
  std::string storedUpload() {
    httplib::Client client(service().baseURL());
    const httplib::MultipartFormDataItems form = {{"file[]", kJpeg, "a.jpg", "image/jpeg"},
                                                  {"user_id", "1", "", ""},
                                                  {"title", "Mine", "", ""},
                                                  {"tags", "[[]]", "", ""}};
    auto result = client.Post("/apis/createUserPost", {{"GlobalToken", kToken}}, form);
    if (!result || result->status != 200)
      return {};
    const std::string image = nlohmann::json::parse(result->body)["data"]["tag_images"][0]["image"];
    return image.substr(image.rfind('/') + 1);
  }

  // What a regular file holds; a FIFO is not opened, so that a check never waits on one.
  static std::string contents(const fs::path& path) {
    if (!fs::is_regular_file(fs::symlink_status(path)))
      return "(not a regular file)";
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  static inline const std::string kJpeg =
      std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + std::string("\xFF\xD9", 2);
};

TEST_F(DemoServiceFilesTest, OnlyRegularFilesAreServed) {
  const auto outside = tempDir() / "outside.jpg";
  std::ofstream(outside) << "a file outside the data folder";
  // A picture drawn and kept and an upload stored, for links that stay inside.
  ASSERT_EQ(get("/pictures/item-3-0.jpg")->status, 200);
  const auto upload = storedUpload();
  ASSERT_FALSE(upload.empty());

  fs::create_symlink(outside, pictures() / "item-1-0.jpg");
  fs::create_symlink("item-3-0.jpg", pictures() / "item-2-0.jpg");
  PlacedFifo pictureFifo(pictures() / "item-4-0.jpg", tempDir() / "picture-fifo");
  fs::create_symlink(outside, uploads() / "11111111111111111111111111111111.jpg");
  fs::create_symlink(upload, uploads() / "22222222222222222222222222222222.jpg");
  PlacedFifo uploadFifo(uploads() / "33333333333333333333333333333333.mp4",
                        tempDir() / "upload-fifo");
  ASSERT_TRUE(pictureFifo.made() && uploadFifo.made());

  for (const char* path :
       {"/pictures/item-1-0.jpg", "/pictures/item-2-0.jpg", "/pictures/item-4-0.jpg",
        "/uploads/11111111111111111111111111111111.jpg",
        "/uploads/22222222222222222222222222222222.jpg",
        "/uploads/33333333333333333333333333333333.mp4"}) {
    SCOPED_TRACE(path);
    auto result = get(path);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 404);
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.value("message", "") == "No such file.") << result->body;
  }
  // What the inside links point at is served under its own name.
  for (const auto& path : {std::string("/pictures/item-3-0.jpg"), "/uploads/" + upload}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get(path)->status, 200);
  }
  EXPECT_EQ(contents(outside), "a file outside the data folder");
}

TEST_F(DemoServiceFilesTest, APictureIsKeptOnlyAsARegularFile) {
  const auto outside = tempDir() / "outside.txt";
  std::ofstream(outside) << "left alone";
  // A drawn picture is written beside its name first: there, a link to a file outside, a FIFO
  // someone reads and a FIFO nobody reads.
  fs::create_symlink(outside, pictures() / "item-5-0.jpg.part");
  PlacedFifo reading(pictures() / "item-6-0.jpg.part", tempDir() / "read-fifo");
  PlacedFifo unread(pictures() / "item-7-0.jpg.part", tempDir() / "unread-fifo");
  ASSERT_TRUE(reading.made() && unread.made());
  ASSERT_TRUE(reading.holdReadingEnd());

  for (const char* name : {"item-5-0.jpg", "item-6-0.jpg", "item-7-0.jpg"}) {
    SCOPED_TRACE(name);
    auto result = get(std::string("/pictures/") + name);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    // Drawn and served all the same, only not kept.
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(result->body.starts_with("\xFF\xD8"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(pictures() / name)));
  }
  EXPECT_EQ(reading.written(), 0u);
  EXPECT_TRUE(contents(outside) == "left alone") << "the file outside was written";
}

TEST_F(DemoServiceFilesTest, AFifoInPlaceOfTheDrawingsVersionHoldsNoStart) {
  const auto version = pictures() / "drawing-version";
  const auto drawn = contents(version);
  ASSERT_FALSE(drawn.empty());
  stopService();
  // A picture kept by some other drawing, and the version read from a FIFO that holds the
  // current one.
  std::ofstream(pictures() / "item-1-0.jpg") << "drawn otherwise";
  fs::remove(version);
  PlacedFifo fifo(version, tempDir() / "version-fifo");
  ASSERT_TRUE(fifo.made());
  const int held = ::open(version.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::write(held, drawn.data(), drawn.size()), static_cast<ssize_t>(drawn.size()));

  startService();
  ::close(held);
  // A version that cannot be read is no version: the pictures are drawn again.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(version)));
  EXPECT_EQ(contents(version), drawn);
  EXPECT_FALSE(fs::exists(pictures() / "item-1-0.jpg"));
}

}  // namespace
