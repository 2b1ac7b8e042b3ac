/*
 * Reads one live stream record from JSON and converts Status to and from its raw text. parseWith
 * refuses the record only when the connection object is missing or unreadable, or "id" is not
 * text, and logs each case under "parseWith(rawData:)". Every other field is optional: a missing
 * text becomes an empty string or none. parseWith leaves storedDownloadUrl and completedVideoInfo
 * unset.
 */
#include "src/model/LiveStream.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

namespace {

void logError(std::string_view message) {
  kelbrin::Log::log(message, kelbrin::Log::Level::error, "parseWith(rawData:)");
}

}  // namespace

std::optional<LiveStream> LiveStream::parseWith(const nlohmann::json& rawData) {
  // The connection details are checked before the id, so a record lacking both logs only the
  // connection error.
  const nlohmann::json* source = fieldValue(rawData, "source_connection_information");
  if (!source || !source->is_object()) {
    logError("failed to get source connection info");
    return std::nullopt;
  }
  auto sourceInfo = SourceConnectionInfo::parseWith(*source);
  if (!sourceInfo) {
    logError("failed to parse source connection info");
    return std::nullopt;
  }
  auto id = textField(rawData, "id");
  if (!id) {
    logError("failed to parse id");
    return std::nullopt;
  }

  LiveStream stream;
  stream.id = std::move(*id);
  stream.sourceConnectionInfo = std::move(*sourceInfo);
  stream.title = textField(rawData, "title").value_or("");
  stream.userStreamId = textField(rawData, "user_stream_id").value_or("");
  stream.userId = textField(rawData, "user_id").value_or("");
  stream.username = textField(rawData, "username").value_or("");
  // "dob" counts only as a number or boolean; a text leaves the start time empty.
  stream.startedTimestamp = JsonNumber::value(fieldValue(rawData, "dob"));
  // A missing "total_comments" keeps 0, and so does a value integralValue cannot read.
  if (const auto* comments = fieldValue(rawData, "total_comments")) {
    stream.commentCount = integralValue(*comments).value_or(0);
  }
  stream.thumbUrl = textField(rawData, "thumb");
  stream.playbackUrl = textField(rawData, "player_hls_playback_url");
  // A status text outside the four known ones becomes unknown, and a record without "status" keeps
  // the default unknown.
  if (auto status = textField(rawData, "status")) {
    stream.status = statusFromRawValue(*status).value_or(Status::unknown);
  }
  return stream;
}

std::optional<LiveStream::Status> LiveStream::statusFromRawValue(std::string_view rawValue) {
  if (rawValue == "stopped")
    return Status::stopped;
  if (rawValue == "started")
    return Status::started;
  if (rawValue == "starting")
    return Status::starting;
  if (rawValue == "unknown")
    return Status::unknown;
  return std::nullopt;
}

std::string_view LiveStream::rawValue(Status status) {
  // Each enumerator has a case. unknown breaks out to the shared return, which also catches any
  // value outside the enum.
  switch (status) {
    case Status::stopped:
      return "stopped";
    case Status::started:
      return "started";
    case Status::starting:
      return "starting";
    case Status::unknown:
      break;
  }
  return "unknown";
}

}  // namespace tavlin
