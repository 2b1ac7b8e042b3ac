/*
 * Drives LiveStreamService's static state against a loopback server and a fake clock.
 * refreshLiveStreams is gated by isFetchingLiveStreams and lastLiveStreamFetch, and it rebuilds
 * cachedLiveStreams behind a fixed Go Live row. getAllLiveStreamWith lists one user's streams.
 * getCompletedVideo keeps found recordings in cachedCompletedVideos, which trimCompletedVideoCache
 * caps. Tests move the clock 30.5 seconds to pass the refresh gap, or 50 seconds to make a hanging
 * request time out.
 */
#include "src/api/LiveStreamService.hpp"

#include <vector>

#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::CompletedVideoInfo;
using tavlin::LiveStream;
using tavlin::LiveStreamService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using ListRecorder = support::CompletionRecorder<LiveStreamService::LiveStreamsCompletion>;
using VideoRecorder = support::CompletionRecorder<LiveStreamService::CompletedVideoCompletion>;

// Login values carried in every scripted stream. The list test checks that they reach the parsed
// stream but never the console or the log.
constexpr char kServerLogin[] = "streamer-login-42";
constexpr char kServerPassword[] = "pa55-w0rd-xyz";

// A complete stream object. The id also shapes the title and stream name, so streams built from
// different ids differ.
json stream(const std::string& id) {
  return {{"id", id},
          {"user_id", "u-9"},
          {"username", "maren"},
          {"title", "Try-on " + id},
          {"status", "started"},
          {"source_connection_information",
           {{"primary_server", "rtmp://live.example/app"},
            {"host_port", 1935},
            {"stream_name", "s-" + id},
            {"username", kServerLogin},
            {"password", kServerPassword}}}};
}

std::vector<std::string> ids(const std::vector<LiveStream>& streams) {
  std::vector<std::string> result;
  for (const auto& s : streams)
    result.push_back(s.id);
  return result;
}

class LiveStreamServiceTest : public support::ApiTestEnvironment {
 protected:
  // Every test starts with a one-stream list scripted, so a refresh that scripts nothing still
  // gets an answer with l1.
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    server().reply("/live_streams", json{{"data", {stream("l1")}}});
  }

  // Starts a refresh when the service lets it and waits for it to end; whether one was sent.
  bool refresh() {
    // Counting requests first lets the wait below target exactly the request this refresh sends.
    const auto before = server().requestCount();
    LiveStreamService::refreshLiveStreams();
    // The flag is already set when refreshLiveStreams returns if it started a fetch. It stays
    // false when the gap, a fetch already running or a signed-out session stopped it, and then no
    // request went out.
    if (!LiveStreamService::isFetchingLiveStreams)
      return false;
    EXPECT_TRUE(server().waitForRequests(before + 1));
    waitFor([] { return !LiveStreamService::isFetchingLiveStreams; });
    return true;
  }
};

// The gap must be strictly more than 30 seconds. A refresh 30 seconds after a start is refused,
// and one at 30.5 goes. lastLiveStreamFetch records the start time, here start and then start +
// 30.5. The request body carries only user_id.
TEST_F(LiveStreamServiceTest, RefreshesNeedMoreThanThirtySecondsBetweenStarts) {
  signIn("u-42");
  const double start = kit::Date::now();

  ASSERT_TRUE(refresh());
  EXPECT_EQ(onlyRequest().path, "/live_streams");
  EXPECT_EQ(onlyRequest().json(), (json{{"user_id", "u-42"}}));
  EXPECT_EQ(ids(LiveStreamService::cachedLiveStreams),
            (std::vector<std::string>{LiveStreamService::kGoLiveID, "l1"}));
  EXPECT_EQ(LiveStreamService::lastLiveStreamFetch, start);

  clock().advance(30);
  EXPECT_FALSE(refresh()) << "30 seconds after the last start";
  clock().advance(0.5);
  EXPECT_TRUE(refresh()) << "30.5 seconds after the last start";
  EXPECT_EQ(server().requestCount(), 2u);
  EXPECT_EQ(LiveStreamService::lastLiveStreamFetch, start + 30.5);
}

TEST_F(LiveStreamServiceTest, RefreshWaitsForTheOneInFlight) {
  signIn();
  // HeldReply keeps the answer back until release(), so the first refresh is still running when
  // the second is tried 40 seconds later.
  HeldReply held(json{{"data", {stream("l1"), stream("l2")}}});
  server().reply("/live_streams", held.handler());

  LiveStreamService::refreshLiveStreams();
  ASSERT_TRUE(server().waitForRequests(1));
  const double started = LiveStreamService::lastLiveStreamFetch;
  clock().advance(40);
  LiveStreamService::refreshLiveStreams();
  // The time gap has passed, but a fetch is running, so the start time is not replaced and no
  // second request is sent.
  EXPECT_EQ(LiveStreamService::lastLiveStreamFetch, started) << "40 seconds on, still running";
  held.release();
  waitFor([] { return !LiveStreamService::isFetchingLiveStreams; });
  EXPECT_EQ(ids(LiveStreamService::cachedLiveStreams),
            (std::vector<std::string>{LiveStreamService::kGoLiveID, "l1", "l2"}));

  server().reply("/live_streams", json{{"data", json::array()}});
  // The clock has not moved since the 40-second mark, which is still past the gap, so only the
  // running fetch was blocking. The request count of 2 shows that the call at 40 seconds sent
  // nothing.
  EXPECT_TRUE(refresh()) << "once it ended, the next one starts";
  EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(LiveStreamServiceTest, SignedOutRefreshDoesNothingAndATimeOutLeavesTheGoLiveRow) {
  // Signed out, nothing is sent and lastLiveStreamFetch stays 0.
  EXPECT_FALSE(refresh());
  EXPECT_EQ(LiveStreamService::lastLiveStreamFetch, 0);

  signIn();
  server().reply("/live_streams", Reply::hang());
  LiveStreamService::refreshLiveStreams();
  ASSERT_TRUE(server().waitForRequests(1));
  // The hanging request times out within 50 seconds. That clears the fetch flag and leaves only
  // the Go Live row in the cache.
  clock().advance(50);

  EXPECT_FALSE(LiveStreamService::isFetchingLiveStreams);
  EXPECT_EQ(ids(LiveStreamService::cachedLiveStreams),
            std::vector<std::string>{LiveStreamService::kGoLiveID});
}

// With no refresh run, the cache already holds just this row. Its user and stream ids repeat its
// own id, it has no start time or playback URL, and its connection information is empty.
TEST_F(LiveStreamServiceTest, GoLiveRowStandsFirstFromTheStart) {
  ASSERT_EQ(LiveStreamService::cachedLiveStreams.size(), 1u);
  const auto& row = LiveStreamService::cachedLiveStreams[0];
  EXPECT_EQ(row.id, "kelbrinzo-go-live-dummy-id");
  EXPECT_EQ(row.userStreamId, row.id);
  EXPECT_EQ(row.userId, row.id);
  EXPECT_EQ(row.username, "Go Live");
  EXPECT_EQ(row.title, "Go Live");
  EXPECT_EQ(row.status, LiveStream::Status::unknown);
  EXPECT_FALSE(row.startedTimestamp);
  EXPECT_FALSE(row.playbackUrl);
  EXPECT_EQ(row.sourceConnectionInfo.hostPort, 0);
  EXPECT_TRUE(row.sourceConnectionInfo.password.empty());
}

// The entry holding only an id is dropped, and the others keep their reply order. stdout is
// captured so the console print can be searched. The print names the server URL but neither the
// login nor the password, and no log entry contains them either.
TEST_F(LiveStreamServiceTest, ListDropsUnreadableStreamsAndNeverShowsTheServerLogin) {
  server().reply("/live_streams", json{{"data", {stream("l1"), {{"id", "l2"}}, stream("l3")}}});
  ListRecorder recorder;

  testing::internal::CaptureStdout();
  LiveStreamService::getAllLiveStreamWith("u-7", recorder.callback());
  waitFor([&] { return recorder.count() == 1; });
  const std::string console = testing::internal::GetCapturedStdout();

  const auto& streams = std::get<0>(recorder.only());
  EXPECT_EQ(ids(streams), (std::vector<std::string>{"l1", "l3"}));
  EXPECT_EQ(streams[0].sourceConnectionInfo.username, kServerLogin) << "the app still has it";
  EXPECT_NE(console.find("all live stream"), std::string::npos);
  EXPECT_NE(console.find("rtmp://live.example/app"), std::string::npos);
  EXPECT_EQ(console.find(kServerLogin), std::string::npos);
  EXPECT_EQ(console.find(kServerPassword), std::string::npos);
  for (const auto& entry : logEntries()) {
    EXPECT_EQ(entry.message.find(kServerLogin), std::string::npos) << entry.message;
    EXPECT_EQ(entry.message.find(kServerPassword), std::string::npos) << entry.message;
  }
}

TEST_F(LiveStreamServiceTest, ListFailuresGiveNoStreams) {
  struct Case {
    const char* name;
    Reply reply;
  };
  // A dropped connection, a top-level array, a data list with a text entry and data given as one
  // object each give an empty list.
  const std::vector<Case> cases{
      {"lost connection", Reply::drop()},
      {"not an object", Reply::json(json::array({stream("l1")}))},
      {"data with a text entry", Reply::json({{"data", {stream("l1"), "x"}}})},
      {"data an object", Reply::json({{"data", stream("l1")}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/live_streams", c.reply);
    ListRecorder recorder;
    LiveStreamService::getAllLiveStreamWith("u-7", recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    EXPECT_TRUE(std::get<0>(recorder.only()).empty());
  }
  // Only the dropped connection logs at error level under the list's label. The malformed replies
  // give their empty lists without an error entry.
  int errors = 0;
  for (const auto& entry : logEntries())
    errors += entry.label == "getAllLiveStreamWith(userId:completion:)" &&
              entry.level == kelbrin::Log::Level::error;
  EXPECT_EQ(errors, 1) << "the lost connection";
}

TEST_F(LiveStreamServiceTest, RecordingIsKeptOnceFoundAndAskedAgainWhileMissing) {
  // A recording still processing has no download_url, so it yields nothing and is not kept. The
  // next call asks the server again.
  server().reply("/get_recording", json{{"data", {{"state", "processing"}}}});
  VideoRecorder missing, found, kept;

  LiveStreamService::getCompletedVideo("u-9", "l1", missing.callback());
  waitFor([&] { return missing.count() == 1; });
  server().reply("/get_recording",
                 json{{"data", {{"download_url", "https://cdn.example/l1.mp4"}, {"id", "v1"}}}});
  LiveStreamService::getCompletedVideo("u-9", "l1", found.callback());
  waitFor([&] { return found.count() == 1; });
  // Once found, the recording is kept by stream id. This third call is answered from
  // cachedCompletedVideos before it returns, without a request, which is why the server saw only
  // 2.
  LiveStreamService::getCompletedVideo("u-9", "l1", kept.callback());

  const auto requests = server().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/get_recording");
  EXPECT_EQ(requests[0].json(), (json{{"id", "l1"}, {"user_id", "u-9"}}));
  EXPECT_FALSE(std::get<0>(missing.only()));
  ASSERT_TRUE(std::get<0>(found.only()));
  EXPECT_EQ(std::get<0>(found.only())->downloadUrl, "https://cdn.example/l1.mp4");
  ASSERT_EQ(kept.count(), 1u) << "answered before the call returns";
  EXPECT_EQ(std::get<0>(kept.only())->downloadUrl, "https://cdn.example/l1.mp4");
  EXPECT_EQ(LiveStreamService::cachedCompletedVideos.count("l1"), 1u);
}

TEST_F(LiveStreamServiceTest, RecordingFailuresAndTimeOutGiveNone) {
  // A dropped connection, a non-object reply and a numeric download_url each give no recording.
  for (auto reply : {Reply::drop(), Reply::json(json::array()),
                     Reply::json({{"data", {{"download_url", 5}}}})}) {
    server().reply("/get_recording", reply);
    VideoRecorder recorder;
    LiveStreamService::getCompletedVideo("u-9", "l1", recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    EXPECT_FALSE(std::get<0>(recorder.only()));
  }
  server().reply("/get_recording", Reply::hang());
  VideoRecorder timedOut;
  const auto before = server().requestCount();
  LiveStreamService::getCompletedVideo("u-9", "l1", timedOut.callback());
  ASSERT_TRUE(server().waitForRequests(before + 1));
  // 50 seconds is past the time-out. The hanging request reports no recording, and nothing is
  // kept.
  clock().advance(50);
  EXPECT_FALSE(std::get<0>(timedOut.only()));
  EXPECT_TRUE(LiveStreamService::cachedCompletedVideos.empty());
}

TEST_F(LiveStreamServiceTest, TrimKeepsTwentyRecordings) {
  // 25 kept recordings are cut to 20. 12 are under the cap and stay as they are. Which 20 remain
  // is not checked.
  for (const auto& [held, kept] : std::vector<std::pair<int, std::size_t>>{{25, 20}, {12, 12}}) {
    LiveStreamService::cachedCompletedVideos.clear();
    for (int i = 0; i < held; ++i) {
      CompletedVideoInfo video;
      video.downloadUrl = "https://cdn.example/" + std::to_string(i) + ".mp4";
      LiveStreamService::cachedCompletedVideos["l" + std::to_string(i)] = video;
    }
    LiveStreamService::trimCompletedVideoCache();
    EXPECT_EQ(LiveStreamService::cachedCompletedVideos.size(), kept) << held << " held";
  }
}

}  // namespace
