#pragma once
// The live streams the post feed keeps for its live-stream strip (headed by a go-live row), at
// most one refresh at a time and one per 30 seconds, and the recordings of finished streams,
// kept by stream. Called by the post feed; the main tab bar trims the recordings on a memory
// warning. The list carries each stream server's user name and password: never log or print it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/model/CompletedVideoInfo.hpp"
#include "src/model/LiveStream.hpp"

namespace tavlin {

class LiveStreamService {
 public:
  using LiveStreamsCompletion = std::function<void(std::vector<LiveStream> streams)>;
  using CompletedVideoCompletion = std::function<void(std::optional<CompletedVideoInfo> video)>;

  // The identifier by which screens recognise the go-live row.
  static constexpr char kGoLiveID[] = "kelbrinzo-go-live-dummy-id";
  // A refresh starts only when more than this has passed since the last one started.
  static constexpr double kRefreshInterval = 30;
  // How many recordings a trim keeps.
  static constexpr std::size_t kTrimmedVideoCount = 20;

  // The go-live row followed by the streams of the last completed refresh.
  static std::vector<LiveStream> cachedLiveStreams;
  // True from the start of a refresh until it completes.
  static bool isFetchingLiveStreams;
  // Seconds since 1970 when a refresh last started its request; 0 at start.
  static double lastLiveStreamFetch;
  // Recordings by live-stream identifier, in identifier order.
  static std::map<std::string, CompletedVideoInfo> cachedCompletedVideos;
  // Hears each completed refresh's list (the go-live row first): the feed of the tab takes it.
  // Set by the app layer; empty until then.
  static std::function<void(const std::vector<LiveStream>& streams)> didRefreshLiveStreams;

  // The placeholder that heads the list and stands for "go live yourself".
  static LiveStream goLiveRow();

  // The streams the service lists for `userId`, in reply order; empty on every failure.
  static void getAllLiveStreamWith(const std::string& userId, LiveStreamsCompletion completion);
  // The recording of the stream `liveId` of the user `ownerId`: from cachedCompletedVideos at
  // once when held there, else asked for and stored when the reply has one.
  static void getCompletedVideo(const std::string& ownerId,
                                const std::string& liveId,
                                CompletedVideoCompletion completion);
  // Renews cachedLiveStreams for the signed-in user unless nobody is signed in, a refresh is
  // running, or the last one started 30 seconds ago or less.
  static void refreshLiveStreams();
  // Keeps the first kTrimmedVideoCount recordings of cachedCompletedVideos.
  static void trimCompletedVideoCache();
};

}  // namespace tavlin
