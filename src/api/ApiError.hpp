#pragma once
// The error object some completions carry beside their message: the HTTP client's error passed
// on for a transport failure, or one a service makes itself (a time-out with its own domain and
// code). Screens show `localizedDescription`.

#include <string>

#include "platform/net/HttpError.hpp"

namespace tavlin {

struct ApiError {
  // Errors passed on from the HTTP client carry this domain and libcurl's code (or errno).
  static constexpr char kTransportDomain[] = "kit.HttpError";

  std::string domain;
  int code = 0;
  std::string localizedDescription;

  static ApiError fromTransport(const kit::HttpError& error) {
    return {kTransportDomain, error.code, error.description};
  }

  bool operator==(const ApiError&) const = default;
};

}  // namespace tavlin
