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
  // ... or this one when a file to upload was refused: missing, unreadable, not a regular file,
  // too large, or changed while it was sent.
  static constexpr char kFileDomain[] = "kit.HttpError.file";

  std::string domain;
  int code = 0;
  std::string localizedDescription;

  static ApiError fromTransport(const kit::HttpError& error) {
    const bool file = error.kind == kit::HttpError::Kind::fileUnreadable ||
                      error.kind == kit::HttpError::Kind::fileTooLarge;
    return {file ? kFileDomain : kTransportDomain, error.code, error.description};
  }

  bool operator==(const ApiError&) const = default;
};

}  // namespace tavlin
