#include "platform/net/CurlLibrary.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CurlLibraryTest, LoadsOnceWhoeverAsksFirstAndFromWhateverThread) {
  // A load started in the background and callers on other threads all get the one set of
  // functions, set up and ready.
  std::vector<const kit::CurlLibrary*> seen(4, nullptr);
  {
    const auto loading = kit::CurlLibrary::loadInBackground();
    std::vector<std::jthread> callers;
    for (auto& slot : seen)
      callers.emplace_back([&slot] { slot = kit::CurlLibrary::get(); });
  }
  const kit::CurlLibrary* library = kit::CurlLibrary::get();
  ASSERT_NE(library, nullptr) << kit::CurlLibrary::loadError();
  EXPECT_EQ(kit::CurlLibrary::loadError(), "");
  for (const auto* other : seen)
    EXPECT_EQ(other, library);
  // The functions work: a URL handle parses an address.
  CURLU* url = library->url();
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(library->url_set(url, CURLUPART_URL, "https://shop.example/a", 0), CURLUE_OK);
  char* host = nullptr;
  ASSERT_EQ(library->url_get(url, CURLUPART_HOST, &host, 0), CURLUE_OK);
  EXPECT_STREQ(host, "shop.example");
  library->free(host);
  library->url_cleanup(url);
}

}  // namespace
