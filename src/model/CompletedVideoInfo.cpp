/*
 * Reads a finished stream's recording reply into a value. The download address is the only
 * required field: without it the parse logs a warning and gives none. Text fields are read with
 * textField, and the times, size and duration go through JsonNumber.
 */
#include "src/model/CompletedVideoInfo.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

std::optional<CompletedVideoInfo> CompletedVideoInfo::parseWith(const nlohmann::json& rawData) {
  auto downloadUrl = textField(rawData, "download_url");
  if (!downloadUrl) {
    kelbrin::Log::log("unable to parse download url", kelbrin::Log::Level::warning,
                      "parseWith(rawData:)");
    return std::nullopt;
  }
  auto number = [&](std::string_view key) { return JsonNumber::value(fieldValue(rawData, key)); };
  CompletedVideoInfo info;
  info.id = textField(rawData, "id");
  info.userId = textField(rawData, "user_id");
  // videoId starts as empty text and is replaced only when "video_id" is text, unlike the other
  // fields, which become none.
  if (auto value = textField(rawData, "video_id"))
    info.videoId = std::move(value);
  info.state = textField(rawData, "state");
  info.transcoderId = textField(rawData, "transcoder_id");
  info.transcoderName = textField(rawData, "transcoder_name");
  info.startsAt = number("starts_at");
  info.createdAt = number("created_at");
  info.updatedAt = number("updated_at");
  info.fileName = textField(rawData, "file_name");
  info.fileSize = number("file_size");
  info.duration = number("duration");
  info.downloadUrl = std::move(*downloadUrl);
  return info;
}

}  // namespace tavlin
