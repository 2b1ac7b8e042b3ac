/*
 * Reads a live stream's connection settings from a reply object. The three required texts go
 * through requiredText, which logs an error under one shared label when its key yields nothing.
 * The port is then read. Only after all four succeed is the value filled, with the authentication
 * flag and stream name added as optional extras that never make the read fail.
 */
#include "src/model/SourceConnectionInfo.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

constexpr const char* kLabel = "parseWith(rawData:)";

std::optional<std::string> requiredText(const nlohmann::json& object,
                                        std::string_view key,
                                        std::string_view warning) {
  auto value = textField(object, key);
  if (!value)
    kelbrin::Log::log(warning, kelbrin::Log::Level::error, kLabel);
  return value;
}

}  // namespace

std::optional<SourceConnectionInfo> SourceConnectionInfo::parseWith(const nlohmann::json& rawData) {
  // Checks stop at the first failure, so a reply lacking both the server and the password logs
  // only the server error.
  auto primaryServer = requiredText(rawData, "primary_server", "failed to parse primary server.");
  if (!primaryServer)
    return std::nullopt;
  auto username = requiredText(rawData, "username", "failed to parse username.");
  if (!username)
    return std::nullopt;
  auto password = requiredText(rawData, "password", "failed to parse password.");
  if (!password)
    return std::nullopt;
  auto hostPort = countField(rawData, "host_port");
  if (!hostPort)
    return std::nullopt;

  SourceConnectionInfo info;
  info.primaryServer = std::move(*primaryServer);
  info.hostPort = *hostPort;
  info.username = std::move(*username);
  info.password = std::move(*password);
  // A JSON true or false; the numbers 0 and 1 stand for them, anything else is missing.
  if (const auto* flag = fieldValue(rawData, "disable_authentication")) {
    auto number = integralValue(*flag);
    // Any other integer, such as 2, leaves disableAuthentication at its default false.
    if (number && (*number == 0 || *number == 1))
      info.disableAuthentication = *number == 1;
  }
  info.streamName = textField(rawData, "stream_name");
  return info;
}

}  // namespace tavlin
