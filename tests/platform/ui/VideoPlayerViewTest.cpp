/*
 * Exercises VideoPlayerView and VideoDecoder on clips that VideoClip writes to the test's
 * temporary folder, with a virtual clock that moves only when a test advances it while the
 * decoder's worker runs in real time. The fixture counts end and failure notifications and keeps
 * the failure's error text. Its helpers read the shown palette index, let real time pass, and step
 * frame by frame to the end. TearDown releases the player and waits until no decoder worker runs.
 * RecordingAudioOutput takes a window's sound and only counts the samples it receives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/AudioOutput.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/ui/VideoClip.hpp"
#include "tests/support/GuardedFifo.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::VideoPlayerView;
using support::VideoClip;

// Advancing the clock by this much moves playback of the default clip by one frame.
constexpr double kFrame = 1.0 / 25;

// Records the sound a window would play.
class RecordingAudioOutput : public kit::AudioOutput {
 public:
  // The mutex guards the counters, because the player side writes them while the test reads them.
  struct Stream : kit::AudioOutput::Stream {
    void enqueue(std::span<const float> samples) override {
      std::lock_guard lock(mutex);
      received += samples.size();
    }
    void setPaused(bool) override {}
    void clear() override {
      std::lock_guard lock(mutex);
      ++clears;
    }
    double queuedSeconds() const override { return 0; }
    double receivedSeconds() const {
      std::lock_guard lock(mutex);
      // received counts single samples across all channels, so dividing by rate times channels
      // gives seconds.
      return static_cast<double>(received) / (kSampleRate * kChannels);
    }
    mutable std::mutex mutex;
    std::size_t received = 0;
    int clears = 0;
  };

  // Each call replaces the recorded stream, so the counters follow only the latest stream.
  std::shared_ptr<kit::AudioOutput::Stream> openStream() override {
    stream = std::make_shared<Stream>();
    return stream;
  }
  double receivedSeconds() const { return stream ? stream->receivedSeconds() : 0; }

  std::shared_ptr<Stream> stream;
};

class VideoPlayerViewTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    player = std::make_shared<VideoPlayerView>(kit::Rect{0, 0, 64, 64});
    // The tokens are kept as fields so the observers are held for the fixture's lifetime.
    ended = kit::NotificationCenter::defaultCenter().addObserver(
        VideoPlayerView::kDidPlayToEndNotification, nullptr, [this](auto&) { ++ends; });
    failed = kit::NotificationCenter::defaultCenter().addObserver(
        VideoPlayerView::kDidFailNotification, nullptr, [this](const kit::Notification& n) {
          ++failures;
          // Keeps the error text for comparison with player->error(), or an empty string when the
          // notification carries none.
          failure = n.userInfo.count(VideoPlayerView::kErrorKey)
                        ? std::any_cast<std::string>(n.userInfo.at(VideoPlayerView::kErrorKey))
                        : "";
        });
  }

  void TearDown() override {
    // The player goes first, so its decoder is released before the workers are awaited.
    player.reset();
    waitFor([] { return kit::VideoDecoder::runningWorkers() == 0; });
    TestEnvironment::TearDown();
  }

  // A failed write is a non-fatal failure, and the path is still returned.
  std::string write(const VideoClip& clip, const std::string& name = "clip.mkv") {
    const auto path = tempDir() / name;
    const std::string problem = clip.write(path);
    EXPECT_EQ(problem, "");
    return path.string();
  }

  // Gives -1 while the player has no frame.
  int shown() const { return VideoClip::indexOf(player->currentFrame().get()); }
  void waitForFrame(int index) {
    waitFor([&] { return shown() == index; });
  }
  // Lets the decoder's thread work for a while of real time; the virtual clock stands still.
  void settle(double seconds = 0.05) {
    // The predicate never holds, so the queue runs for the full duration.
    queue().runUntil([] { return false; }, seconds);
  }
  // Plays on frame by frame until the end is reported (the sound may last a little longer).
  void playToEnd(int from, int frames) {
    // Counting from the present value lets the helper run after earlier ends.
    const int endsBefore = ends;
    // from is the frame already shown. Colours repeat every 10 frames, so longer clips wait on i %
    // 10.
    for (int i = from + 1; i < frames; ++i) {
      clock().advance(kFrame);
      waitForFrame(i % VideoClip::kPaletteSize);
    }
    // 0.1 s is more than two frames past the last, which leaves room for sound that lasts a little
    // longer.
    clock().advance(0.1);
    waitFor([&] { return ends == endsBefore + 1; });
  }

  std::shared_ptr<VideoPlayerView> player;
  int ends = 0;
  int failures = 0;
  std::string failure;
  kit::ObserverToken ended;
  kit::ObserverToken failed;
};

TEST_F(VideoPlayerViewTest, PlaysTheFramesInOrderAsTheClockMovesAndReportsTheEnd) {
  const auto path = write(VideoClip{});
  player->play(path);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->address(), path);
  waitForFrame(0);
  // The decoded picture keeps the clip's 32-pixel width whatever the view's size.
  EXPECT_EQ(player->currentFrame()->pixelWidth(), 32);
  player->setFrame({0, 0, 120, 90});
  ASSERT_EQ(player->subviews().size(), 1u);
  EXPECT_EQ(player->subviews()[0]->frame(), (kit::Rect{0, 0, 120, 90}))
      << "the picture fills the view";

  for (int i = 1; i < 10; ++i) {
    // Letting real time pass first would catch a frame shown before its time.
    settle();
    EXPECT_EQ(shown(), i - 1) << "a frame stays until the clock reaches the next one";
    clock().advance(kFrame);
    waitForFrame(i);
    // Frame i starts at i * 0.04 s, with a tolerance of 1 ms.
    EXPECT_NEAR(player->currentTime(), i * kFrame, 1e-3);
  }
  settle();
  EXPECT_EQ(ends, 0) << "the last frame has its own time on screen";
  EXPECT_TRUE(player->isPlaying());

  // The tenth step reaches 0.4 s, the end of the ten frames.
  clock().advance(kFrame);
  waitFor([&] { return ends == 1; });
  EXPECT_EQ(player->status(), VideoPlayerView::Status::paused);
  EXPECT_EQ(shown(), 9) << "the last frame stays";
  // A further second with nothing left to play must not send the end again.
  clock().advance(1.0);
  settle();
  EXPECT_EQ(ends, 1) << "the end is reported once";
  EXPECT_EQ(failures, 0);
}

TEST_F(VideoPlayerViewTest, PauseHoldsTheFrameAndResumeGoesOnFromIt) {
  player->play(write(VideoClip{}));
  waitForFrame(0);
  clock().advance(kFrame);
  waitForFrame(1);

  player->pause();
  EXPECT_EQ(player->status(), VideoPlayerView::Status::paused);
  // Two seconds of clock while paused leave the time at frame 1, 0.04 s.
  clock().advance(2.0);
  settle();
  EXPECT_EQ(shown(), 1);
  EXPECT_NEAR(player->currentTime(), kFrame, 1e-3);
  // The middle of the 64 by 64 player. The 0.1 tolerance covers compression and scaling.
  const kit::Color painted = kit::Renderer(1).render(*player).pixel(32, 32);
  EXPECT_NEAR(painted.red, VideoClip::palette(1).red, 0.1);
  EXPECT_NEAR(painted.green, VideoClip::palette(1).green, 0.1);
  EXPECT_NEAR(painted.blue, VideoClip::palette(1).blue, 0.1);

  player->resume();
  EXPECT_TRUE(player->isPlaying());
  settle();
  EXPECT_EQ(shown(), 1) << "resuming does not skip the time spent paused";
  clock().advance(kFrame);
  waitForFrame(2);
  // Goes on through frames 3 to 9 and waits for the end.
  playToEnd(2, 10);
}

TEST_F(VideoPlayerViewTest, SeekToStartReplaysWhilePlayingAndAfterTheEnd) {
  player->play(write(VideoClip{}));
  waitForFrame(0);
  for (int i = 1; i <= 3; ++i) {
    clock().advance(kFrame);
    waitForFrame(i);
  }
  // A seek while playing keeps the player playing.
  player->seekToStart();
  waitForFrame(0);
  EXPECT_TRUE(player->isPlaying());
  clock().advance(kFrame);
  waitForFrame(1);
  playToEnd(1, 10);

  // At the end, as a looping caller does: back to the start shows the first frame, paused.
  player->resume();
  EXPECT_EQ(player->status(), VideoPlayerView::Status::paused) << "nothing left to play";
  player->seekToStart();
  waitForFrame(0);
  EXPECT_EQ(player->status(), VideoPlayerView::Status::paused);
  // While paused after the seek, advancing the clock must leave frame 0 on screen.
  clock().advance(kFrame);
  settle();
  EXPECT_EQ(shown(), 0);
  player->resume();
  clock().advance(kFrame);
  waitForFrame(1);
  for (int i = 2; i < 10; ++i) {
    clock().advance(kFrame);
    waitForFrame(i);
  }
  clock().advance(kFrame);
  // ends is cumulative, so the replay's end makes it 2.
  waitFor([&] { return ends == 2; });
}

TEST_F(VideoPlayerViewTest, SoundGoesToTheWindowsOutputInStepUnlessMuted) {
  VideoClip clip;
  clip.withSound = true;
  // 25 frames give one second of sound.
  clip.frames = 25;
  const auto path = write(clip);
  auto window = std::make_shared<kit::Window>();
  auto output = std::make_shared<RecordingAudioOutput>();
  window->setAudioOutput(output);
  window->addSubview(player);

  // The second argument starts the player muted, as the next check shows.
  player->play(path, true);
  EXPECT_TRUE(player->isMuted());
  waitForFrame(0);
  for (int i = 1; i < 10; ++i) {
    clock().advance(kFrame);
    waitForFrame(i);
  }
  EXPECT_EQ(output->receivedSeconds(), 0) << "a muted player plays nothing";

  player->setMuted(false);
  EXPECT_FALSE(player->isMuted());
  // The bound allows 0.04 s of sound per frame since unmuting, plus 0.2 s ahead, plus 0.03 s for
  // about one 1024-sample chunk at 44.1 kHz. At i = 10 that is 0.27 s.
  for (int i = 10; i < 20; ++i) {
    settle();  // the decoder gets ahead, as it does in real time
    clock().advance(kFrame);
    waitForFrame(i % VideoClip::kPaletteSize);
    // Never more than a fraction of a second ahead of the picture (a chunk is 1024 samples).
    EXPECT_LE(output->receivedSeconds(), (i - 9) * kFrame + 0.2 + 0.03);
  }
  // More than 0.2 s over the ten frames shows sound did flow while unmuted.
  EXPECT_GT(output->receivedSeconds(), 0.2);

  player->setMuted(true);
  const double before = output->receivedSeconds();
  EXPECT_GE(output->stream->clears, 1) << "muting drops what was queued";
  // Plays frames 20 to 24, which must add no sound after muting.
  playToEnd(19, 25);
  EXPECT_EQ(output->receivedSeconds(), before);
}

TEST_F(VideoPlayerViewTest, PlaysOverHttp) {
  const auto path = write(VideoClip{});
  std::ifstream in(path, std::ios::binary);
  // Reads the whole clip into memory so the server can send it.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  server().reply("/clip.mkv", support::LoopbackServer::Reply::raw(bytes, 200, "video/x-matroska"));

  player->play(server().url("/clip.mkv"));
  waitForFrame(0);
  playToEnd(0, 10);
}

// Bad addresses, damaged files, files that would have the player open further files (a playlist,
// a concat list) and a FIFO in a video's place: each fails at once without waiting on a FIFO, and
// neither the main queue nor the background queue (where released decoders are joined) is held
// up.
TEST_F(VideoPlayerViewTest, BadAddressesDamagedFilesListsAndFifosFailAndHoldNothingUp) {
  const auto good = write(VideoClip{});
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Writes content under name in the temporary folder and returns its path.
  const auto save = [&](const std::string& name, const std::string& content) {
    std::ofstream(tempDir() / name, std::ios::binary) << content;
    return (tempDir() / name).string();
  };
  // FIFOs at the name the lists refer to and at a video's name. hadToRelease below shows whether
  // anything blocked on them.
  support::GuardedFifo fifo(tempDir() / "segment.ts");
  support::GuardedFifo fifoVideo(tempDir() / "fifo.mkv");
  const std::string playlist =
      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nsegment.ts\n"
      "#EXT-X-ENDLIST\n";

  // Cases, in order: missing, garbage, empty, header only, no frames, empty address, FTP, concat
  // and subfile protocols, a playlist under two names, a concat list plainly named and behind a
  // file URL, and a FIFO.
  const std::string cases[] = {
      (tempDir() / "missing.mkv").string(),
      save("garbage.mkv", std::string(4096, 'x')),
      save("empty.mkv", ""),
      save("header-only.mkv", bytes.substr(0, 64)),
      write(VideoClip{.frames = 0}, "no-frames.mkv"),
      "",
      "ftp://127.0.0.1/clip.mkv",
      "concat:" + good + "|" + good,
      "subfile,,start,0,end,0,,:" + good,
      save("list.m3u8", playlist),
      save("list.mp4", playlist),
      save("list.ffconcat", "ffconcat version 1.0\nfile segment.ts\n"),
      "file://" + save("concat.mkv", "ffconcat version 1.0\nfile segment.ts\n"),
      (tempDir() / "fifo.mkv").string(),
  };
  for (const auto& address : cases) {
    SCOPED_TRACE(address);
    // Reset for each case, so the wait is for exactly one failure.
    failures = 0;
    player->play(address);
    waitFor([&] { return failures == 1; });
    EXPECT_EQ(player->status(), VideoPlayerView::Status::failed);
    EXPECT_FALSE(player->error().empty());
    EXPECT_EQ(failure, player->error());
    EXPECT_EQ(player->currentFrame(), nullptr);

    player->stop();  // the decoder goes, its worker joined on the background queue
    bool mainRan = false;
    // One task on each queue, both of which must run, shows neither queue is held up by the
    // released decoder.
    kit::MainQueue::main().async([&] { mainRan = true; });
    // Shared ownership keeps the flag alive for the background task even if that task runs late.
    auto backgroundRan = std::make_shared<std::atomic<bool>>(false);
    kit::BackgroundQueue::shared().async([backgroundRan] { *backgroundRan = true; });
    waitFor([&] { return mainRan && backgroundRan->load(); });
  }
  EXPECT_FALSE(fifo.hadToRelease()) << "a list's FIFO held up the decoder";
  EXPECT_FALSE(fifoVideo.hadToRelease()) << "the FIFO held up the decoder";

  failures = 0;
  // The second play replaces the failing one at once, and 615 checks that its failure is never
  // reported.
  player->play((tempDir() / "missing.mkv").string());  // a failed player can play another video
  player->play("file://" + good);
  waitForFrame(0);
  settle();
  EXPECT_EQ(failures, 0) << "news of the replaced video reaches nobody";
}

// Over the network too only the containers the app plays are opened: a playlist is no video,
// and the player never asks for the segments it names.
TEST_F(VideoPlayerViewTest, APlaylistOverHttpFailsWithoutFetchingItsSegments) {
  const auto path = write(VideoClip{});
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Serving the segment lets any request for it appear in the server's log.
  server().reply("/segment.ts", support::LoopbackServer::Reply::raw(bytes, 200, "video/mp2t"));
  server().reply("/list.m3u8", support::LoopbackServer::Reply::raw(
                                   "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\n" +
                                       server().url("/segment.ts") + "\n#EXT-X-ENDLIST\n",
                                   200, "application/vnd.apple.mpegurl"));

  player->play(server().url("/list.m3u8"));
  waitFor([&] { return failures == 1; });
  EXPECT_EQ(player->currentFrame(), nullptr);
  // Every request the server saw is checked, and any for the segment fails the test.
  for (const auto& request : server().requests())
    EXPECT_NE(request.path, "/segment.ts");
}

// Quitting with a player's decoder on a playlist that names a FIFO nobody writes to ends the
// process: the decoder fails at once, and nothing waits on the FIFO at exit.
TEST(VideoDecoderQuitTest, TheProcessEndsWithAPlaylistNamingAFifoOpen) {
  // Threadsafe style runs the child as a fresh process executing only this test, since other
  // threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Should anything wait on the FIFO for good, the alarm ends the process, and the test
        // fails.
        ::alarm(60);
        char name[] = "/tmp/quit-XXXXXX";
        const std::filesystem::path folder = ::mkdtemp(name);
        ::mkfifo((folder / "segment.ts").c_str(), 0600);
        std::ofstream(folder / "list.m3u8")
            << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nsegment.ts\n#EXT-X-ENDLIST\n";
        bool failed = false;
        {
          kit::VideoDecoder decoder((folder / "list.m3u8").string(), {}, [] {});
          failed = support::eventually(
              [&] { return decoder.state() == kit::VideoDecoder::State::failed; });
        }
        std::filesystem::remove_all(folder);
        std::exit(failed ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(VideoPlayerViewTest, ACutOffOrDamagedFilePlaysWhatItCanAndSettles) {
  VideoClip clip;
  clip.frames = 30;
  clip.withSound = true;
  const auto good = write(clip);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string damaged = bytes;
  // Leaves the first 300 bytes as they were and alters every 97th byte after.
  for (std::size_t i = 300; i < damaged.size(); i += 97)
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);

  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"cut at 30%", bytes.substr(0, bytes.size() * 3 / 10)},
      {"cut at 60%", bytes.substr(0, bytes.size() * 6 / 10)},
      {"cut at 90%", bytes.substr(0, bytes.size() * 9 / 10)},
      {"bytes changed throughout", damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = tempDir() / "damaged.mkv";
    std::ofstream(path, std::ios::binary) << c.content;
    ends = failures = 0;
    player->play(path.string());
    // At most 80 steps of 0.02 s real time and one frame of clock, more than the clip's 30 frames.
    // The loop stops once an end or a failure is reported.
    for (int step = 0; step < 80 && ends + failures == 0; ++step) {
      settle(0.02);
      clock().advance(kFrame);
    }
    // Exactly one of the two, never both and never neither.
    EXPECT_EQ(ends + failures, 1);
  }
}

TEST_F(VideoPlayerViewTest, AServerThatNeverAnswersNeitherHangsTheDecoderNorHoldsUpRelease) {
  server().reply("/silent.mkv", support::LoopbackServer::Reply::hang());
  kit::VideoDecoder::Options options;
  // Limit on each network read.
  options.networkTimeout = 0.3;
  kit::VideoDecoder decoder(server().url("/silent.mkv"), options, [] {});
  waitFor([&] { return decoder.state() == kit::VideoDecoder::State::failed; });
  EXPECT_FALSE(decoder.error().empty());
  // The worker exits after its failure.
  waitFor([] { return kit::VideoDecoder::runningWorkers() == 0; });

  // Opening has a time limit of its own, however long each read may wait.
  options.networkTimeout = 120;
  options.openTimeLimit = 0.3;
  kit::VideoDecoder limited(server().url("/silent.mkv"), options, [] {});
  waitFor([&] { return limited.state() == kit::VideoDecoder::State::failed; });

  // Plays the silent address through the view, then checks that releasing it is not held up.
  player->play(server().url("/silent.mkv"));
  settle(0.2);
  EXPECT_EQ(player->currentFrame(), nullptr);
  const auto released = std::chrono::steady_clock::now();
  player.reset();
  waitFor([] { return kit::VideoDecoder::runningWorkers() == 0; });
  // Release must finish within one second of real time.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count(),
            1.0);
}

TEST_F(VideoPlayerViewTest, StoppingOrReleasingEndsTheWorkerAndNothingReachesTheView) {
  VideoClip clip;
  clip.frames = 200;
  const auto path = write(clip);

  player->play(path);
  waitForFrame(0);
  // A single playing player runs exactly one worker.
  EXPECT_EQ(kit::VideoDecoder::runningWorkers(), 1);
  player->stop();
  // The status and frame are cleared at once, before the worker has finished.
  EXPECT_EQ(player->status(), VideoPlayerView::Status::idle);
  EXPECT_EQ(player->currentFrame(), nullptr);
  waitFor([] { return kit::VideoDecoder::runningWorkers() == 0; });
  // A clock advance after stopping must bring no frame or notification.
  clock().advance(1.0);
  settle();
  EXPECT_EQ(player->currentFrame(), nullptr);
  EXPECT_EQ(ends + failures, 0);

  player->play(path);
  waitForFrame(0);
  player.reset();
  waitFor([] { return kit::VideoDecoder::runningWorkers() == 0; });
  clock().advance(1.0);
  queue().runUntilIdle();
  // No task queued by the released player may be left behind.
  EXPECT_EQ(queue().pendingTaskCount(), 0u);
}

TEST_F(VideoPlayerViewTest, TheDecoderHoldsABoundedQueueAndDecodesEveryFrameInOrder) {
  VideoClip clip;
  clip.frames = 60;
  kit::VideoDecoder::Options options;
  // The queue holds at most four decoded frames.
  options.maxFrames = 4;
  kit::VideoDecoder decoder(write(clip), options, [] {});
  waitFor([&] { return decoder.queuedFrameCount() == 4; });
  settle(0.2);
  EXPECT_EQ(decoder.queuedFrameCount(), 4u) << "the worker waits while the queue is full";
  EXPECT_EQ(decoder.state(), kit::VideoDecoder::State::decoding);

  int next = 0;
  // Takes every queued frame until takeFrame returns none, checking each colour and time in order,
  // until the decoder has ended with nothing left.
  waitFor([&] {
    while (auto frame = decoder.takeFrame()) {
      EXPECT_EQ(VideoClip::indexOf(frame->image.get()), next % VideoClip::kPaletteSize);
      EXPECT_NEAR(frame->time, next * kFrame, 1e-3);
      ++next;
    }
    return decoder.state() == kit::VideoDecoder::State::ended && !decoder.nextFrameTime();
  });
  EXPECT_EQ(next, 60);
  // 60 frames at 0.04 s end at 2.4 s.
  EXPECT_NEAR(decoder.endTime(), 60 * kFrame, 1e-3);
}

// The queue's bound in bytes holds as its bound in frames does.
TEST_F(VideoPlayerViewTest, TheDecodersQueueHoldsNoMoreBytesThanAllowed) {
  VideoClip clip;
  clip.frames = 60;
  kit::VideoDecoder::Options options;
  options.maxFrames = 100;
  // Three 32 by 32 frames at 4 bytes a pixel is 12288 bytes, so this byte bound, not the 100-frame
  // bound, limits the queue to three.
  options.maxFrameBytes = 3 * static_cast<std::size_t>(clip.width) * clip.height * 4;
  kit::VideoDecoder decoder(write(clip), options, [] {});
  waitFor([&] { return decoder.queuedFrameCount() == 3; });
  settle(0.2);
  EXPECT_EQ(decoder.queuedFrameCount(), 3u) << "the worker waits while the queue is full";
  ASSERT_TRUE(decoder.takeFrame());
  // Taking one frame frees room, and the worker refills to three.
  waitFor([&] { return decoder.queuedFrameCount() == 3; });
}

// Sound decoded ahead of the pictures holds the worker back too, once a picture waits.
TEST_F(VideoPlayerViewTest, TheDecoderWaitsOnceEnoughSoundIsQueued) {
  VideoClip clip;
  clip.frames = 60;
  clip.withSound = true;
  kit::VideoDecoder::Options options;
  options.maxFrames = 100;
  // Only 0.05 s of sound may wait before the worker holds back.
  options.maxAudioSeconds = 0.05;
  kit::VideoDecoder decoder(write(clip), options, [] {});
  waitFor([&] { return decoder.queuedFrameCount() >= 1; });
  settle(0.2);
  EXPECT_EQ(decoder.state(), kit::VideoDecoder::State::decoding);
  // Fewer than 10 queued frames out of 60 shows the worker stopped on the sound bound.
  EXPECT_LT(decoder.queuedFrameCount(), 10u) << "the worker waits while the sound is ahead";
}

}  // namespace
