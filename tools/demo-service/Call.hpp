#pragma once
// One API request as a route handler sees it: the JSON body (or the fields and files of a
// multipart form) with typed accessors that refuse a missing field or a value of the wrong type by
// throwing BadRequest, which the service turns into the failure envelope before anything is
// stored. Also the envelope's two shapes.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace demo {

using Json = nlohmann::json;

// A request the service will not carry out; `field` names the culprit when there is one.
class BadRequest : public std::runtime_error {
 public:
  BadRequest(std::string message, std::string field = {}, int status = 400)
      : std::runtime_error(std::move(message)), field_(std::move(field)), status_(status) {}
  const std::string& field() const { return field_; }
  int status() const { return status_; }

 private:
  std::string field_;
  int status_;
};

// A create whose key already stored another record: nothing more is stored, and the answer is
// 409 with the failure envelope naming `field` and, under "stored", the record the key stored.
class KeyUsed : public BadRequest {
 public:
  KeyUsed(std::string message, std::string field, nlohmann::json stored)
      : BadRequest(std::move(message), std::move(field), 409), stored_(std::move(stored)) {}
  const nlohmann::json& stored() const { return stored_; }

 private:
  nlohmann::json stored_;
};

// {"status": "success", "message": ..., "data": ...}; the data is left out when null.
Json success(std::string_view message, Json data = nullptr);
// {"status": "fail", "message": ..., "errors": {field: message}}.
Json failure(std::string_view message, std::string_view field = {});

// The text of a reply: `value` as the JSON library writes it, compact and with keys in order. Bytes
// in a stored text that are not UTF-8 become U+FFFD, so that one bad text does not fail the reply.
std::string jsonText(const Json& value);

// Parses JSON text a client sent, a body or a form field holding JSON: refused (BadRequest) when
// it nests deeper than any request may; a discarded value when it is not JSON.
Json parseClientJson(std::string_view text);

// Who the app a service serves is signed in as: the member the latest request that says who asks
// named (0 before any did). One per service, shared by its calls.
using SignedInMember = std::atomic<std::int64_t>;

class Call {
 public:
  // A JSON body must be an object (an empty body counts as {}); a multipart form gives its text
  // fields as the body's texts and its files through file().
  Call(const httplib::Request& request, SignedInMember& signedIn);

  const Json& body() const { return body_; }
  bool has(std::string_view key) const;

  // A text field; refused when missing or not a text (numbers are not turned into text).
  std::string text(std::string_view key) const;
  std::optional<std::string> optionalText(std::string_view key) const;
  // A whole number, given as a JSON integer or as text of digits.
  std::int64_t integer(std::string_view key) const;
  std::optional<std::int64_t> optionalInteger(std::string_view key) const;
  // A record's identifier: text (or a JSON integer) of digits naming a row; refused otherwise.
  std::int64_t id(std::string_view key) const;
  std::optional<std::int64_t> optionalId(std::string_view key) const;
  // A JSON number or text holding a decimal number; refused when it is not finite.
  std::optional<double> optionalNumber(std::string_view key) const;
  // The page offset, 0 when missing or empty; never negative.
  std::int64_t offset(std::string_view key = "offset") const;

  // The files of a multipart form under `name` ("file[]" may repeat).
  std::vector<const httplib::MultipartFormData*> files(std::string_view name) const;

  // Records `member` as who the app is signed in as; the request said so.
  void askedBy(std::int64_t member) const { signedIn_.store(member, std::memory_order_relaxed); }
  // The member the app is signed in as, for the requests that do not say who asks.
  std::optional<std::int64_t> signedInMember() const {
    const auto member = signedIn_.load(std::memory_order_relaxed);
    return member > 0 ? std::optional(member) : std::nullopt;
  }

 private:
  const httplib::Request& request_;
  SignedInMember& signedIn_;
  Json body_;
};

}  // namespace demo
