/*
 * Checks that kit::WebAddress::resolve turns a reference into an absolute http or https address
 * against its base page, or yields nothing. It resolves relative, parent, root and scheme-relative
 * references, trims surrounding whitespace and percent-encodes spaces. Other schemes, an empty
 * reference, and a relative reference with no base or with a file base all yield nullopt.
 */
#include "platform/net/WebAddress.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

TEST(WebAddressTest, ReferencesResolveAgainstTheirPageAndOnlyWebAddressesRemain) {
  // The page's query and fragment never reach a result: "img/a.png" replaces index.html, giving
  // .../site/rules/img/a.png.
  const std::string page = "https://shop.example/site/rules/index.html?v=2#top";
  struct Case {
    std::string base;
    std::string reference;
    // nullopt when no web address results.
    std::optional<std::string> resolved;
  };
  const Case cases[] = {
      {page, "img/a.png", "https://shop.example/site/rules/img/a.png"},
      {page, "../b.png", "https://shop.example/site/b.png"},
      {page, "/c.png", "https://shop.example/c.png"},
      {page, "//cdn.example/d.png", "https://cdn.example/d.png"},
      {page, "  e.png\n", "https://shop.example/site/rules/e.png"},
      {page, "f g.png", "https://shop.example/site/rules/f%20g.png"},
      {page, "h.png#part", "https://shop.example/site/rules/h.png"},
      {page, "http://other.example/i.png", "http://other.example/i.png"},
      {page, "file:///etc/passwd", std::nullopt},
      {page, "ftp://files.example/j.png", std::nullopt},
      {page, "data:image/png;base64,AAAA", std::nullopt},
      {page, "", std::nullopt},
      {"", "https://shop.example/k.png", "https://shop.example/k.png"},
      {"", "k.png", std::nullopt},
      {"", "javascript:alert(1)", std::nullopt},
      {"file:///var/www/index.html", "l.png", std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the failing base and reference pair in any failure message.
    SCOPED_TRACE(c.base + " + " + c.reference);
    // With two arguments the fragment is dropped, so "h.png#part" resolves to .../h.png.
    EXPECT_EQ(kit::WebAddress::resolve(c.base, c.reference), c.resolved);
  }
}

// A link handed on to a browser keeps the place in the page it points at; the scheme comes only
// from the start of the reference, whatever its query holds.
TEST(WebAddressTest, ALinkKeepsItsFragmentWhenAsked) {
  const std::string page = "https://shop.example/site/rules/index.html?v=2#top";
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"h.html#part", "https://shop.example/site/rules/h.html#part"},
      {"prizes?from=https://other.example/x#a",
       "https://shop.example/site/rules/prizes?from=https://other.example/x#a"},
      {"mailto:a@shop.example", std::nullopt},
  };
  // The third argument, true, keeps the reference's fragment.
  for (const auto& [reference, resolved] : cases)
    EXPECT_EQ(kit::WebAddress::resolve(page, reference, true), resolved) << reference;
}

}  // namespace
