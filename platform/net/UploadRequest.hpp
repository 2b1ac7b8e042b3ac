#pragma once
// A multipart upload that HttpClient has encoded and is sending. Besides the JSON response of
// every request it reports how much of the form has gone out, on the main queue.

#include <functional>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.hpp"

namespace kit {

class UploadRequest final : public HttpRequest {
 public:
  using ProgressHandler = std::function<void(double fraction)>;

  // What a trace shows of each part instead of its bytes.
  struct PartSummary {
    std::string name;
    std::string fileName;
    std::string mimeType;
    std::size_t size = 0;
    bool readFromFile = false;
  };

  UploadRequest(std::shared_ptr<Exchange> exchange,
                HttpMethod method,
                std::shared_ptr<const HttpRequestHead> head,
                std::vector<PartSummary> parts);

  // Replaces the progress handler. It receives rising fractions from 0 to 1 on the main queue;
  // an upload whose form went out whole ends with 1, before the response handler runs.
  void uploadProgress(ProgressHandler handler);

  std::string debugDescription() const override;

 private:
  std::vector<PartSummary> parts_;
};

}  // namespace kit
