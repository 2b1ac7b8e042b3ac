/*
 * Exercises UserService against a loopback server. Each test registers canned replies by endpoint
 * path, calls one service method with a completion that records what it was given, then waits for
 * that record before checking the results, the requests the server received and the log. Helpers
 * turn user lists into ids, build a small test image and check upload file names. Several tests
 * cover input that must fail at once, with no request sent. Table-driven tests reset the replies
 * and the log for each case, and SCOPED_TRACE names the case in any failure.
 */
#include "src/api/UserService.hpp"

#include <cctype>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/Image.hpp"
#include "src/model/Factory.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;
using Reply = support::LoopbackServer::Reply;

// The label the upload's progress log entries are filed under.
constexpr char kUploadLabel[] = "uploadImageWith(userID:imageParamName:image:to:completion:)";

// Keeps list order, so comparisons check both which users survived and their order.
std::vector<std::string> idsOf(const std::vector<std::shared_ptr<User>>& users) {
  std::vector<std::string> ids;
  for (const auto& user : users)
    ids.push_back(user->id);
  return ids;
}

// A 4 by 3 image backed by 4 * 3 * 4 = 48 bytes, all 0x80; because it is non-empty it can be
// encoded, unlike the 0x0 image in the failing-upload test.
std::shared_ptr<const kit::Image> photo() {
  return std::make_shared<kit::Image>(4, 3, std::vector<std::uint8_t>(4 * 3 * 4, 0x80));
}

// Accepts only the 36-character 8-4-4-4-12 form: hyphens exactly at indexes 8, 13, 18 and 23, and
// every other character a digit or an uppercase A to F. Lowercase hex is rejected, so the letter
// case is pinned too.
bool isUpperCaseUUID(const std::string& text) {
  if (text.size() != 36)
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    if (hyphen ? c != '-' : !(std::isdigit(c) || (c >= 'A' && c <= 'F')))
      return false;
  }
  return true;
}

class UserServiceTest : public support::ApiTestEnvironment {};

TEST_F(UserServiceTest, UserListKeepsNamedUsersInOrderWithoutAStatus) {
  // Of five entries, u-2 has a whitespace-only username, u-3 has none and one has no id. Only u-1
  // and u-4 should remain, and the reply has no status field yet still counts as success.
  server().reply("/apis/getUserList", json{{"data",
                                            {{{"id", "u-1"}, {"username", "ana"}},
                                             {{"id", "u-2"}, {"username", " \n"}},
                                             {{"id", "u-3"}},
                                             {{"username", "no id"}},
                                             {{"id", "u-4"}, {"username", "bo"}}}}});
  std::optional<bool> success;
  std::vector<std::string> ids;

  UserService::getUserListByKeyword(0, "a", [&](auto, auto, bool ok, auto users) {
    success = ok;
    ids = idsOf(users);
  });
  waitFor([&] { return success.has_value(); });

  EXPECT_TRUE(*success);
  EXPECT_EQ(ids, (std::vector<std::string>{"u-1", "u-4"}));
}

TEST_F(UserServiceTest, ProfileReplacesTheCachedUserAndStampsIt) {
  // Seeds the cache with an older u-9 and moves the clock. The loaded user must then carry the
  // current time and replace the seeded one instead of sitting beside it.
  Factory::shared().add(User::make("u-9", "old"));
  clock().advance(500);
  server().reply("/apis/getUserProfile", json{{"data", {{"id", "u-9"}, {"username", "ana"}}}});
  std::shared_ptr<User> loaded;
  std::optional<bool> success;

  UserService::getUserProfileWith("u-9", std::nullopt, [&](auto, auto, bool ok, auto user) {
    success = ok;
    loaded = std::move(user);
  });
  waitFor([&] { return success.has_value(); });

  EXPECT_TRUE(*success);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->username, "ana");
  EXPECT_EQ(loaded->networkUpdateTimestamp, kit::Date::now());
  ASSERT_EQ(Factory::shared().users().size(), 1u);
  EXPECT_EQ(Factory::shared().users()[0], loaded);
  EXPECT_EQ(logged("get user profile response: "
                   R"(success({"data":{"id":"u-9","username":"ana"}}))",
                   "user-profile-log"),
            1);
}

TEST_F(UserServiceTest, AProfileLeavesItsAddressOutOfTheLog) {
  // Captures stdout so the console output can be searched as well as the recorded entries;
  // Log::flush writes buffered output before the capture ends.
  testing::internal::CaptureStdout();
  server().reply(
      "/apis/getUserProfile",
      json{{"status", "success"},
           {"data", {{"id", "u-9"}, {"username", "ana"}, {"email", "ana@example.com"}}}});
  std::shared_ptr<User> loaded;
  UserService::getUserProfileWith("u-9", std::nullopt,
                                  [&](auto, auto, bool, auto user) { loaded = std::move(user); });
  waitFor([&] { return loaded != nullptr; });

  kelbrin::Log::flush();
  const std::string console = testing::internal::GetCapturedStdout();
  // The email value from the reply must appear neither on the console nor in any recorded log
  // entry.
  EXPECT_EQ(console.find("ana@example.com"), std::string::npos) << console;
  ASSERT_FALSE(logEntries().empty());
  for (const auto& entry : logEntries())
    EXPECT_EQ(entry.message.find("ana@example.com"), std::string::npos) << entry.message;
}

TEST_F(UserServiceTest, ProfileWithoutIdentifierOrNameFailsAtOnce) {
  // Each call records its message, success flag and whether a user came, so the vector also shows
  // that the completion ran exactly once.
  std::vector<std::tuple<std::optional<std::string>, bool, bool>> calls;
  UserService::getUserProfileWith(
      std::nullopt, std::nullopt,
      [&](auto error, std::optional<std::string> message, bool success, auto user) {
        EXPECT_FALSE(error);
        calls.emplace_back(message, success, user != nullptr);
      });
  // Moving the clock and draining the queue lets any completion posted for later run, so a second
  // call or a request would show up.
  clock().advance(60);
  queue().runUntilIdle();

  EXPECT_EQ(calls, (std::vector<std::tuple<std::optional<std::string>, bool, bool>>{
                       {UserService::kUserProfileFailureText, false, false}}));
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(UserServiceTest, BlockingCountsOnlyAConfirmedReply) {
  struct Case {
    json reply;
    bool success;
  };
  // Success needs a status that reads "success" after trimming and ignoring case, so " Success\n"
  // passes. A failing status, or no status even with a message, fails.
  const Case cases[] = {
      {{{"status", "success"}, {"message", "Blocked"}}, true},
      {{{"status", " Success\n"}}, true},
      {{{"status", "fail"}, {"message", "Already blocked"}}, false},
      {{{"message", "no status"}}, false},
  };
  // Blocking needs a signed-in user; the test below shows that without one both calls fail.
  signIn("u-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    server().reply("/apis/blockUser", c.reply);
    server().reply("/apis/unBlocked", c.reply);
    std::vector<bool> results;
    // The log is cleared per case so each expected entry is counted exactly once.
    clearLog();

    UserService::blockUserWith("u-9", [&](bool ok) { results.push_back(ok); });
    UserService::unblockUserWith("u-9", [&](bool ok) { results.push_back(ok); });
    waitFor([&] { return results.size() == 2; });

    EXPECT_EQ(results, (std::vector<bool>{c.success, c.success}));
    EXPECT_EQ(logged(c.success ? "successfully blocked user." : "failed to block user.",
                     "blockUserWith(_:completion:)"),
              1);
    EXPECT_EQ(logged(c.success ? "successfully unblocked user." : "failed to unblock user.",
                     "unblockUserWith(_:completion:)"),
              1);
  }
}

// Nothing is awaited: all four completions run during the calls. The first pair fails because
// nobody is signed in yet, the second because the target id is empty.
TEST_F(UserServiceTest, BlockingWithoutSomeoneToBlockCompletesAtOnceWithFalse) {
  std::vector<bool> results;
  UserService::blockUserWith("u-9", [&](bool ok) { results.push_back(ok); });
  UserService::unblockUserWith("u-9", [&](bool ok) { results.push_back(ok); });
  signIn();
  UserService::blockUserWith("", [&](bool ok) { results.push_back(ok); });
  UserService::unblockUserWith("", [&](bool ok) { results.push_back(ok); });

  EXPECT_EQ(results, std::vector<bool>(4, false));
}

TEST_F(UserServiceTest, BlockedListMarksTheUsersAsBlocked) {
  server().reply("/apis/blockedUserList", json{{"data",
                                                {{{"block_user_id", "u-3"}, {"username", "cy"}},
                                                 {{"id", "u-4"}, {"username", "no block id"}},
                                                 {{"block_user_id", "u-5"}, {"username", "di"}}}}});
  std::vector<std::shared_ptr<User>> users;
  std::optional<bool> success;

  UserService::getBlockedUserListFor("u-1", [&](auto, auto, bool ok, auto list) {
    success = ok;
    users = std::move(list);
  });
  waitFor([&] { return success.has_value(); });

  EXPECT_TRUE(*success);
  EXPECT_EQ(idsOf(users), (std::vector<std::string>{"u-3", "u-5"}));
  for (const auto& user : users)
    EXPECT_TRUE(user->isBlocked);
}

TEST_F(UserServiceTest, ProfileUpdateJudgesTheStatusExactly) {
  struct Case {
    json reply;
    bool success;
    std::string message;
  };
  // Unlike blocking, the status must equal "success" exactly, so "Success" fails. The message
  // falls back to kProfileUpdateFailureText when the reply carries none or is not an object, as
  // with the array, even on success.
  const Case cases[] = {
      {{{"status", "success"}}, true, UserService::kProfileUpdateFailureText},
      {{{"status", "success"}, {"message", "Saved"}}, true, "Saved"},
      {{{"status", "Success"}, {"message", "Saved"}}, false, "Saved"},
      {json::array({"success"}), false, UserService::kProfileUpdateFailureText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    server().reply("/apis/updateProfile", c.reply);
    std::optional<std::pair<bool, std::string>> result;

    UserService::updateProfile("u-1", {{"name", "Ana"}}, [&](bool ok, std::string message) {
      result.emplace(ok, std::move(message));
    });
    waitFor([&] { return result.has_value(); });

    EXPECT_EQ(result->first, c.success);
    EXPECT_EQ(result->second, c.message);
  }
}

TEST_F(UserServiceTest, ProfileUpdateWithoutIdentifierWarnsAndFailsAtOnce) {
  std::vector<std::pair<bool, std::string>> calls;
  UserService::updateProfile("", {{"name", "Ana"}}, [&](bool success, std::string message) {
    calls.emplace_back(success, message);
  });
  clock().advance(60);
  queue().runUntilIdle();

  EXPECT_EQ(
      calls,
      (std::vector<std::pair<bool, std::string>>{{false, UserService::kProfileUpdateFailureText}}));
  // The empty id is logged as a warning under the method's label before the completion fails.
  EXPECT_EQ(logged("user id is empty", "updateProfile(of:params:completion:)"), 1);
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(UserServiceTest, PictureUploadSendsTheImageAsJpegThenTheUserId) {
  server().reply("/apis/updateProfilePic",
                 json{{"status", "success"}, {"data", {{"profile_pic", "https://img/p.jpg"}}}});
  std::vector<std::optional<std::string>> addresses;
  auto record = [&](std::optional<std::string> address) { addresses.push_back(address); };

  // Two identical uploads: each must still get its own random file name, which is checked after
  // the loop.
  UserService::uploadImageWith("u-42", "profile_pic", photo(),
                               UserService::ImageUploadEndpoint::updateProfilePic, record);
  UserService::uploadImageWith("u-42", "profile_pic", photo(),
                               UserService::ImageUploadEndpoint::updateProfilePic, record);
  waitFor([&] { return addresses.size() == 2; });

  EXPECT_EQ(addresses, (std::vector<std::optional<std::string>>(2, "https://img/p.jpg")));
  const auto requests = server().requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& sent : requests) {
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/apis/updateProfilePic");
    EXPECT_EQ(sent.header("GlobalToken"), kToken);
    // Two parts in this order: the encoded image under the given parameter name, then the user id
    // as a plain field with no file name or content type.
    ASSERT_EQ(sent.parts.size(), 2u);
    EXPECT_EQ(sent.parts[0].name, "profile_pic");
    EXPECT_TRUE(isUpperCaseUUID(sent.parts[0].fileName)) << sent.parts[0].fileName;
    EXPECT_EQ(sent.parts[0].contentType, "image/jpg");
    // A JPEG stream begins with the bytes FF D8, so this shows the raw pixels were encoded before
    // sending.
    EXPECT_EQ(sent.parts[0].bytes.substr(0, 2), "\xFF\xD8") << "JPEG";
    EXPECT_EQ(sent.parts[1].name, "user_id");
    EXPECT_EQ(sent.parts[1].fileName, "");
    EXPECT_EQ(sent.parts[1].contentType, "");
    EXPECT_EQ(sent.parts[1].bytes, "u-42");
  }
  EXPECT_NE(requests[0].parts[0].fileName, requests[1].parts[0].fileName);
  // At least once, since each of the two uploads may report full progress.
  EXPECT_GE(logged("upload progress: 1.0", kUploadLabel), 1);
}

TEST_F(UserServiceTest, PictureUploadCompletesWithTheProfilePictureOrWithNone) {
  struct Case {
    const char* name;
    Reply reply;
    std::optional<std::string> address;
  };
  // The profile picture address wins when both are present, and the cover address is the fallback.
  // A refused status, a reply that is not an object or a dropped connection all complete with no
  // address, even when an address is present.
  const Case cases[] = {
      {"both addresses",
       Reply::json(
           {{"data", {{"cover_img", "https://img/c.jpg"}, {"profile_pic", "https://img/p.jpg"}}}}),
       "https://img/p.jpg"},
      {"cover only", Reply::json({{"data", {{"cover_img", "https://img/c.jpg"}}}}),
       "https://img/c.jpg"},
      {"neither", Reply::json({{"status", "success"}, {"data", {{"url", "x"}}}}), std::nullopt},
      {"refused with an address",
       Reply::json({{"status", "fail"}, {"data", {{"profile_pic", "https://img/p.jpg"}}}}),
       std::nullopt},
      {"no reply object", Reply::json("done"), std::nullopt},
      {"connection lost", Reply::drop(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/updateProfilePic", c.reply);
    std::vector<std::optional<std::string>> addresses;

    UserService::uploadImageWith(
        "u-42", "profile_pic", photo(), UserService::ImageUploadEndpoint::updateProfilePic,
        [&](std::optional<std::string> address) { addresses.push_back(std::move(address)); });
    waitFor([&] { return !addresses.empty(); });

    EXPECT_EQ(addresses, (std::vector<std::optional<std::string>>{c.address}));
  }
}

TEST_F(UserServiceTest, PictureUploadWithoutUserOrEncodableImageSendsNothingAndFailsAtOnce) {
  std::vector<std::optional<std::string>> addresses;
  auto record = [&](std::optional<std::string> address) { addresses.push_back(address); };
  // A 0x0 image with no bytes, which cannot be encoded.
  auto empty = std::make_shared<kit::Image>(0, 0, std::vector<std::uint8_t>{});

  UserService::uploadImageWith("", "profile_pic", photo(),
                               UserService::ImageUploadEndpoint::updateProfilePic, record);
  UserService::uploadImageWith("u-42", "profile_pic", empty,
                               UserService::ImageUploadEndpoint::updateProfilePic, record);
  queue().runUntilIdle();

  waitForReplies();  // what was sent has arrived
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(addresses, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
}

}  // namespace
