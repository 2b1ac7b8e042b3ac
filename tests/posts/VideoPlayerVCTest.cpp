/*
 * Exercises the video player screen against a loopback server, which serves a clip written to a
 * temporary file. The open helper presents the player full screen, with or without live stream
 * details. One test checks the labels, playback with sound, pausing and resuming on taps of the
 * preview, and that the player is freed when closed. The other checks that addresses that are not
 * URLs leave the player idle, the labels empty and the server unasked.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ui/VideoPlayerView.hpp"
#include "src/posts/VideoPlayerVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/platform/ui/VideoClip.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::LiveStream;
using tavlin::VideoPlayerVC;

class VideoPlayerVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // A two-second clip served at /recording.mkv; its address.
  std::string serveRecording() {
    // The clip is written to disk first because the server replies with raw bytes, so the file is
    // read back whole into a string.
    const auto path = tempDir() / "recording.mkv";
    // An empty string from write means success; any other text is the failure message, which
    // EXPECT_EQ then prints.
    const std::string failure = support::VideoClip{.frames = 50}.write(path);
    EXPECT_EQ(failure, "");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    server().reply("/recording.mkv",
                   support::LoopbackServer::Reply::raw(bytes, 200, "video/x-matroska"));
    return server().url("/recording.mkv");
  }
  std::shared_ptr<VideoPlayerVC> open(const std::string& address,
                                      std::optional<LiveStream> stream = std::nullopt) {
    auto player = std::make_shared<VideoPlayerVC>(address);
    player->liveStream = std::move(stream);
    player->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    return present(player);
  }
  void tapPreview() {
    screen().tap(By::identifier(VideoPlayerVC::kPreviewIdentifier));
    settle();
  }
};

TEST_F(VideoPlayerVCTest, TheRecordingPlaysWithSoundPausesOnATapAndStopsWhenClosed) {
  // Only weak references leave the block, so once it ends the player is held solely by its
  // presentation, and released(weak) can later show it was freed.
  std::weak_ptr<VideoPlayerVC> weak;
  std::weak_ptr<kit::VideoPlayerView> preview;
  {
    LiveStream stream;
    stream.id = "s-1";
    stream.title = "Sunday thrift haul";
    stream.username = "mira.k";
    // Started 7200 seconds ago, which the timestamp label is expected to show as 2h.
    stream.startedTimestamp = kit::Date::now() - 7200;
    auto player = open(serveRecording(), stream);
    weak = player;
    preview = player->previewView();
    EXPECT_EQ(player->titleLabel()->text(), "Sunday thrift haul");
    EXPECT_EQ(player->usernameLabel()->text(), "mira.k");
    EXPECT_EQ(player->timestampLabel()->text(), "2h");
    EXPECT_FALSE(player->profileButton()->isHidden());
    EXPECT_EQ(player->preferredStatusBarStyle(), kit::StatusBarStyle::lightContent);
  }
  auto view = preview.lock();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isPlaying());
  EXPECT_FALSE(view->isMuted());
  // Each poll advances the test clock by 0.04 s until playback passes 0.2 s, which shows the clip
  // really plays.
  waitFor([&] {
    clock().advance(0.04);
    return view->currentTime() > 0.2;
  });

  tapPreview();
  EXPECT_EQ(view->status(), kit::VideoPlayerView::Status::paused);
  const double pausedAt = view->currentTime();
  clock().advance(0.5);
  EXPECT_EQ(view->currentTime(), pausedAt);
  tapPreview();
  EXPECT_TRUE(view->isPlaying());

  screen().tap(By::identifier(VideoPlayerVC::kCloseIdentifier));
  settle();
  // The test drops its own strong reference to the preview before checking that the player was
  // released.
  view.reset();
  EXPECT_TRUE(released(weak));
  EXPECT_EQ(logged("VideoPlayerVC", "destroy-instance-log"), 1);
  EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this());
}

TEST_F(VideoPlayerVCTest, AnAddressThatIsNoURLPlaysNothingAndNoStreamLeavesTheLabelsEmpty) {
  for (const char* address : {"not a url", "", "recording.mkv"}) {
    SCOPED_TRACE(address);
    auto player = open(address);
    EXPECT_EQ(player->previewView()->status(), kit::VideoPlayerView::Status::idle);
    EXPECT_TRUE(player->profileButton()->isHidden());
    EXPECT_EQ(player->titleLabel()->text(), "");
    EXPECT_EQ(player->timestampLabel()->text(), "");
    player->dismiss(false);
    settle();
  }
  // None of the three addresses may reach the server, so the request count stays at zero.
  EXPECT_EQ(server().requestCount(), 0u);
}

}  // namespace
