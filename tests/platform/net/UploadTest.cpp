/*
 * Drives multipart uploads through the HTTP client against the loopback test server. A builder
 * fills a MultipartForm, and the client encodes it. Forms above the threshold are written to a
 * temporary file in the spool directory. The encoding completion then runs on the main queue,
 * where progress and reply handlers are attached. File parts are checked for how they are refused
 * when they are not regular files or exceed their limit. Part names, file names and types are
 * checked for escaping. FormStreamTest drains a FormStream directly to check its read-ahead bound
 * and its failure when a file changes size.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/net/FormStream.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/GuardedFifo.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Kind = kit::HttpError::Kind;
using Reply = support::LoopbackServer::Reply;
using Bytes = kit::MultipartForm::Bytes;

// The forms used with this threshold total a few hundred kilobytes at most, so they stay in
// memory. Tests that need spooling pass 1000 instead.
constexpr std::uint64_t kAppThreshold = 10'000'000;

// Binary content that also holds line breaks and dashes, as JPEG data may.
Bytes someBytes(std::size_t size, unsigned seed) {
  // Seeding with `seed` gives the same bytes on every run, and a different seed gives different
  // content.
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes)
    b = static_cast<std::uint8_t>(random());
  // This run looks like a boundary line followed by blank lines. It is copied to the midpoint only
  // when the content is longer than it, to check that part content is not split on it.
  const std::string tricky = "\r\n--kit.boundary.\r\n\r\n";
  if (size > tricky.size())
    std::copy(tricky.begin(), tricky.end(), bytes.begin() + size / 2);
  return bytes;
}

// Part bytes from the server are strings, so the expected content is turned into one for
// comparison.
std::string text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class UploadTest : public support::TestEnvironment {
 protected:
  std::filesystem::path writeFile(const std::string& name, const Bytes& bytes) const {
    const auto path = tempDir() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // spooledFiles iterates this directory, and std::filesystem::directory_iterator throws if the
  // directory does not exist.
  void SetUp() override {
    TestEnvironment::SetUp();
    std::filesystem::create_directories(spool());
  }

  std::filesystem::path spool() const { return tempDir() / "spool"; }

  // The parts of the one request the server got.
  std::vector<support::LoopbackServer::Part> onlyRequestParts() {
    // EXPECT rather than ASSERT: an empty list is returned when no request came, and the caller's
    // size checks report it.
    const auto sent = server().requests();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? std::vector<support::LoopbackServer::Part>{} : sent[0].parts;
  }

  std::size_t spooledFiles() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(spool()),
                                                  std::filesystem::directory_iterator()));
  }

  // The temporary directory is the spool, so every file the client writes out can be counted.
  kit::HttpClient::Config config() const {
    kit::HttpClient::Config config;
    config.stallTimeout = std::chrono::seconds(1);
    config.temporaryDirectory = spool();
    return config;
  }

  // What one upload delivered to the main queue.
  struct Outcome {
    int encodings = 0;
    std::optional<kit::HttpError> encodingError;
    // One here means the form was written out before the completion ran.
    std::size_t spooledWhenEncoded = 0;
    std::string trace;
    std::vector<double> progress;
    // The number of progress calls at the moment the reply came. If it equals the final count, no
    // progress arrived after the reply.
    std::size_t progressBeforeReply = 0;
    int replies = 0;
    std::optional<kit::JsonResult> reply;
  };

  // Uploads as the app does: progress and response handlers attached in the encoding completion.
  Outcome upload(kit::HttpClient& client,
                 kit::HttpClient::FormBuilder builder,
                 std::uint64_t threshold,
                 const std::string& path) {
    // The handlers capture `outcome` by reference. The waits below keep this frame alive until the
    // encoding error or reply has arrived and the queue is idle.
    Outcome outcome;
    client.upload(std::move(builder), threshold, server().url(path), kit::HttpMethod::post,
                  {{"GlobalToken", "token"}}, [&](const kit::HttpClient::EncodingResult& result) {
                    EXPECT_TRUE(queue().isMainThread());
                    ++outcome.encodings;
                    outcome.spooledWhenEncoded = spooledFiles();
                    if (!result.isSuccess()) {
                      outcome.encodingError = *result.error();
                      return;
                    }
                    const auto& request = *result.value();
                    outcome.trace = request->debugDescription();
                    request->uploadProgress([&](double fraction) {
                      EXPECT_TRUE(queue().isMainThread());
                      outcome.progress.push_back(fraction);
                    });
                    request->responseJSON([&](const kit::JsonResult& reply) {
                      ++outcome.replies;
                      outcome.progressBeforeReply = outcome.progress.size();
                      outcome.reply = reply;
                    });
                  });
    // Checked as soon as upload() returns: a completion run synchronously would already have
    // counted one.
    EXPECT_EQ(outcome.encodings, 0) << "the encoding completion must run on a later task";
    // Either end is accepted because a failed encoding sends no request, so `replies` would stay
    // zero.
    waitFor([&] { return outcome.encodingError || outcome.replies > 0; });
    // Drains tasks posted after the reply, so a late progress call or a second reply is counted
    // before the checks below.
    queue().runUntilIdle();
    EXPECT_EQ(outcome.encodings, 1);
    EXPECT_LE(outcome.replies, 1);
    return outcome;
  }
};

TEST_F(UploadTest, PartsArriveInOrderWithTheirNamesFileNamesAndTypesAndProgressEndsAtOne) {
  const nlohmann::json reply = {{"status", "success"}, {"data", {{"id", "p1"}}}};
  server().reply("/apis/createUserPost", reply);
  const Bytes first = someBytes(300'000, 1);
  const Bytes second = someBytes(120'000, 2);
  kit::HttpClient client(config());

  const Outcome outcome = upload(
      client,
      [&](kit::MultipartForm& form) {
        // Two file parts share the name "file[]". The expected list below relies on the append
        // order being kept.
        form.append(first, "file[]", "0F3C-0", "image/jpeg");
        form.append(second, "file[]", "0F3C-1", "image/jpeg");
        form.append("42", "user_id");
        form.append(Bytes{'[', ']'}, "tags");
        // An empty text part must still arrive as its own part, with empty bytes.
        form.append("", "title");
      },
      kAppThreshold, "/apis/createUserPost");

  ASSERT_TRUE(outcome.reply && outcome.reply->isSuccess());
  EXPECT_EQ(*outcome.reply->value(), reply);
  EXPECT_EQ(outcome.spooledWhenEncoded, 0u) << "a form under the threshold stays in memory";

  const auto sent = server().requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("GlobalToken"), "token");
  EXPECT_EQ(sent[0].header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0),
            0u);
  const std::vector<support::LoopbackServer::Part> expected = {
      {"file[]", "0F3C-0", "image/jpeg", text(first)},
      {"file[]", "0F3C-1", "image/jpeg", text(second)},
      {"user_id", "", "", "42"},
      {"tags", "", "", "[]"},
      {"title", "", "", ""},
  };
  ASSERT_EQ(sent[0].parts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[0].parts[i].name, expected[i].name);
    EXPECT_EQ(sent[0].parts[i].fileName, expected[i].fileName);
    EXPECT_EQ(sent[0].parts[i].contentType, expected[i].contentType);
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print the 300,000-byte bodies.
    EXPECT_TRUE(sent[0].parts[i].bytes == expected[i].bytes);
  }

  ASSERT_FALSE(outcome.progress.empty());
  // Sorted with no equal neighbours means strictly increasing. With the first value above zero and
  // the last exactly 1.0, the reported progress never stalls or repeats.
  EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
  EXPECT_EQ(std::adjacent_find(outcome.progress.begin(), outcome.progress.end()),
            outcome.progress.end());
  EXPECT_GT(outcome.progress.front(), 0.0);
  EXPECT_EQ(outcome.progress.back(), 1.0);
  EXPECT_EQ(outcome.progressBeforeReply, outcome.progress.size()) << "progress after the reply";
}

TEST_F(UploadTest, AFormAboveTheThresholdIsStreamedFromATemporaryFileRemovedAfterwards) {
  const Bytes video = someBytes(200'000, 3);
  server().reply("/apis/answered", {{"status", "success"}});
  server().reply("/apis/dropped", Reply::drop());
  kit::HttpClient client(config());

  // The 1000-byte threshold is far below the 200,000-byte video, so both forms are spooled. The
  // file must be gone after a reply, whether the request succeeded or the server dropped it.
  for (const char* path : {"/apis/answered", "/apis/dropped"}) {
    SCOPED_TRACE(path);
    // The server is shared across iterations, so `before` isolates this iteration's request as
    // sent.back().
    const std::size_t before = server().requestCount();
    const Outcome outcome = upload(
        client,
        [&](kit::MultipartForm& form) {
          form.append(video, "video", "video.mp4", "video/mp4");
          form.append("42", "user_id");
        },
        1000, path);

    EXPECT_EQ(outcome.spooledWhenEncoded, 1u) << "the form was not written to a file";
    EXPECT_EQ(spooledFiles(), 0u) << "the temporary file is still there";
    ASSERT_TRUE(outcome.reply.has_value());
    EXPECT_EQ(outcome.reply->isSuccess(), std::string(path) == "/apis/answered");
    const auto sent = server().requests();
    ASSERT_GT(sent.size(), before);
    ASSERT_EQ(sent.back().parts.size(), 2u);
    EXPECT_EQ(sent.back().parts[0].fileName, "video.mp4");
    EXPECT_TRUE(sent.back().parts[0].bytes == text(video));
    EXPECT_EQ(sent.back().parts[1].bytes, "42");
  }
}

TEST_F(UploadTest, AFormThatCannotBeWrittenOutFailsItsEncodingAndSendsNothing) {
  auto broken = config();
  // This directory is never created. Writing out the 5000-byte form, which is over the threshold
  // of 1000, fails before anything is sent.
  broken.temporaryDirectory = tempDir() / "missing";
  kit::HttpClient client(broken);

  const Outcome outcome = upload(
      client,
      [](kit::MultipartForm& form) { form.append(someBytes(5000, 4), "image", "A", "image/jpg"); },
      1000, "/apis/updateProfilePic");

  ASSERT_TRUE(outcome.encodingError.has_value());
  EXPECT_EQ(outcome.encodingError->kind, Kind::encodingFailed);
  EXPECT_FALSE(outcome.encodingError->description.empty());
  EXPECT_EQ(outcome.replies, 0);
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(UploadTest, DestroyingTheClientMidUploadRemovesTheTemporaryFileAndCallsNothing) {
  // Reply::hang keeps the request unanswered, so the client is still mid-transfer when it is
  // destroyed.
  server().reply("/apis/createUserPost", Reply::hang());
  auto client = std::make_shared<kit::HttpClient>(config());
  bool encoded = false;
  client->upload(
      [](kit::MultipartForm& form) {
        form.append(someBytes(50'000, 5), "video", "video.mp4", "video/mp4");
      },
      1000, server().url("/apis/createUserPost"), kit::HttpMethod::post, {},
      [&](const kit::HttpClient::EncodingResult& result) {
        encoded = true;
        ASSERT_TRUE(result.isSuccess());
        (*result.value())->responseJSON([](const kit::JsonResult&) {
          ADD_FAILURE() << "dropped upload answered";
        });
      });
  waitFor([&] { return encoded; });
  // Waiting until the server has the request means the transfer is reading the spooled file when
  // the client goes away.
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_EQ(spooledFiles(), 1u);

  client.reset();
  // Running the queue lets any posted work run. The response handler must not run, and the spooled
  // file must be removed.
  queue().runUntilIdle();
  EXPECT_EQ(spooledFiles(), 0u);
}

TEST_F(UploadTest, AFilePartIsSentAsItIsReadAndArrivesWhole) {
  server().reply("/apis/createUserPost", {{"status", "success"}});
  // Many pieces, so that the transfer outruns the reading and waits for it again and again.
  const Bytes video = someBytes(12 * kit::FormStream::kPieceBytes + 17, 6);
  const auto path = writeFile("clip.mp4", video);
  kit::HttpClient client(config());

  const Outcome outcome = upload(
      client,
      [&](kit::MultipartForm& form) {
        form.append("42", "user_id");
        // The limit is the file's exact size, and that is accepted: only a file larger than its
        // limit fails, as the `exact` case with 999 shows.
        form.appendFile(path, video.size(), "video", "video.mp4", "video/mp4");
        form.append("Walk", "title");
      },
      kAppThreshold, "/apis/createUserPost");

  ASSERT_TRUE(outcome.reply && outcome.reply->isSuccess());
  EXPECT_EQ(outcome.spooledWhenEncoded, 0u) << "a file part is not copied to a temporary file";
  const auto parts = onlyRequestParts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].bytes, "42");
  EXPECT_EQ(parts[1].fileName, "video.mp4");
  EXPECT_EQ(parts[1].contentType, "video/mp4");
  EXPECT_TRUE(parts[1].bytes == text(video)) << "the file arrived changed";
  EXPECT_EQ(parts[2].bytes, "Walk");
  // The trace is the request's debugDescription. It must show the file part as read from its file,
  // with its bytes not counted into memory.
  EXPECT_NE(outcome.trace.find(
                "form: [user_id, 2 bytes] [video file video.mp4 video/mp4, read from its file] "
                "[title, 4 bytes]"),
            std::string::npos)
      << outcome.trace;
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back(), 1.0);
}

TEST_F(UploadTest,
       AFileThatIsNotARegularFileWithinItsLimitIsRefusedWithoutWaitingAndNothingIsSent) {
  const auto fifo = tempDir() / "fifo.mp4";
  support::GuardedFifo guarded(fifo);
  const auto large = tempDir() / "large.mp4";
  std::ofstream(large).close();
  // Three billion bytes set by resize. The 2,999,999,999 limit below must be refused from the size
  // alone, without reading.
  std::filesystem::resize_file(large, 3'000'000'000);  // sparse: nothing of it is on the disk
  const auto exact = writeFile("exact.mp4", someBytes(1000, 7));
  struct Case {
    std::filesystem::path path;
    std::uint64_t limit;
    Kind kind;
    std::string because;
  };
  // Directories, FIFOs and devices are refused as not regular files. A missing path cannot be
  // opened. A file over its limit gets fileTooLarge instead of fileUnreadable.
  const Case cases[] = {
      {fifo, 1'000'000, Kind::fileUnreadable, "is not a regular file"},
      {tempDir(), 1'000'000, Kind::fileUnreadable, "is not a regular file"},
      {"/dev/zero", 1'000'000, Kind::fileUnreadable, "is not a regular file"},
      {tempDir() / "gone.mp4", 1'000'000, Kind::fileUnreadable, "cannot be opened"},
      // A kernel file reports no length but holds text: what it holds past its length is never
      // sent.
      {"/proc/self/status", 1'000'000, Kind::fileUnreadable, "changed while it was being sent"},
      {large, 2'999'999'999, Kind::fileTooLarge, "larger than 2999999999 bytes"},
      {exact, 999, Kind::fileTooLarge, "larger than 999 bytes"},
  };
  kit::HttpClient client(config());

  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const Outcome outcome = upload(
        client,
        [&](kit::MultipartForm& form) {
          form.appendFile(c.path, c.limit, "video", "video.mp4", "video/mp4");
        },
        kAppThreshold, "/apis/createUserPost");
    ASSERT_TRUE(outcome.encodingError.has_value());
    EXPECT_EQ(outcome.encodingError->kind, c.kind);
    EXPECT_NE(outcome.encodingError->description.find(c.because), std::string::npos)
        << outcome.encodingError->description;
  }
  EXPECT_EQ(server().requestCount(), 0u);
  // If the guard had to release the FIFO, opening it blocked waiting for a writer.
  EXPECT_FALSE(guarded.hadToRelease()) << "the FIFO was opened waiting for a writer";
}

// The stream on its own, its worker jobs run where they are posted.
class FormStreamTest : public UploadTest {
 protected:
  // `body` collects every byte taken, `mostBuffered` is the largest buffered() value seen before a
  // take, and `end` is the status that stopped the loop.
  struct Drained {
    std::string body;
    std::size_t mostBuffered = 0;
    kit::FormStream::Status end = kit::FormStream::Status::taken;
  };

  static Drained drain(kit::FormStream& stream, const std::function<void()>& afterFirstTake = {}) {
    // The poster runs each job inline and reports it posted, so every read the stream schedules
    // finishes before take() returns. The second callback does nothing.
    stream.connect(
        [](std::function<void()> job) {
          job();
          return true;
        },
        [] {});
    Drained drained;
    std::string piece(64 * 1024, '\0');
    for (;;) {
      drained.mostBuffered = std::max(drained.mostBuffered, stream.buffered());
      const auto taken = stream.take(piece.data(), piece.size());
      if (taken.status != kit::FormStream::Status::taken) {
        drained.end = taken.status;
        return drained;
      }
      drained.body.append(piece.data(), taken.count);
      // std::exchange empties the callback as it is called, so it runs after the first take only.
      if (afterFirstTake)
        std::exchange(const_cast<std::function<void()>&>(afterFirstTake), {})();
    }
  }

  static std::shared_ptr<kit::FormStream> open(const std::filesystem::path& path) {
    auto form = std::make_shared<kit::MultipartForm>();
    // UINT64_MAX as the limit means the size limit never applies, so only reading is under test.
    form->appendFile(path, UINT64_MAX, "video", "video.mp4", "video/mp4");
    auto stream = kit::FormStream::open(form);
    EXPECT_TRUE(stream.isSuccess());
    return stream.isSuccess() ? *stream.value() : nullptr;
  }
};

TEST_F(FormStreamTest, AFileIsReadAFewPiecesAheadOfWhatIsTakenNeverWhole) {
  const auto path = tempDir() / "long.mp4";
  std::ofstream(path).close();
  // 64 MiB set by resize. The body is longer than the file because of the part header and
  // boundaries, while buffering must stay within kAheadBytes throughout.
  std::filesystem::resize_file(path, 64u * 1024 * 1024);
  auto stream = open(path);
  ASSERT_TRUE(stream);

  const Drained drained = drain(*stream);

  EXPECT_EQ(drained.end, kit::FormStream::Status::ended);
  EXPECT_EQ(drained.body.size(), stream->size());
  EXPECT_GT(drained.body.size(), 64u * 1024 * 1024);
  EXPECT_LE(drained.mostBuffered, kit::FormStream::kAheadBytes);
}

TEST_F(FormStreamTest, AFileThatShrinksOrGrowsWhileItIsSentFailsTheStream) {
  for (const bool grows : {false, true}) {
    SCOPED_TRACE(grows ? "grows" : "shrinks");
    // The file is four read-ahead windows long. After the first take it is cut to two or has
    // "more" appended, and in either case the stream must fail with fileUnreadable.
    const auto path = writeFile("clip.mp4", someBytes(4 * kit::FormStream::kAheadBytes, 8));
    auto stream = open(path);
    ASSERT_TRUE(stream);

    const Drained drained = drain(*stream, [&] {
      if (grows)
        std::ofstream(path, std::ios::binary | std::ios::app) << "more";
      else
        std::filesystem::resize_file(path, 2 * kit::FormStream::kAheadBytes);
    });

    EXPECT_EQ(drained.end, kit::FormStream::Status::failed);
    ASSERT_TRUE(stream->failure());
    EXPECT_EQ(stream->failure()->kind, Kind::fileUnreadable);
  }
}

TEST_F(UploadTest, NamesFileNamesAndTypesCannotEndTheirPartHeader) {
  server().reply("/apis/createUserPost", {{"status", "success"}});
  kit::HttpClient client(config());

  const Outcome outcome = upload(
      client,
      [&](kit::MultipartForm& form) {
        // Quotes and CR/LF in a name or file name arrive percent-encoded as %22 and %0D%0A. CR/LF
        // in a content type is dropped, so injected text stays inside the header value and adds no
        // header.
        form.append(Bytes{'x'}, "photo\"s", "a\r\nContent-Type: text/html\r\n\r\n\".jpg",
                    "image/jpeg\r\nX-Injected: 1");
        form.append("42", "user_id\r\n");
      },
      kAppThreshold, "/apis/createUserPost");

  ASSERT_TRUE(outcome.reply && outcome.reply->isSuccess());
  const auto parts = onlyRequestParts();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].name, "photo%22s");
  EXPECT_EQ(parts[0].fileName, "a%0D%0AContent-Type: text/html%0D%0A%0D%0A%22.jpg");
  EXPECT_EQ(parts[0].contentType, "image/jpegX-Injected: 1");
  EXPECT_EQ(parts[0].bytes, "x");
  EXPECT_EQ(parts[1].name, "user_id%0D%0A");
  EXPECT_EQ(parts[1].bytes, "42");
}

}  // namespace
