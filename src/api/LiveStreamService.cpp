/*
 * Keeps the live-stream strip's list and the recordings of finished streams in static state, and
 * fills both from the service. refreshLiveStreams is the gated entry: it marks a fetch as running
 * and calls getAllLiveStreamWith, whose completion rebuilds cachedLiveStreams behind the go-live
 * row, clears the flag and tells didRefreshLiveStreams. getCompletedVideo answers from
 * cachedCompletedVideos or asks the service and stores the answer, and trimCompletedVideoCache
 * bounds that map. Replies reach the console only through printReply, which masks stream
 * credentials first; the reset and session-end hooks put the shared state back.
 */
#include "src/api/LiveStreamService.hpp"

#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/net/LogRedaction.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

std::vector<LiveStream> LiveStreamService::cachedLiveStreams{LiveStreamService::goLiveRow()};
bool LiveStreamService::isFetchingLiveStreams = false;
double LiveStreamService::lastLiveStreamFetch = 0;
std::map<std::string, CompletedVideoInfo> LiveStreamService::cachedCompletedVideos;
std::function<void(const std::vector<LiveStream>&)> LiveStreamService::didRefreshLiveStreams;

namespace {

using Parameters = ApiRequest::Parameters;

// The reset puts every static back to its start value, and the list goes back to the go-live row
// alone, as its initialiser has it, rather than to an empty list.
const bool liveStreamServiceResetRegistered = kit::registerReset([] {
  LiveStreamService::cachedLiveStreams = {LiveStreamService::goLiveRow()};
  LiveStreamService::isFetchingLiveStreams = false;
  LiveStreamService::lastLiveStreamFetch = 0;
  LiveStreamService::cachedCompletedVideos.clear();
});

// A fetch in flight when the session ends never answers: the next user's refresh must not wait
// for it.
const bool registeredSessionEnd = registerSessionEnd([] {
  LiveStreamService::isFetchingLiveStreams = false;
  LiveStreamService::lastLiveStreamFetch = 0;
});

// A reply as the console may show it: the stream servers' credentials masked wherever they
// stand, besides every password and token.
nlohmann::json withoutCredentials(const nlohmann::json& value) {
  // Builds a new value instead of editing the old one, and recurses through arrays and objects so
  // that a credentials object nested at any depth is found.
  if (value.is_array()) {
    auto copy = nlohmann::json::array();
    for (const auto& element : value)
      copy.push_back(withoutCredentials(element));
    return copy;
  }
  if (!value.is_object())
    return value;
  auto copy = nlohmann::json::object();
  for (const auto& [key, element] : value.items()) {
    // Example: {"source_connection_information":{"username":"u","password":"p","host":"h"}} comes
    // back with username and password replaced by the redaction marker and host unchanged; a
    // non-object under that key is only recursed into.
    if (key == "source_connection_information" && element.is_object()) {
      auto connection = withoutCredentials(element);
      for (const char* secret : {"username", "password"}) {
        if (connection.contains(secret))
          connection[secret] = kit::kRedactedForLog;
      }
      copy[key] = std::move(connection);
    } else {
      copy[key] = withoutCredentials(element);
    }
  }
  return copy;
}

// Callers reach it only after reply.envelope() was checked, so the reply's value is there to
// dereference. The dump is compact, and it replaces invalid UTF-8 instead of throwing.
void printReply(std::string_view title, const ApiReply& reply) {
  Console::writeLine(title);
  Console::writeLine(kit::redactedForLog(withoutCredentials(*reply.value()))
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

LiveStream LiveStreamService::goLiveRow() {
  LiveStream row;
  row.id = row.userStreamId = row.userId = kGoLiveID;
  row.username = row.title = "Go Live";
  row.status = LiveStream::Status::unknown;
  return row;
}

void LiveStreamService::getAllLiveStreamWith(const std::string& userId,
                                             LiveStreamsCompletion completion) {
  static constexpr char label[] = "getAllLiveStreamWith(userId:completion:)";
  // Once lets the reply handler and the time-out handler both hold the completion, which runs only
  // for whichever of them settles first.
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/live_streams"),
       .parameters = ApiRequest::fields({{"user_id", userId}}),
       .label = label},
      [done](const ApiReply& reply) {
        if (const auto* error = reply.transportError()) {
          kelbrin::Log::log(error->description, kelbrin::Log::Level::error, label);
          done({});
          return;
        }
        const auto* envelope = reply.envelope();
        if (!envelope) {
          done({});
          return;
        }
        printReply("all live stream", reply);
        std::vector<LiveStream> streams;
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& element : *data) {
            if (auto stream = LiveStream::parseWith(element))
              streams.push_back(std::move(*stream));
          }
        }
        done(std::move(streams));
      },
      [done] { done({}); });
}

void LiveStreamService::getCompletedVideo(const std::string& ownerId,
                                          const std::string& liveId,
                                          CompletedVideoCompletion completion) {
  // A hit settles the completion synchronously, before the call returns.
  if (auto held = cachedCompletedVideos.find(liveId); held != cachedCompletedVideos.end()) {
    once(std::move(completion))(held->second);
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/get_recording"),
       .parameters = ApiRequest::fields({{"id", liveId}, {"user_id", ownerId}}),
       .label = "getCompletedVideo(withOwnerId:liveId:completion:)"},
      [done, liveId](const ApiReply& reply) {
        if (!reply.envelope()) {
          done(std::nullopt);
          return;
        }
        printReply("completed video info:", reply);
        const auto* data = reply.object("data");
        auto video = data ? CompletedVideoInfo::parseWith(*data) : std::nullopt;
        // Only a parsed recording is stored, so after a failed or empty reply the next call asks
        // the service again.
        if (video)
          cachedCompletedVideos[liveId] = *video;
        done(std::move(video));
      },
      [done] { done(std::nullopt); });
}

void LiveStreamService::refreshLiveStreams() {
  (void)registeredSessionEnd;
  if (!currentUser || isFetchingLiveStreams)
    return;
  const double now = kit::Date::now();
  // std::abs treats a clock set backwards like a recent fetch. Example: after a fetch started at
  // 1000, a call at 1030 is skipped (30 ≤ 30) and a call at 1031 goes ahead.
  if (std::abs(now - lastLiveStreamFetch) <= kRefreshInterval)
    return;
  Console::writeLine("<live stream> start featching live stream");
  isFetchingLiveStreams = true;
  // getAllLiveStreamWith gives an empty list on every failure, so a failed refresh still replaces
  // the list with the go-live row alone.
  getAllLiveStreamWith(currentUser->id, [](std::vector<LiveStream> streams) {
    std::vector<LiveStream> list{goLiveRow()};
    list.insert(list.end(), std::make_move_iterator(streams.begin()),
                std::make_move_iterator(streams.end()));
    cachedLiveStreams = std::move(list);
    isFetchingLiveStreams = false;
    if (didRefreshLiveStreams)
      didRefreshLiveStreams(cachedLiveStreams);
  });
  lastLiveStreamFetch = now;
}

void LiveStreamService::trimCompletedVideoCache() {
  // The map is ordered by identifier, so a trim keeps the 20 smallest identifiers, not the most
  // recent ones; with 25 held, the 5 largest go.
  if (cachedCompletedVideos.size() <= kTrimmedVideoCount)
    return;
  auto keepEnd = cachedCompletedVideos.begin();
  std::advance(keepEnd, kTrimmedVideoCount);
  cachedCompletedVideos.erase(keepEnd, cachedCompletedVideos.end());
}

}  // namespace tavlin
