// What the demo service does with what it finds in its data, pictures and uploads folders, which
// anyone who can write there may have placed: only regular files under the service's own names are
// served, read or written, so a link hands out nothing it points at, and a FIFO holds no worker
// and no start. A link in place of one of its folders is refused, never followed: the folder it
// points at keeps every file and its modes. The token file is read the same way.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

// What `run` was refused with: the text of the error it threw, empty when it ran.
template <class Run>
std::string refusalOf(Run&& run) {
  try {
    run();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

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

// Every entry under `root` (its path below it, its mode and what it is: a file's bytes, a link's
// target), and the root's own mode, so that any sweep, change of mode, write or new entry shows.
std::map<std::string, std::string> treeState(const fs::path& root) {
  std::map<std::string, std::string> found;
  found["."] = std::to_string(static_cast<int>(fs::status(root).permissions()));
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto status = fs::symlink_status(entry.path());
    auto& described = found[entry.path().lexically_relative(root).string()];
    described = std::to_string(static_cast<int>(status.permissions()));
    if (fs::is_symlink(status)) {
      described += " link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(status)) {
      described += " (folder)";
    } else if (fs::is_regular_file(status)) {
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(file), {});
      // Short texts as they are, so that a failure shows them; anything else by its size and hash.
      described += bytes.size() <= 120 && bytes.find('\0') == std::string::npos
                       ? " " + bytes
                       : " " + std::to_string(bytes.size()) + " bytes #" +
                             std::to_string(std::hash<std::string>()(bytes));
    } else {
      described += " (other)";
    }
  }
  return found;
}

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

// A link or a FIFO placed under a name of the service's is neither followed nor served: a
// picture it stands in for is drawn again, an upload is not found. It is left where it is, and
// the next start says in one line what it found, a folder among them.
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
  fs::create_directory(pictures() / "item-5-0.jpg");
  const auto placed = std::pair(treeState(pictures()), treeState(uploads()));
  const auto item3 = get("/pictures/item-3-0.jpg")->body;

  for (const char* path :
       {"/pictures/item-1-0.jpg", "/pictures/item-2-0.jpg", "/pictures/item-4-0.jpg"}) {
    SCOPED_TRACE(path);
    auto result = get(path);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(result->body.starts_with("\xFF\xD8")) << result->body.substr(0, 40);
    EXPECT_NE(result->body, item3) << "the link's target was served";
  }
  for (const char* path : {"/uploads/11111111111111111111111111111111.jpg",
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

  stopService();
  startService();
  EXPECT_EQ(service().startNote(),
            pictures().string() + " and " + uploads().string() +
                " hold 2 FIFOs, 1 folder and 4 links the service did not make: they are left as "
                "they are, neither followed nor served");
  EXPECT_TRUE(std::pair(treeState(pictures()), treeState(uploads())) == placed)
      << "a start changed what it did not make";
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
  // A version that cannot be read is no version: the pictures are drawn again. The FIFO is not
  // the service's, and is left, and said.
  EXPECT_EQ(fs::symlink_status(version).type(), fs::file_type::fifo);
  EXPECT_FALSE(fs::exists(pictures() / "item-1-0.jpg"));
  EXPECT_EQ(service().startNote(),
            pictures().string() +
                " holds 1 FIFO the service did not make: it is left as it is, neither "
                "followed nor served");
  EXPECT_EQ(get("/pictures/item-1-0.jpg")->status, 200);
}

// A folder outside the data folder with files of the names the service sweeps, draws or serves,
// each open to everyone to read, so that any sweep, change of mode or write shows.
class OutsideFolder {
 public:
  explicit OutsideFolder(fs::path path) : path_(std::move(path)) {
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const char* name :
         {"item-3-0.jpg", "item-4-0.jpg.part", "drawing-version",
          "00112233445566778899aabbccddeeff.jpg", "44556677889900112233445566778899.mp4.part",
          "demo.sqlite", "token", "holiday.jpg"}) {
      std::ofstream(path_ / name) << "a person's own " << name;
      fs::permissions(path_ / name, fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
    }
    before_ = state();
  }

  const fs::path& path() const { return path_; }
  std::map<std::string, std::string> state() const { return treeState(path_); }
  const std::map<std::string, std::string>& before() const { return before_; }

 private:
  fs::path path_;
  std::map<std::string, std::string> before_;
};

TEST_F(DemoServiceFilesTest, ALinkInPlaceOfAFolderIsRefusedAndTheFolderBehindItLeftAlone) {
  stopService();
  for (const auto& name : {"pictures", "uploads", ""}) {
    const auto place = std::string(name).empty() ? dataFolder() : dataFolder() / name;
    SCOPED_TRACE(place.string());
    OutsideFolder outside(tempDir() / ("outside-" + std::string(name)));
    const auto kept = tempDir() / "kept";
    fs::rename(place, kept);
    fs::create_symlink(outside.path(), place);

    const std::string refusal = refusalOf([&] { startService(); });
    // A second attempt finds the same, and neither changed anything behind the link.
    EXPECT_THROW(startService(), std::runtime_error);
    EXPECT_EQ(refusal, place.string() +
                           " is a link, not a folder of the service's own: move it "
                           "away to start");
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
    EXPECT_EQ(outside.state(), outside.before());
    ASSERT_TRUE(fs::is_symlink(place)) << "the link was replaced";

    fs::remove(place);
    fs::rename(kept, place);
  }
  // With its own folders back, it starts and serves.
  startService();
  EXPECT_EQ(get("/pictures/item-3-0.jpg")->status, 200);
}

// The database file is the service's own as its folders are: a link in its place is neither
// opened through nor replaced, and a FIFO there holds up no start.
TEST_F(DemoServiceFilesTest, ALinkOrAFifoInPlaceOfTheDatabaseIsRefusedAndLeftAlone) {
  stopService();
  const auto database = dataFolder() / "demo.sqlite";
  const auto kept = tempDir() / "kept.sqlite";
  fs::rename(database, kept);
  OutsideFolder outside(tempDir() / "outside-database");
  fs::create_symlink(outside.path() / "demo.sqlite", database);
  std::string refusal = refusalOf([&] { startService(); });
  EXPECT_EQ(refusal, database.string() +
                         " is a link, not a file of the service's own: move it "
                         "away to start");
  EXPECT_EQ(outside.state(), outside.before());
  ASSERT_TRUE(fs::is_symlink(database)) << "the link was replaced";

  fs::remove(database);
  PlacedFifo fifo(database, tempDir() / "database-fifo");
  ASSERT_TRUE(fifo.made());
  refusal = refusalOf([&] { startService(); });
  EXPECT_EQ(refusal, database.string() +
                         " is a FIFO, not a file of the service's own: move it "
                         "away to start");
  EXPECT_EQ(fs::symlink_status(database).type(), fs::file_type::fifo) << "the FIFO was replaced";

  fs::remove(database);
  fs::rename(kept, database);
  // The database's write-ahead log and its index are held to the same rule, and named, in a
  // stamped folder and in one an earlier version made.
  const auto stamp = dataFolder() / demo::PrivateFolder::kStampName;
  const auto stampText = contents(stamp);
  for (const bool stamped : {true, false}) {
    if (!stamped)
      fs::remove(stamp);
    for (const char* journal : {"demo.sqlite-wal", "demo.sqlite-shm"}) {
      const auto place = dataFolder() / journal;
      SCOPED_TRACE(place.string() + (stamped ? "" : ", unstamped"));
      // A service that stopped cleanly leaves neither behind.
      ASSERT_FALSE(fs::exists(fs::symlink_status(place)));
      fs::create_symlink(outside.path() / journal, place);
      refusal = refusalOf([&] { startService(); });
      EXPECT_EQ(refusal, place.string() +
                             " is a link, not a file of the service's own: move it "
                             "away to start");
      EXPECT_EQ(outside.state(), outside.before());
      ASSERT_TRUE(fs::is_symlink(place)) << "the link was replaced";
      EXPECT_EQ(fs::exists(stamp), stamped) << "the refused folder was stamped";
      fs::remove(place);
    }
  }
  std::ofstream(stamp) << stampText;
  startService();
  EXPECT_EQ(get("/pictures/item-3-0.jpg")->status, 200);
}

// Changes the database at `file` by `sql` as a service stopped without its clean end leaves it:
// the change held only in its write-ahead log, with the log's index beside it.
void writeIntoLiveLog(const fs::path& file, const std::string& sql) {
  {
    demo::Database db(file);
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.exec(sql);
  }
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u) << "no live log was left";
}

// What a service made of `options` was refused with, empty when it started.
std::string serviceRefusal(demo::ServiceOptions options) {
  return refusalOf([&] { demo::DemoService made(std::move(options)); });
}

class DemoServiceFolderTest : public DemoServiceFilesTest {
 protected:
  // A start on `folder`: with the test's token, or the token kept in the folder and --reset.
  demo::ServiceOptions startOn(const fs::path& folder, bool reset) const {
    demo::ServiceOptions options;
    options.dataFolder = folder;
    options.token = reset ? "" : kToken;
    options.reset = reset;
    options.demoPassword = kDemoPassword;
    options.catalogueStart = demo::kSampleEpoch;
    return options;
  }

  // A data folder the service made and would take as its own, at `folder`: its database, token
  // and a drawn picture, an upload no post names (which a start sweeps away), and everything
  // open to others (which a start restricts). Only a check on how it is reached can refuse it.
  void makeServicesFolder(const fs::path& folder) {
    makeDataFolder(folder);
    fs::copy_file(dataFolder() / "demo.sqlite", folder / "demo.sqlite");
    std::ofstream(folder / "token") << kToken << "\n";
    fs::create_directory(folder / "uploads");
    fs::create_directory(folder / "pictures");
    fs::copy_file(pictures() / "drawing-version", folder / "pictures" / "drawing-version");
    std::ofstream(folder / "uploads" / "00112233445566778899aabbccddeeff.jpg") << "left over";
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      fs::permissions(entry.path(), entry.is_directory()
                                        ? fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec
                                        : fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
};

// One service at a time works in a data folder. A second one on a folder in use, with or without
// --reset, is refused in one line naming the folder, before it looks at anything, while the
// first goes on storing what a client sends: every post the first acknowledged keeps its photo,
// an upload still being written stays, and the database on disk holds every post. The first
// says where it listens in the folder's "address" while it runs, and takes it away as it stops,
// after which the folder is free for the next.
TEST_F(DemoServiceFolderTest, ASecondServiceOnAFolderInUseIsRefusedAndChangesNothing) {
  const auto address = dataFolder() / "address";
  EXPECT_EQ(contents(address), service().baseURL() + "\n");
  const auto beingWritten = uploads() / "00112233445566778899aabbccddeeff.jpg.part";
  std::ofstream(beingWritten) << "half an upload";
  const auto postsBefore = rows("posts");

  std::atomic<bool> writing = true;
  std::vector<std::string> photos;
  std::thread client([&] {
    httplib::Client http(service().baseURL());
    for (int n = 0; writing || n < 3; ++n) {
      const httplib::MultipartFormDataItems form = {{"file[]", kJpeg, "a.jpg", "image/jpeg"},
                                                    {"user_id", "1", "", ""},
                                                    {"title", "Post " + std::to_string(n), "", ""},
                                                    {"tags", "[[]]", "", ""}};
      auto result = http.Post("/apis/createUserPost", {{"GlobalToken", kToken}}, form);
      const auto body = result ? nlohmann::json::parse(result->body, nullptr, false) : nullptr;
      if (result && result->status == 200 && body.value("status", "") == "success")
        photos.push_back(body["data"]["tag_images"][0]["image"]);
    }
  });
  std::vector<std::string> refusals;
  for (int round = 0; round < 4; ++round) {
    for (const bool reset : {false, true})
      refusals.push_back(serviceRefusal(startOn(dataFolder(), reset)));
  }
  writing = false;
  client.join();

  for (const auto& refusal : refusals) {
    ASSERT_EQ(refusal, dataFolder().string() +
                           " is in use by another demo service: stop that one first, or give "
                           "this one a folder of its own");
  }
  ASSERT_GE(photos.size(), 3u);
  for (const auto& photo : photos) {
    SCOPED_TRACE(photo);
    EXPECT_EQ(get(photo.substr(photo.find("/uploads/")))->status, 200);
  }
  EXPECT_EQ(contents(beingWritten), "half an upload");
  EXPECT_EQ(contents(address), service().baseURL() + "\n");
  // On disk, as a new connection reads it.
  EXPECT_EQ(rows("posts"), postsBefore + static_cast<std::int64_t>(photos.size()));

  stopService();
  EXPECT_FALSE(fs::exists(address)) << "a stopped service left its address";
  // What a service killed while it wrote its token or its address leaves is taken away at the
  // next start, and the address said anew.
  std::ofstream(address) << "http://127.0.0.1:1\n";
  std::ofstream(dataFolder() / "token.part") << "half a tok";
  std::ofstream(dataFolder() / "address.part") << "http://127.0.0.1:2\n";
  startService();
  EXPECT_EQ(contents(address), service().baseURL() + "\n");
  EXPECT_FALSE(fs::exists(dataFolder() / "token.part"));
  EXPECT_FALSE(fs::exists(dataFolder() / "address.part"));
}

// The folder is locked before any check reads it: a second start while the first still checks
// the folder is refused as in use, with or without --reset, and reads nothing there, not even
// what would have it refused otherwise (a person's file placed meanwhile).
TEST_F(DemoServiceFolderTest, ASecondStartWhileTheFirstChecksTheFolderReadsNothing) {
  stopService();
  support::HeldStart first(startOn(dataFolder(), false));
  ASSERT_TRUE(first.held());
  const auto placed = dataFolder() / "holiday.jpg";
  std::ofstream(placed) << "a person's photo";
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "no reset");
    EXPECT_EQ(serviceRefusal(startOn(dataFolder(), reset)),
              dataFolder().string() +
                  " is in use by another demo service: stop that one first, or give this one a "
                  "folder of its own");
  }
  fs::remove(placed);
  first.finish();
  ASSERT_EQ(first.refusal(), "");
  EXPECT_EQ(contents(dataFolder() / "address"), first.service().baseURL() + "\n");
}

// A data folder named through a link in a part that names the folder itself ("link/.",
// "link/uploads/..") is refused as a link in its last part is, whether or not the start takes
// the token from it and resets it, and the folder the link leads to, one the service would
// otherwise take, keeps its files and their modes.
TEST_F(DemoServiceFolderTest, ADataFolderReachedThroughALinkIsRefusedAndLeftAlone) {
  const auto outside = tempDir() / "outside-data";
  makeServicesFolder(outside);
  const auto before = treeState(outside);
  const auto link = tempDir() / "data-link";
  fs::create_symlink(outside, link);
  const auto linked = link.string() +
                      " is a link, not a folder of the service's own: move it "
                      "away to start";
  for (const auto& given :
       {link, link / ".", link / "uploads" / "..", link / "uploads" / ".." / ""}) {
    for (const bool reset : {false, true}) {
      SCOPED_TRACE(given.string() + (reset ? ", reset" : ""));
      const auto refusal = serviceRefusal(startOn(given, reset));
      ASSERT_EQ(treeState(outside), before) << "the folder behind the link was changed";
      ASSERT_EQ(refusal, linked);
    }
  }

  // A folder of the service's own reached as ".." of a link in it: the system resolves it to
  // where the link leads, not to the folder so read, and the folder is refused as it is opened.
  const auto own = tempDir() / "own";
  makeDataFolder(own);
  fs::create_symlink(outside / "uploads", own / "uploads");
  const auto throughLink = own / "uploads" / "..";
  ASSERT_EQ(refusalOf([&] {
              demo::PrivateFolder opened(throughLink, demo::DemoService::isDataFolderName);
            }),
            throughLink.string() +
                " is reached through a link, not a folder of the service's own: name the folder "
                "itself to start");
  EXPECT_EQ(treeState(outside), before);
}

// A folder that holds what the service did not make (a person's own, named by mistake) is
// refused, naming what is in the way in one line, before anything in it changes: a folder that
// holds only pictures, uploads, a token or a log of those names, and anything placed in the
// service's own folders at any depth. A start that would reset the folder or read its token is
// refused alike.
TEST_F(DemoServiceFolderTest, AFolderHoldingWhatTheServiceDidNotMakeIsRefusedAndLeftAlone) {
  const auto shared = [](const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    // Below the folder.
    const char* refused;
    const char* remedy;
  };
  const char* const newFolder = "give it a new or empty folder of its own to start";
  const char* const moveAway = "move it away to start";
  const Case cases[] = {
      {"a person's pictures",
       [&](const fs::path& folder) {
         shared(folder / "pictures" / "holiday.jpg", "a person's photo");
         shared(folder / "pictures" / "item-3-0.jpg", "a person's photo of that name");
       },
       "pictures", newFolder},
      {"a person's uploads",
       [&](const fs::path& folder) {
         shared(folder / "uploads" / "00112233445566778899aabbccddeeff.jpg", "a person's file");
       },
       "uploads", newFolder},
      {"a person's token and log",
       [&](const fs::path& folder) {
         shared(folder / "token", "a person's secret\n");
         shared(folder / "service.log", "a person's log\n");
       },
       "service.log", newFolder},
      {"a file in the service's uploads",
       [&](const fs::path& folder) {
         makeServicesFolder(folder);
         shared(folder / "uploads" / "holiday.jpg", "a person's photo");
       },
       "uploads/holiday.jpg", moveAway},
      {"a folder in the service's pictures",
       [&](const fs::path& folder) {
         makeServicesFolder(folder);
         shared(folder / "pictures" / "mine" / "item-3-0.jpg", "a person's photo");
       },
       "pictures/mine", moveAway},
      {"a file beside the service's database",
       [&](const fs::path& folder) {
         makeServicesFolder(folder);
         shared(folder / "notes.txt", "a person's notes");
       },
       "notes.txt", moveAway},
  };
  for (const auto& c : cases) {
    const auto folder = tempDir() / "someones" / c.name;
    c.make(folder);
    const auto before = treeState(folder);
    const auto expected = (folder / c.refused).string() + " is not the service's: " + c.remedy;
    for (const bool reset : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reset ? ", reset" : ""));
      const auto refusal = serviceRefusal(startOn(folder, reset));
      ASSERT_EQ(treeState(folder), before) << "the person's folder was changed";
      ASSERT_EQ(refusal, expected);
    }
  }

  // The service's own folder from an earlier start, with its token and log, still opens.
  stopService();
  std::ofstream(dataFolder() / "token") << kToken << "\n";
  std::ofstream(dataFolder() / "service.log") << "demo-service: serving\n";
  startService();
  EXPECT_EQ(get("/pictures/item-3-0.jpg")->status, 200);
}

// A data folder that an earlier version made, before folders were stamped, holds only what the
// service names and the service's own database: it is taken as it is, with its data, and stamped.
// The database must hold the service's own tables for the version it carries: an earlier
// version's, or the current one. One of a newer schema, or short of a table its version has, is
// not the service's, and the folder is refused and left as it was.
// A write-ahead log that holds anything is no proof, whatever it holds: a stop without the clean
// end leaves one, but so does a person's own program, and what it holds may drop a table and add
// the person's own.
TEST_F(DemoServiceFolderTest, AFolderAnEarlierVersionMadeIsTakenWithItsData) {
  struct Case {
    const char* name;
    int version;
    const char* change;
    // What a live log beside the file holds, when there is one.
    const char* logged;
    bool taken;
  };
  const Case cases[] = {
      {"the current version", demo::kSchemaVersion, "", "", true},
      {"the first version, before keys were kept", 1, "DROP TABLE client_keys", "", true},
      {"a newer version", demo::kSchemaVersion + 1, "", "", false},
      {"a table short", demo::kSchemaVersion, "DROP TABLE folio_reviews", "", false},
      {"a column short", demo::kSchemaVersion, "ALTER TABLE users DROP COLUMN about", "", false},
      {"the current version with a live log", demo::kSchemaVersion, "",
       "UPDATE users SET name = 'Logged Name' WHERE username = 'demo'", false},
      {"a newer version in its live log", demo::kSchemaVersion, "", "PRAGMA user_version = 99",
       false},
      {"a live log that drops a table and adds notes", demo::kSchemaVersion, "",
       "DROP TABLE folio_reviews; CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
       "INSERT INTO notes (text) VALUES ('a person''s note')",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto earlier = tempDir() / "earlier" / c.name;
    makeServicesFolder(earlier);
    fs::remove(earlier / demo::PrivateFolder::kStampName);
    {
      demo::Database db(earlier / "demo.sqlite");
      db.exec("UPDATE users SET name = 'Kept Name' WHERE username = 'demo'");
      db.exec(c.change);
      db.exec("PRAGMA user_version = " + std::to_string(c.version));
    }
    if (*c.logged)
      writeIntoLiveLog(earlier / "demo.sqlite", c.logged);
    const auto before = treeState(earlier);
    if (!c.taken) {
      for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        EXPECT_EQ(serviceRefusal(startOn(earlier, reset)),
                  (earlier / "demo.sqlite").string() +
                      " is not the service's: give it a new or empty folder of its own to start");
        ASSERT_EQ(treeState(earlier), before) << "a folder not the service's was changed";
      }
      continue;
    }
    const auto refusal = serviceRefusal(startOn(earlier, false));
    ASSERT_EQ(refusal, "") << "the earlier folder was refused";
    EXPECT_TRUE(fs::is_regular_file(earlier / demo::PrivateFolder::kStampName));
    demo::Database db(earlier / "demo.sqlite");
    EXPECT_EQ(db.text("SELECT name FROM users WHERE username = 'demo'"), "Kept Name")
        << "the earlier data was not kept";
    EXPECT_EQ(db.integer("PRAGMA user_version"), demo::kSchemaVersion);
  }
}

// A person's own SQLite file named "demo.sqlite" in a folder of theirs, with their own token and
// log, is not the service's however its schema is numbered (many programs count from 1 as the
// service does) and whatever common names its tables have: with or without --reset, the start
// is refused in one line naming it, and the folder is left byte for byte and mode for mode.
TEST_F(DemoServiceFolderTest, AnotherProgramsDatabaseIsRefusedWhateverItsVersion) {
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read;
  for (const int version : {0, 1, demo::kSchemaVersion, demo::kSchemaVersion + 1}) {
    const auto folder = tempDir() / "someones" / std::to_string(version);
    fs::create_directories(folder);
    {
      demo::Database db(folder / "demo.sqlite");
      db.exec(
          "CREATE TABLE users (id INTEGER PRIMARY KEY, username TEXT, name TEXT);"
          "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price TEXT);"
          "CREATE TABLE posts (id INTEGER PRIMARY KEY, user_id INTEGER, title TEXT);"
          "CREATE TABLE comments (id INTEGER PRIMARY KEY, post_id INTEGER, comment TEXT);"
          "INSERT INTO users (username, name) VALUES ('me', 'My Own');");
      db.exec("PRAGMA user_version = " + std::to_string(version));
    }
    std::ofstream(folder / "token") << "my own secret\n";
    std::ofstream(folder / "service.log") << "my own log\n";
    for (const char* file : {"demo.sqlite", "token", "service.log"})
      fs::permissions(folder / file, shared);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const auto before = treeState(folder);
    for (const bool reset : {false, true}) {
      SCOPED_TRACE("user version " + std::to_string(version) + (reset ? ", reset" : ""));
      EXPECT_EQ(serviceRefusal(startOn(folder, reset)),
                (folder / "demo.sqlite").string() +
                    " is not the service's: give it a new or empty folder of its own to start");
      ASSERT_EQ(treeState(folder), before) << "the person's folder was changed";
    }
  }

  // Notes of that name are no database either.
  const auto notes = tempDir() / "someones-notes";
  fs::create_directories(notes / "pictures");
  std::ofstream(notes / "demo.sqlite") << "a person's own notes";
  const auto before = treeState(notes);
  EXPECT_EQ(serviceRefusal(startOn(notes, false)),
            (notes / "demo.sqlite").string() +
                " is not the service's: give it a new or empty folder of its own to start");
  EXPECT_EQ(treeState(notes), before);
}

// How many bytes this process has read from files and sockets so far.
std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:")
      return value;
  }
  ADD_FAILURE() << "/proc/self/io says nothing of the bytes read";
  return 0;
}

// Only the head of a "demo.sqlite" is read to tell whether it is the service's, however large it
// is: a large file of that name (sparse, so that it costs no disk) is refused in its one line, as
// a small one is, in a person's folder and in the service's own, after no more than a few pages
// of it were read.
TEST_F(DemoServiceFolderTest, ALargeFileOfTheDatabasesNameIsToldFromItsHead) {
  constexpr std::uintmax_t kSize = std::uintmax_t(64) << 20;
  const auto make = [&](const fs::path& folder) {
    std::ofstream(folder / "demo.sqlite", std::ios::binary)
        << std::string("SQLite format 3\0", 16) << std::string(84, '\0');
    fs::resize_file(folder / "demo.sqlite", kSize);
  };
  const std::pair<const char*, std::string> cases[] = {
      {"someones", "is not the service's: give it a new or empty folder of its own to start"},
      {"stamped",
       "is not a database of a schema version this service knows: --reset deletes it and makes "
       "the sample catalogue anew"},
  };
  for (const auto& [name, refusal] : cases) {
    SCOPED_TRACE(name);
    const auto folder = tempDir() / "large" / name;
    if (std::string(name) == "stamped")
      makeDataFolder(folder);
    else
      fs::create_directories(folder);
    make(folder);
    // Each entry's name, mode and size: the file's bytes are too many to compare.
    const auto state = [&] {
      std::map<std::string, std::string> found;
      for (const auto& entry : fs::directory_iterator(folder))
        found[entry.path().filename().string()] =
            std::to_string(static_cast<int>(entry.symlink_status().permissions())) + " " +
            (entry.is_regular_file() ? std::to_string(entry.file_size()) : "");
      found["."] = std::to_string(static_cast<int>(fs::status(folder).permissions()));
      return found;
    };
    const auto before = state();
    const auto readBefore = bytesReadSoFar();
    EXPECT_EQ(serviceRefusal(startOn(folder, false)),
              (folder / "demo.sqlite").string() + " " + refusal);
    EXPECT_LT(bytesReadSoFar() - readBefore, 1u << 20) << "more than the file's head was read";
    EXPECT_EQ(state(), before);
  }
}

// A folder refused at any depth is refused before anything in it changes: a folder the service
// stamped, or one an earlier version made, holding a person's file in its pictures, gets no
// stamp, no uploads folder and no change of mode.
TEST_F(DemoServiceFolderTest, AFolderRefusedDeeperDownIsLeftAsItWas) {
  const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
      {"stamped", [&](const fs::path& folder) { makeDataFolder(folder); }},
      {"an earlier version's",
       [&](const fs::path& folder) {
         makeServicesFolder(folder);
         fs::remove(folder / demo::PrivateFolder::kStampName);
         fs::remove_all(folder / "uploads");
       }},
  };
  for (const auto& [name, make] : cases) {
    const auto folder = tempDir() / name;
    make(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directories(folder / "pictures");
    std::ofstream(folder / "pictures" / "holiday.jpg") << "a person's photo";
    const auto before = treeState(folder);
    for (const bool reset : {false, true}) {
      SCOPED_TRACE(std::string(name) + (reset ? ", reset" : ""));
      EXPECT_EQ(serviceRefusal(startOn(folder, reset)),
                (folder / "pictures" / "holiday.jpg").string() +
                    " is not the service's: move it away to start");
      ASSERT_EQ(treeState(folder), before) << "the refused folder was changed";
    }
  }
}

// In a folder of the service's own, a database it cannot take (of a schema it does not know) is
// refused before anything changes, in words that say --reset deletes it; --reset then starts
// anew with the sample catalogue. What a live write-ahead log holds counts, read without the log
// being folded into the file or anything written beside it: a log that makes the database one the
// service does not know leaves it refused as it stands, and one that holds the service's own
// changes (a stop without its clean end) is taken with them.
TEST_F(DemoServiceFolderTest, AnUnknownDatabaseInTheServicesFolderWaitsForReset) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& database)> make;
    bool taken;
  };
  const Case cases[] = {
      {"a version it does not know",
       [](const fs::path& database) {
         fs::remove(database);
         demo::Database db(database);
         db.exec("CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT); PRAGMA user_version = 1");
       },
       false},
      {"a version it knows, whose live log drops a table and adds notes",
       [](const fs::path& database) {
         writeIntoLiveLog(database,
                          "DROP TABLE folio_reviews; CREATE TABLE notes (text TEXT);"
                          "INSERT INTO notes VALUES ('a person''s note')");
       },
       false},
      {"a version it does not know, in its live log",
       [](const fs::path& database) { writeIntoLiveLog(database, "PRAGMA user_version = 7"); },
       false},
      {"a version it knows, with its own changes in a live log",
       [](const fs::path& database) {
         writeIntoLiveLog(database,
                          "UPDATE users SET name = 'Logged Name' WHERE username = 'demo'");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = tempDir() / "stamped" / c.name;
    makeServicesFolder(folder);
    c.make(folder / "demo.sqlite");
    const auto before = treeState(folder);
    if (c.taken) {
      ASSERT_EQ(serviceRefusal(startOn(folder, false)), "");
      demo::Database db(folder / "demo.sqlite");
      EXPECT_EQ(db.text("SELECT name FROM users WHERE username = 'demo'"), "Logged Name")
          << "the changes in the log were lost";
      continue;
    }
    EXPECT_EQ(serviceRefusal(startOn(folder, false)),
              (folder / "demo.sqlite").string() +
                  " is not a database of a schema version this service knows: --reset deletes it "
                  "and makes the sample catalogue anew");
    ASSERT_EQ(treeState(folder), before) << "the refused folder was changed";
    ASSERT_EQ(serviceRefusal(startOn(folder, true)), "");
    demo::Database db(folder / "demo.sqlite");
    EXPECT_EQ(db.integer("SELECT count(*) FROM users WHERE username = 'demo'"), 1);
  }
}

// --reset in a folder the service takes deletes the database, the uploads and the drawn pictures,
// and keeps the token, the log and the stamp as they were.
TEST_F(DemoServiceFolderTest, ResetKeepsTheTokenTheLogAndTheStamp) {
  const auto folder = tempDir() / "services";
  makeServicesFolder(folder);
  std::ofstream(folder / "service.log") << "demo-service: serving\n";
  std::ofstream(folder / "pictures" / "item-3-0.jpg") << "a drawn picture";
  {
    demo::Database db(folder / "demo.sqlite");
    db.exec("UPDATE users SET name = 'Changed Name' WHERE username = 'demo'");
  }
  const auto kept = [&] {
    return std::vector{contents(folder / "token"), contents(folder / "service.log"),
                       contents(folder / demo::PrivateFolder::kStampName)};
  };
  const auto keptBefore = kept();
  ASSERT_EQ(serviceRefusal(startOn(folder, true)), "");
  EXPECT_EQ(kept(), keptBefore);
  EXPECT_FALSE(fs::exists(folder / "uploads" / "00112233445566778899aabbccddeeff.jpg"));
  EXPECT_FALSE(fs::exists(folder / "pictures" / "item-3-0.jpg"));
  demo::Database db(folder / "demo.sqlite");
  EXPECT_NE(db.text("SELECT name FROM users WHERE username = 'demo'"), "Changed Name")
      << "the database was not made anew";
}

// A home folder reached through a link (a moved home) is the person's choice: the service makes
// its folders and opens its database where the link leads, and one path serves for both, also
// where a link and ".." meet before the folder's own name.
TEST_F(DemoServiceFolderTest, TheServiceStartsUnderAHomeReachedThroughALink) {
  const auto movedHome = tempDir() / "disk" / "me";
  fs::create_directories(movedHome);
  fs::create_symlink(movedHome, tempDir() / "home");
  fs::create_directories(tempDir() / "disk" / "elsewhere" / "inner");
  fs::create_directories(tempDir() / "real");
  fs::create_symlink(tempDir() / "disk" / "elsewhere" / "inner", tempDir() / "real" / "sublink");
  const std::pair<fs::path, fs::path> cases[] = {
      {tempDir() / "home" / ".local" / "share" / "tavlin-demo",
       movedHome / ".local" / "share" / "tavlin-demo"},
      {tempDir() / "real" / "sublink" / ".." / "new", tempDir() / "disk" / "elsewhere" / "new"},
  };
  for (const auto& [given, reached] : cases) {
    SCOPED_TRACE(given.string());
    auto options = startOn(given, false);
    // Made on the spot, without the sample account's password being hashed.
    options.demoPassword = "";
    std::unique_ptr<demo::DemoService> made;
    const auto refusal = refusalOf([&] { made = std::make_unique<demo::DemoService>(options); });
    ASSERT_EQ(refusal, "") << "the service did not start";
    ASSERT_EQ(made->databaseFile(), reached / "demo.sqlite");
    EXPECT_TRUE(fs::is_regular_file(reached / "demo.sqlite"));
    EXPECT_TRUE(fs::is_directory(reached / "uploads"));
    ASSERT_GT(made->bind("127.0.0.1", 0), 0);
    made->start();
    httplib::Client client(made->baseURL());
    auto featured =
        client.Post("/apis/getFeatured", {{"GlobalToken", kToken}}, "{}", "application/json");
    ASSERT_TRUE(featured);
    ASSERT_EQ(featured->status, 200);
    auto picture = client.Get("/pictures/item-3-0.jpg");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->status, 200);
    EXPECT_TRUE(fs::is_regular_file(reached / "pictures" / "item-3-0.jpg"));
  }
  // The words alone are not where anything was made.
  EXPECT_FALSE(fs::exists(tempDir() / "real" / "new"));
}

TEST_F(DemoServiceFilesTest, AFolderSwappedForALinkWhileRunningServesAndKeepsNothingThere) {
  const auto upload = storedUpload();
  ASSERT_FALSE(upload.empty());
  OutsideFolder pictureSide(tempDir() / "outside-pictures");
  OutsideFolder uploadSide(tempDir() / "outside-uploads");
  std::ofstream(uploadSide.path() / "99999999999999999999999999999999.jpg") << "outside upload";
  const auto uploadsBefore = uploadSide.state();
  fs::rename(pictures(), tempDir() / "pictures-moved");
  fs::create_symlink(pictureSide.path(), pictures());
  fs::rename(uploads(), tempDir() / "uploads-moved");
  fs::create_symlink(uploadSide.path(), uploads());

  // The outside's picture of that name is not what is served: the picture is drawn again in the
  // service's own folder.
  auto drawn = get("/pictures/item-3-0.jpg");
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->status, 200);
  EXPECT_TRUE(drawn->body.starts_with("\xFF\xD8")) << drawn->body.substr(0, 40);
  auto outsideUpload = get("/uploads/99999999999999999999999999999999.jpg");
  ASSERT_TRUE(outsideUpload);
  EXPECT_EQ(outsideUpload->status, 404);
  // What the service stored before is still served from its own folder, and a new upload is
  // stored there too.
  EXPECT_EQ(get("/uploads/" + upload)->status, 200);
  const auto another = storedUpload();
  ASSERT_FALSE(another.empty());
  EXPECT_TRUE(fs::exists(tempDir() / "uploads-moved" / another));
  EXPECT_TRUE(fs::exists(tempDir() / "pictures-moved" / "item-3-0.jpg"));
  EXPECT_EQ(pictureSide.state(), pictureSide.before());
  EXPECT_EQ(uploadSide.state(), uploadsBefore);
}

// The database's write-ahead log and its index are reached through the folder the service holds,
// as the database is. With the data folder swapped for a link while the service runs, to a folder
// where the database's path still leads to the database (a second name of it), a write and the
// last close at the stop leave the log and index of that name where the link leads as they were.
TEST_F(DemoServiceFilesTest, TheDatabasesLogIsKeptInTheFolderTheServiceHolds) {
  const auto outside = tempDir() / "outside-data";
  fs::create_directories(outside);
  const auto moved = tempDir() / "data-moved";
  fs::rename(dataFolder(), moved);
  fs::create_hard_link(moved / "demo.sqlite", outside / "demo.sqlite");
  const auto theirs = [&] {
    return std::vector{contents(outside / "demo.sqlite-wal"),
                       contents(outside / "demo.sqlite-shm")};
  };
  for (const char* name : {"demo.sqlite-wal", "demo.sqlite-shm"})
    std::ofstream(outside / name) << "a person's own " << name;
  const auto before = theirs();
  fs::create_symlink(outside, dataFolder());

  ASSERT_FALSE(storedUpload().empty());
  stopService();
  EXPECT_EQ(theirs(), before) << "the files where the link leads were changed";
  demo::Database db(moved / "demo.sqlite");
  EXPECT_EQ(db.integer("SELECT count(*) FROM posts WHERE title = 'Mine'"), 1);
}

TEST_F(DemoServiceFilesTest, TheTokenIsReadOnlyFromARegularFile) {
  const auto folder = tempDir() / "token-folder";
  fs::create_directories(folder);
  const auto file = folder / "token";
  const auto folderToken = [&] {
    const demo::PrivateFolder data(folder, demo::DemoService::isDataFolderName);
    data.stamp();
    return demo::DemoService::folderToken(data);
  };

  // None yet: one is made, readable by its owner only, and read back the next time.
  const auto made = folderToken();
  EXPECT_EQ(made.size(), 41u);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(contents(file), made + "\n");
  EXPECT_EQ(folderToken(), made);

  // A link to a token elsewhere is not read through, and what it points at stays as it was.
  const auto elsewhere = tempDir() / "elsewhere-token";
  std::ofstream(elsewhere) << "TokenOfSomethingElse\n";
  fs::remove(file);
  fs::create_symlink(elsewhere, file);
  try {
    const auto read = folderToken();
    ADD_FAILURE() << "a linked token was taken: " << read;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              file.string() +
                  " is not a regular file the service can read; move it away, or "
                  "set TAVLIN_DEMO_TOKEN");
  }
  EXPECT_TRUE(fs::is_symlink(file)) << "the link was replaced";
  EXPECT_EQ(contents(elsewhere), "TokenOfSomethingElse\n");

  // A FIFO is not waited on. It holds a token and a writer, so that a read that waited would
  // take the token rather than hang.
  fs::remove(file);
  PlacedFifo fifo(file, tempDir() / "token-fifo");
  ASSERT_TRUE(fifo.made());
  const int held = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const std::string fifoToken = "TokenWrittenIntoAFifo\n";
  ASSERT_EQ(::write(held, fifoToken.data(), fifoToken.size()),
            static_cast<ssize_t>(fifoToken.size()));
  std::string taken;
  EXPECT_THROW(taken = folderToken(), std::runtime_error) << taken;
  ::close(held);
  EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file))) << "the FIFO was replaced";

  // A folder of that name is no token either.
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_THROW(folderToken(), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(file)));
}

}  // namespace
