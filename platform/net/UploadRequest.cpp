/*
 * Builds an upload request that carries a summary of each form part, hands any progress handler on
 * to its exchange, and describes itself for logs with a redacted URL and its headers as prepared
 * for logging, followed by each part's summary in place of its bytes.
 */
#include "platform/net/UploadRequest.hpp"

#include "platform/net/Exchange.hpp"
#include "platform/net/LogRedaction.hpp"

namespace kit {

UploadRequest::UploadRequest(std::shared_ptr<Exchange> exchange,
                             HttpMethod method,
                             std::shared_ptr<const HttpRequestHead> head,
                             std::vector<PartSummary> parts)
    : HttpRequest(std::move(exchange), method, std::move(head), std::nullopt),
      parts_(std::move(parts)) {}

void UploadRequest::uploadProgress(ProgressHandler handler) {
  exchange()->setProgressHandler(std::move(handler));
}

std::string UploadRequest::debugDescription() const {
  std::string text = std::string(httpMethodName(method())) + " " + urlRedactedForLog(url()) +
                     " headers: " + headersForLog() + " form:";
  for (const auto& part : parts_) {
    text += " [" + part.name;
    if (!part.fileName.empty())
      text += " file " + part.fileName;
    if (!part.mimeType.empty())
      text += " " + part.mimeType;
    // A part named "photo" with file "a.jpg", type "image/jpeg" and 2048 bytes held in memory
    // reads " [photo file a.jpg image/jpeg, 2048 bytes]"; a part read from its file shows no size.
    text += part.readFromFile ? std::string(", read from its file]")
                              : ", " + std::to_string(part.size) + " bytes]";
  }
  return text;
}

}  // namespace kit
