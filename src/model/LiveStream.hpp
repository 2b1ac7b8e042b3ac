#pragma once
// One user's live video stream as the service lists it, with its source's connection details and,
// once finished, its recording. A value: the live-stream service reads the list with
// LiveStream::parseWith and makes its placeholder row directly from values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/model/CompletedVideoInfo.hpp"
#include "src/model/SourceConnectionInfo.hpp"

namespace tavlin {

struct LiveStream {
  enum class Status { stopped, started, starting, unknown };

  std::string id;
  std::string userStreamId;
  std::string userId;
  std::string username;
  std::string title;
  std::optional<double> startedTimestamp;
  SourceConnectionInfo sourceConnectionInfo;
  std::int64_t commentCount = 0;
  std::optional<std::string> thumbUrl;
  std::optional<std::string> playbackUrl;  // the stream's HTTP live playback address
  std::optional<std::string> storedDownloadUrl;
  Status status = Status::unknown;
  std::optional<CompletedVideoInfo> completedVideoInfo;

  // None (with an error in the log) without usable connection details or a text "id".
  static std::optional<LiveStream> parseWith(const nlohmann::json& rawData);

  // The raw texts "stopped", "started", "starting" and "unknown", matched exactly.
  static std::optional<Status> statusFromRawValue(std::string_view rawValue);
  static std::string_view rawValue(Status status);
};

}  // namespace tavlin
