/*
 * Resolves a reference with one libcurl URL handle: the base is set first, then the trimmed
 * reference is set on the same handle so libcurl resolves it against the base, and the scheme is
 * read back so that only http and https results are kept. The handle and the strings libcurl hands
 * back are owned by unique_ptrs whose deleters call libcurl's own cleanup, so returning early
 * frees them.
 */
#include "platform/net/WebAddress.hpp"

#include <memory>

#include "platform/net/CurlLibrary.hpp"

namespace kit {

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl().url_cleanup(url); }
};

struct CurlTextDeleter {
  void operator()(char* text) const { curl().free(text); }
};

std::string_view trimmedReference(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  // For "  a b \n", first is 2 and the last non-blank is 4, so substr(2, 3) gives "a b".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<std::string> WebAddress::resolve(std::string_view base,
                                               std::string_view reference,
                                               bool keepFragment) {
  const std::string ref(trimmedReference(reference));
  if (ref.empty() || !CurlLibrary::get())
    return std::nullopt;
  std::unique_ptr<CURLU, CurlUrlDeleter> url(curl().url());
  if (!url)
    return std::nullopt;
  if (!base.empty() &&
      curl().url_set(url.get(), CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  // Spaces and bytes beyond ASCII, which pages often leave in, are percent-encoded.
  if (curl().url_set(url.get(), CURLUPART_URL, ref.c_str(), CURLU_URLENCODE) != CURLUE_OK)
    return std::nullopt;
  char* scheme = nullptr;
  if (curl().url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
    return std::nullopt;
  const std::unique_ptr<char, CurlTextDeleter> schemeText(scheme);
  const std::string_view name(scheme);
  if (name != "http" && name != "https")
    return std::nullopt;
  // Setting the fragment to null clears it on the handle, so the whole URL read next has none.
  if (!keepFragment)
    curl().url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
  char* whole = nullptr;
  if (curl().url_get(url.get(), CURLUPART_URL, &whole, 0) != CURLUE_OK)
    return std::nullopt;
  const std::unique_ptr<char, CurlTextDeleter> wholeText(whole);
  return std::string(whole);
}

}  // namespace kit
