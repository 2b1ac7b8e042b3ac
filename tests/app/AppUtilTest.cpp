/*
 * Tests AppUtil::showMainPageVC, which fills the shared Factory cache with the main page's data:
 * designers in pages, users, both category trees and, when someone is signed in, a fresh profile
 * of that user. The fixture serves all of these loads, and the designers handler answers by the
 * request's offset. Each test waits for the cache and the current user to settle. It then checks
 * that the refresh replaces the in-memory user without touching the stored record, keeps that user
 * when the refresh fails, and is skipped when nobody is signed in.
 */
#include "src/shell/AppUtil.hpp"

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::AppUtil;
using tavlin::Factory;

class ShowMainPageTest : public support::ApiTestEnvironment {
 protected:
  // Answers every load the main page starts: two designer pages, a user page, both category
  // trees and the signed-in user's profile.
  void serveMainPageLoads() {
    // Pages of two: offset 0 gives d1 and d2, offset 2 gives d3 and any other offset an empty
    // array. Each reply names offset + 2 as the next offset, so the three designers take at least
    // two requests.
    server().reply("/apis/getDesignersList", [](const support::LoopbackServer::Request& request) {
      const auto offset = request.json().value("offset", -1);
      json data = json::array();
      if (offset == 0)
        data = {{{"designer_id", "d1"}, {"designer_username", "one"}},
                {{"designer_id", "d2"}, {"designer_username", "two"}}};
      if (offset == 2)
        data = {{{"designer_id", "d3"}, {"designer_username", "three"}}};
      return support::LoopbackServer::Reply::json(
          {{"status", "success"}, {"data", data}, {"offset", offset + 2}});
    });
    server().reply("/apis/getUserList",
                   json{{"status", "success"}, {"data", {{{"id", "u-7"}, {"username", "bo"}}}}});
    server().reply("/apis/WomenCategory",
                   json{{"data", {{"category_id", "w"}, {"category_name", "Women"}}}});
    server().reply("/apis/MenCategory",
                   json{{"data", {{"category_id", "m"}, {"category_name", "Men"}}}});
    server().reply("/apis/getUserProfile",
                   json{{"status", "success"},
                        {"data", {{"id", "u-42"}, {"username", "ada"}, {"name", "Ada L."}}}});
  }
};

TEST_F(ShowMainPageTest, FillsTheSharedCacheAndRefreshesTheSignedInUserWithoutSavingIt) {
  serveMainPageLoads();
  auto signedIn = signIn("u-42", "ada");
  tavlin::saveCurrentUser(signedIn);
  int designersLoaded = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      tavlin::NotificationName::designerListDidFinishLoading, nullptr,
      [&](const kit::Notification&) { ++designersLoaded; });

  AppUtil::showMainPageVC();
  auto& cache = Factory::shared();
  // The flag is already set right after the call, before any reply has arrived.
  EXPECT_TRUE(cache.allDesignersAreFetched);
  waitFor([&] {
    // The refreshed user is a new object, so a pointer comparison shows the profile refresh has
    // landed.
    return designersLoaded == 1 && cache.users().size() == 2 && cache.womenCategory &&
           cache.menCategory && tavlin::currentUser != signedIn;
  });

  std::vector<std::string> designerIDs;
  for (const auto& designer : cache.designers())
    designerIDs.push_back(designer->id);
  EXPECT_EQ(designerIDs, (std::vector<std::string>{"d1", "d2", "d3"}));
  EXPECT_EQ(cache.womenCategory->id, "w");
  EXPECT_EQ(cache.menCategory->id, "m");
  EXPECT_EQ(tavlin::currentUser->fullName, "Ada L.");
  EXPECT_EQ(logged("user id: u-42", "0910-tmp"), 1);
  EXPECT_FALSE(tavlin::loadCurrentUser()->fullName) << "the stored record stays as signed in";
}

TEST_F(ShowMainPageTest, AFailedProfileRefreshKeepsTheSignedInUserAndLogs) {
  server().reply("/apis/getUserProfile", support::LoopbackServer::Reply::drop());
  auto signedIn = signIn("u-42", "ada");

  AppUtil::showMainPageVC();
  auto warning = [&]() -> const kelbrin::Log::Entry* {
    for (const auto& entry : logEntries())
      if (entry.label == "showMainPageVC()")
        return &entry;
    return nullptr;
  };
  waitFor([&] { return warning() != nullptr; });
  // rfind at position 0 checks only that the message starts with this prefix; the error text after
  // it varies.
  EXPECT_EQ(warning()->message.rfind("unable to user profile, error: ", 0), 0u);
  EXPECT_EQ(warning()->level, kelbrin::Log::Level::warning);
  EXPECT_EQ(tavlin::currentUser, signedIn);
}

TEST_F(ShowMainPageTest, WithNobodySignedInNoProfileIsRequested) {
  serveMainPageLoads();
  AppUtil::showMainPageVC();
  // At least four requests (designers, users and the two categories) must arrive, then a further
  // 0.2 seconds passes so that a late profile request would also have been recorded.
  waitFor([&] { return server().requestCount() >= 4; });
  queue().runFor(0.2);
  for (const auto& request : server().requests())
    EXPECT_NE(request.path, "/apis/getUserProfile");
}

}  // namespace
