#pragma once
// A request that HttpClient has started. The caller attaches a JSON response handler (or, for a
// request made with requestData, a data handler); the reply (or the failure) reaches it once, on
// the main queue that was current when the request began.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpMethod.hpp"
#include "platform/net/HttpResult.hpp"

namespace kit {

class Exchange;

class HttpRequest {
 public:
  using JsonHandler = std::function<void(const JsonResult&)>;
  using SharedJsonHandler = std::function<void(std::shared_ptr<const JsonResult>)>;
  using DataHandler = std::function<void(const DataResult&)>;
  using Reader = std::function<void(const std::shared_ptr<const JsonResult>&)>;

  HttpRequest(std::shared_ptr<Exchange> exchange,
              HttpMethod method,
              std::shared_ptr<const HttpRequestHead> head,
              std::optional<nlohmann::json> parameters);
  virtual ~HttpRequest();

  // Calls `handler` once on the main queue: success with the parsed reply (any JSON value, a bare
  // number or text included; the HTTP status is not looked at) or failure when nothing usable
  // arrived. Never calls it from inside this function, even when the reply is already in.
  void responseJSON(JsonHandler handler);
  // responseJSON() for a handler that keeps the result: it shares the one parsed value.
  void responseSharedJSON(SharedJsonHandler handler);
  // Runs `reader` once with the result before any response handler, where the result is made
  // when it can: on the client's worker thread for a reply parsed there, so that the main queue
  // is handed finished work. It must own what it reads and touch nothing of the main thread's.
  // Call it before responseJSON()/responseSharedJSON().
  void readJSON(Reader reader);
  // For a request made with HttpClient::requestData: calls `handler` once on the main queue with
  // the status and body bytes (any status; the caller decides what a 404 means) or the failure.
  void responseData(DataHandler handler);

  HttpMethod method() const { return method_; }
  const std::string& url() const { return head_->url; }

  // One line for traces: method, address, headers and body with secrets masked.
  virtual std::string debugDescription() const;

 protected:
  const std::shared_ptr<Exchange>& exchange() const { return exchange_; }
  std::string headersForLog() const;

 private:
  std::shared_ptr<Exchange> exchange_;
  HttpMethod method_;
  std::shared_ptr<const HttpRequestHead> head_;
  std::optional<nlohmann::json> parameters_;
};

}  // namespace kit
