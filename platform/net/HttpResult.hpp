#pragma once
// The outcome handed to a response or encoding handler: a value on success, an HttpError on
// failure. Read it with value()/error(), which give null for the other case.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <variant>

#include "platform/foundation/Bytes.hpp"
#include "platform/net/HttpError.hpp"

namespace kit {

template <class T>
class HttpResult {
 public:
  static HttpResult success(T value) {
    return HttpResult(std::in_place_index<0>, std::move(value));
  }
  static HttpResult failure(HttpError error) {
    return HttpResult(std::in_place_index<1>, std::move(error));
  }

  bool isSuccess() const { return outcome_.index() == 0; }
  const T* value() const { return std::get_if<0>(&outcome_); }
  T* value() { return std::get_if<0>(&outcome_); }
  const HttpError* error() const { return std::get_if<1>(&outcome_); }

 private:
  template <std::size_t I, class V>
  HttpResult(std::in_place_index_t<I> index, V&& v) : outcome_(index, std::forward<V>(v)) {}

  std::variant<T, HttpError> outcome_;
};

using JsonResult = HttpResult<nlohmann::json>;

// A reply taken as it came: the status and the body's bytes, for images and other files.
struct DataReply {
  long status = 0;
  Bytes body;
  // For a redirect (3xx) with a Location header: the absolute address it leads to, as given
  // (any scheme); empty otherwise.
  std::string redirectURL;

  bool isSuccessStatus() const { return status >= 200 && status < 300; }
};

using DataResult = HttpResult<DataReply>;

}  // namespace kit
