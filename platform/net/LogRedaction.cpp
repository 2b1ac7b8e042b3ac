#include "platform/net/LogRedaction.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace kit {

namespace {

// Each byte goes to tolower as unsigned char, since a negative char would be outside its range.
std::string lowerASCII(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Characters of an address's local part: letters and digits (any script: bytes of UTF-8
// sequences count), and the marks an address may hold without quotes.
bool isLocalPartByte(unsigned char c) {
  return c >= 0x80 || std::isalnum(c) ||
         std::string_view("!#$%&'*+/=?^_`{|}~.-").find(c) != std::string_view::npos;
}

bool isDomainByte(unsigned char c) {
  return c >= 0x80 || std::isalnum(c) || c == '-' || c == '.';
}

// Whether `domain` (with any trailing dots already left off) has a dot between two labels.
bool isDomain(std::string_view domain) {
  // The domain needs a dot that neither starts nor ends it, and it must not begin with '-'.
  // "example.com" passes, while "localhost", ".com" and "com." do not.
  const auto dot = domain.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.front() != '.' && domain.front() != '-';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' turns into a byte only when two hex digits follow it: "%41" becomes "A", but a
    // trailing "%4" or "%zz" stays as written. A '+' becomes a space, as in form-encoded queries.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

}  // namespace

bool isSecretForLog(std::string_view name) {
  const std::string lower = lowerASCII(name);
  const std::string_view key = lower;
  // Substrings catch compound names such as "user_email" or "newPassword". "token" counts only at
  // the end, and the four header names must match whole.
  return key.find("password") != key.npos || key.find("secret") != key.npos ||
         key.find("email") != key.npos || key.find("e-mail") != key.npos ||
         key.find("e_mail") != key.npos || key.ends_with("token") || key == "authorization" ||
         key == "proxy-authorization" || key == "cookie" || key == "set-cookie";
}

std::string emailAddressesRedactedForLog(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    std::size_t begin = at;
    while (begin > copied && isLocalPartByte(static_cast<unsigned char>(text[begin - 1])))
      --begin;
    std::size_t end = at + 1;
    while (end < text.size() && isDomainByte(static_cast<unsigned char>(text[end])))
      ++end;
    while (end > at + 1 && text[end - 1] == '.')
      --end;  // a full stop after the address ends the sentence, not the domain
    if (begin == at || !isDomain(text.substr(at + 1, end - at - 1)))
      continue;
    out.append(text.substr(copied, begin - copied));
    out.append(kRedactedForLog);
    copied = end;
    // The loop's own increment moves the next search to the end of this address.
    at = end - 1;
  }
  if (copied == 0)
    return std::string(text);
  out.append(text.substr(copied));
  return out;
}

nlohmann::json redactedForLog(const nlohmann::json& value) {
  if (value.is_object()) {
    nlohmann::json copy = nlohmann::json::object();
    for (const auto& [key, item] : value.items()) {
      // A secret key's value is replaced whole, whatever its type: an object under "password"
      // becomes the marker text. A string is scanned only when it holds an '@'.
      copy[key] = isSecretForLog(key) ? nlohmann::json(kRedactedForLog) : redactedForLog(item);
    }
    return copy;
  }
  if (value.is_array()) {
    nlohmann::json copy = nlohmann::json::array();
    for (const auto& item : value)
      copy.push_back(redactedForLog(item));
    return copy;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.find('@') != std::string::npos)
      return emailAddressesRedactedForLog(text);
  }
  return value;
}

// Works like redactedForLog without the copy. A string counts only when masking it would change
// it, so "a@b", which has no dotted domain, does not.
bool needsRedactionForLog(const nlohmann::json& value) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (isSecretForLog(key) || needsRedactionForLog(item))
        return true;
    }
    return false;
  }
  if (value.is_array()) {
    return std::any_of(value.begin(), value.end(),
                       [](const nlohmann::json& item) { return needsRedactionForLog(item); });
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return text.find('@') != std::string::npos && emailAddressesRedactedForLog(text) != text;
  }
  return false;
}

HttpHeaders redactedForLog(const HttpHeaders& headers) {
  HttpHeaders copy;
  for (const auto& [name, value] : headers) {
    copy[name] =
        isSecretForLog(name) ? std::string(kRedactedForLog) : emailAddressesRedactedForLog(value);
  }
  return copy;
}

// The fragment is set aside first, so that a '?' or '&' inside it is not taken for the query. Path
// and fragment only have their addresses masked.
std::string urlRedactedForLog(std::string_view url) {
  const auto fragment = url.find('#');
  const std::string_view tail = fragment == std::string_view::npos ? "" : url.substr(fragment);
  url = url.substr(0, fragment);
  const auto query = url.find('?');
  if (query == std::string_view::npos)
    return emailAddressesRedactedForLog(url) + emailAddressesRedactedForLog(tail);
  std::string out = emailAddressesRedactedForLog(url.substr(0, query + 1));
  const std::string_view parameters = url.substr(query + 1);
  for (std::size_t start = 0;;) {
    // The last pair has no '&' after it, so npos is clamped to the end. An empty pair between two
    // '&' is copied as empty.
    const auto amp = std::min(parameters.find('&', start), parameters.size());
    const std::string_view pair = parameters.substr(start, amp - start);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) {
      out.append(pair);
    } else {
      const std::string_view item = pair.substr(equals + 1);
      const std::string decoded = percentDecoded(item);
      // Name and value are judged decoded, so "e%2Dmail=x" and "to=a%40b.com" are both hidden.
      // What is written stays encoded, and only the text after '=' is replaced.
      const bool hidden = isSecretForLog(percentDecoded(pair.substr(0, equals))) ||
                          emailAddressesRedactedForLog(decoded) != decoded;
      out.append(pair.substr(0, equals + 1));
      out.append(hidden ? kRedactedForLog : item);
    }
    if (amp == parameters.size())
      break;
    out += '&';
    start = amp + 1;
  }
  return out + emailAddressesRedactedForLog(tail);
}

}  // namespace kit
