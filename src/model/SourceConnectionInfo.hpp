#pragma once
// Where and how a live stream's source connects on the streaming server, as the service sends it
// (the credentials included). A value: the live-stream reader makes it from the stream's
// "source_connection_information" object; the live-stream service builds its placeholder directly.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavlin {

struct SourceConnectionInfo {
  std::string primaryServer;
  std::int64_t hostPort = 0;
  std::optional<std::string> streamName;
  bool disableAuthentication = false;
  std::string username;
  std::string password;

  // None when "primary_server", "username" or "password" is not text (each logged as an error),
  // or when "host_port" is neither an integer nor a text holding one (not logged here).
  static std::optional<SourceConnectionInfo> parseWith(const nlohmann::json& rawData);
};

}  // namespace tavlin
