#pragma once
// The HTTP methods a request can use, the header dictionary that goes with a request and the head
// (address and headers) that a request object and its transfer share. Callers of HttpClient name
// the method; the transfer loop turns it into the request line.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kit {

enum class HttpMethod { get, post, put, patch, delete_ };

// Header name to value. Names are sent as given; HTTP treats them case-insensitively.
using HttpHeaders = std::map<std::string, std::string>;

// A request's address and the header lines its caller gave, made once and shared by the request
// object the caller holds and the transfer that sends it.
struct HttpRequestHead {
  std::string url;
  HttpHeaders headers;

  bool operator==(const HttpRequestHead&) const = default;
};

constexpr std::string_view httpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::get:
      return "GET";
    case HttpMethod::post:
      return "POST";
    case HttpMethod::put:
      return "PUT";
    case HttpMethod::patch:
      return "PATCH";
    case HttpMethod::delete_:
      return "DELETE";
  }
  return "POST";
}

}  // namespace kit
