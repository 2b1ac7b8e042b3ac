/*
 * Every handler a caller attaches goes straight to the shared Exchange, which holds the reply and
 * decides when each handler runs. The request itself keeps only the method, the shared head and
 * the optional parameters, so that it can describe itself for traces with secrets masked.
 */
#include "platform/net/HttpRequest.hpp"

#include "platform/net/Exchange.hpp"
#include "platform/net/LogRedaction.hpp"

namespace kit {

HttpRequest::HttpRequest(std::shared_ptr<Exchange> exchange,
                         HttpMethod method,
                         std::shared_ptr<const HttpRequestHead> head,
                         std::optional<nlohmann::json> parameters)
    : exchange_(std::move(exchange)),
      method_(method),
      head_(std::move(head)),
      parameters_(std::move(parameters)) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::responseJSON(JsonHandler handler) {
  exchange_->addJsonHandler(std::move(handler));
}

void HttpRequest::responseSharedJSON(SharedJsonHandler handler) {
  exchange_->addJsonHandler(std::move(handler));
}

void HttpRequest::readJSON(Reader reader) {
  exchange_->setReader(std::move(reader));
}

void HttpRequest::responseData(DataHandler handler) {
  exchange_->addDataHandler(std::move(handler));
}

std::string HttpRequest::headersForLog() const {
  return nlohmann::json(redactedForLog(head_->headers)).dump();
}

std::string HttpRequest::debugDescription() const {
  std::string text = std::string(httpMethodName(method_)) + " " + urlRedactedForLog(head_->url) +
                     " headers: " + headersForLog() + " body: ";
  // The body is masked first and then dumped with invalid UTF-8 replaced instead of throwing. A
  // request made without parameters shows "none".
  text += parameters_ ? redactedForLog(*parameters_)
                            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                      : "none";
  return text;
}

}  // namespace kit
