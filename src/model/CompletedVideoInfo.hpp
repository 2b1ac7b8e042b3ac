#pragma once
// The recorded video of a finished live stream. A value: the live-stream service reads it from
// the recording reply with CompletedVideoInfo::parseWith, and the video player plays downloadUrl.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavlin {

struct CompletedVideoInfo {
  std::optional<std::string> id;
  std::optional<std::string> userId;
  std::optional<std::string> videoId = std::string();
  std::optional<std::string> state;
  std::optional<std::string> transcoderId;
  std::optional<std::string> transcoderName;
  std::optional<double> startsAt;
  std::optional<double> createdAt;
  std::optional<double> updatedAt;
  std::optional<std::string> fileName;
  std::optional<double> fileSize;
  std::optional<double> duration;
  std::string downloadUrl;  // the recorded video file

  // None (with a warning) when "download_url" is not text; every other field takes its default
  // when its value has another type.
  static std::optional<CompletedVideoInfo> parseWith(const nlohmann::json& rawData);
};

}  // namespace tavlin
