#pragma once
// What the service answered to one request, as the request's reply handler sees it: a transport
// failure, a JSON value that is not an object, or the response envelope (an object with `status`,
// `message`, `data` and, for some calls, `errors`, `response` and `offset`). Gives the envelope's
// members by type, the status tests, the add-or-remove code, and masked dumps for the log.
// Whether a request succeeded is the envelope's status alone: a reply whose status says it failed
// is a refusal, and the records, lists and offsets that came with it are never handed on; only
// `stored`, what a create's key already stored (so nothing new was), comes with it.
// Copies share the one parsed value the HTTP client made; a large one is freed off the main
// thread when the last copy goes.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpResult.hpp"
#include "src/api/AddRemoveStatus.hpp"
#include "src/api/ApiError.hpp"

namespace tavlin {

class ApiReply {
 public:
  explicit ApiReply(kit::JsonResult result);
  explicit ApiReply(std::shared_ptr<const kit::JsonResult> result);
  ApiReply(const ApiReply&) = default;
  ApiReply(ApiReply&&) = default;
  ApiReply& operator=(const ApiReply&) = default;
  ApiReply& operator=(ApiReply&&) = default;
  ~ApiReply();

  const kit::JsonResult& result() const { return *result_; }
  // The HTTP client's error when nothing usable arrived (no connection, an empty or non-JSON
  // body); null otherwise.
  const kit::HttpError* transportError() const { return result_->error(); }
  bool isTransportFailure() const { return !result_->isSuccess(); }
  // The transport error as the error object completions pass on; none when a value arrived.
  std::optional<ApiError> error() const;
  // The parsed reply whatever its type (a bare number or text included); null on a transport
  // failure.
  const nlohmann::json* value() const { return result_->value(); }
  // The reply as an object; null on a transport failure or when it is another JSON value. For a
  // refusal, only its `status`, `message`, `errors` and `stored` (the record a create's key
  // already stored, for a create sent under it with other content): what else it carries was not
  // granted.
  const nlohmann::json* envelope() const;
  // The service said no: the envelope has a `status` (not null) and it is not "success"
  // (trimmed, any case), whatever data came with it. A reply without status is no refusal; each
  // request decides what it means.
  bool isRefusal() const { return refusal_ != nullptr; }

  // A member of the envelope of the named type; none (or null) when the envelope is missing, the
  // key is missing, or its value has another type.
  const nlohmann::json* member(std::string_view key) const;
  std::optional<std::string> text(std::string_view key) const;
  const nlohmann::json* object(std::string_view key) const;
  const nlohmann::json* array(std::string_view key) const;

  std::optional<std::string> status() const { return text("status"); }
  std::optional<std::string> message() const { return text("message"); }

  // `status` is exactly "success": no trimming, no change of case.
  bool passesExactStatusTest() const { return statusIs("success"); }
  // `status` is exactly `expected` (requests that tell "fail" apart).
  bool statusIs(std::string_view expected) const;
  // `status`, trimmed of white space and line breaks and lower-cased, is "success".
  bool passesLenientStatusTest() const;

  // The result code of a toggle request: `failed` without a message for a transport failure or a
  // reply that is not an object; `failed` with the reply's message when the lenient test fails;
  // otherwise `added` when the message contains "added", else `removed` when it contains
  // "removed", else `succeeded` (also without a message). Case-sensitive plain substrings.
  AddRemoveResult addRemoveResult() const;

  // For the log, with passwords and tokens masked: the reply value as compact JSON, or the
  // error's description for a transport failure.
  std::string description() const;
  // The same wrapped as the outcome: "success(<value>)" or "failure(<error>)".
  std::string resultDescription() const;
  // description() made later, on whatever thread calls it, e.g. the log's (it keeps the reply).
  std::function<std::string()> describedLater() const;

 private:
  void readStatus();

  // Null only in a moved-from reply.
  std::shared_ptr<const kit::JsonResult> result_;
  // A refusal's envelope cut down to what may be read of it; null for any other reply.
  std::shared_ptr<const nlohmann::json> refusal_;
};

}  // namespace tavlin
