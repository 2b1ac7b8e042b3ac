#pragma once
// Why a request or an upload failed. Handed to response and encoding handlers in place of a value;
// callers log `description` and may branch on `kind`. Nothing in the HTTP client throws.

#include <string>

namespace kit {

struct HttpError {
  enum class Kind {
    invalidRequest,  // a malformed address, a scheme other than http/https, a bad header
    cannotConnect,   // refused, unreachable, or the host name did not resolve
    connectionLost,  // the connection closed or failed before a whole reply arrived
    timedOut,        // no connection within the connect limit, or the transfer stalled
    tlsFailed,       // the peer's certificate or host name did not verify
    replyTooLarge,   // the reply passed the client's maximum size
    invalidReply,    // the body was empty or not JSON
    encodingFailed,  // a multipart form could not be written out
    fileUnreadable,  // a file to send is missing, not a regular file, unreadable or changed
    fileTooLarge,    // a file to send is larger than its form part allows
    other,
  };

  Kind kind = Kind::other;
  // libcurl's result code for transfer errors, errno for file errors, 0 otherwise.
  int code = 0;
  std::string description;
};

}  // namespace kit
