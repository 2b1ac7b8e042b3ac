/*
 * Sends follow toggles and a follower list through FollowService to a scripted loopback server and
 * checks what each completion reports and what the shared Factory cache holds afterwards. The
 * toggle helper sends one request and returns the first report its completion gives. A user toggle
 * changes isFollowing on a user the Factory already holds. The designer toggle and the follower
 * list leave the cache as it was.
 */
#include "src/api/FollowService.hpp"

#include <optional>
#include <string>

#include "src/model/Factory.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;

class FollowServiceTest : public support::ApiTestEnvironment {
 protected:
  // One completion report: the status and the message, moved out of the callback.
  struct Toggled {
    AddRemoveStatus status;
    std::optional<std::string> message;
  };

  // Takes a plain function pointer, so only static members taking (id, completion) fit. It returns
  // whatever the completion stored by the time waitFor lets go.
  std::optional<Toggled> toggle(void (*request)(const std::string&, AddRemoveCompletion),
                                const std::string& id) {
    std::optional<Toggled> result;
    request(id, [&](AddRemoveStatus status, std::optional<std::string> message) {
      result = Toggled{status, std::move(message)};
    });
    waitFor([&] { return result.has_value(); });
    return result;
  }
};

TEST_F(FollowServiceTest, UserToggleMarksTheCachedUser) {
  struct Case {
    json status;
    const char* message;
    AddRemoveStatus expected;
    bool initiallyFollowing;
    bool followingAfter;
  };
  // The status is matched trimmed and in any case, so " SUCCESS \n" counts, and a non-text status
  // such as 7 fails. Only the lower-case words "added" or "removed" in the message set isFollowing
  // to true or false. "Added" or "Removed" alone give succeeded and leave the flag as it was.
  const Case cases[] = {
      {" SUCCESS \n", "You added ana", AddRemoveStatus::added, false, true},
      {"success", "Follower removed", AddRemoveStatus::removed, true, false},
      {"success", "Added", AddRemoveStatus::succeeded, false, false},
      {"success", "Removed", AddRemoveStatus::succeeded, true, true},
      {"fail", "added", AddRemoveStatus::failed, false, false},
      {7, "added", AddRemoveStatus::failed, false, false},
  };
  signIn("u-1");
  auto cached = User::make("u-9", "ana");
  Factory::shared().add(cached);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The same cached object serves every case, so its flag is reset first to keep the cases
    // apart.
    cached->isFollowing = c.initiallyFollowing;
    server().reply("/apis/addRemoveFollowerUser",
                   json{{"status", c.status}, {"message", c.message}});

    auto result = toggle(&FollowService::followUser, "u-9");

    EXPECT_EQ(result->status, c.expected);
    EXPECT_EQ(result->message, c.message);
    EXPECT_EQ(cached->isFollowing, c.followingAfter);
  }
}

TEST_F(FollowServiceTest, UserToggleForSomeoneNotCachedOnlyReports) {
  signIn("u-1");
  server().reply("/apis/addRemoveFollowerUser",
                 json{{"status", "success"}, {"message", "removed"}});

  EXPECT_EQ(toggle(&FollowService::followUser, "u-77")->status, AddRemoveStatus::removed);
  EXPECT_EQ(Factory::shared().userWithID("u-77"), nullptr);
}

TEST_F(FollowServiceTest, DesignerToggleLeavesTheCacheAloneAndLogsTheReply) {
  signIn("u-1");
  auto designer = Designer::make("d1", "vera");
  Factory::shared().add(designer);
  // A second object with id d1 is added as a plain User. The test checks that neither it nor the
  // first designer gets marked by the designer toggle.
  Factory::shared().add(std::static_pointer_cast<User>(Designer::make("d1", "vera")));
  server().reply("/apis/addRemoveFollowerDesigner",
                 json{{"status", "success"}, {"message", "added"}});

  EXPECT_EQ(toggle(&FollowService::followDesigner, "d1")->status, AddRemoveStatus::added);

  EXPECT_FALSE(designer->isFollowing);
  EXPECT_FALSE(Factory::shared().userWithID("d1")->isFollowing);
  // The reply is logged as compact JSON, with its keys in nlohmann's sorted order rather than the
  // order they were scripted.
  EXPECT_EQ(logged(R"(follow designer reponse: {"message":"added","status":"success"})",
                   "followDesigner(of:completion:)"),
            1);
}

// No status is sent. The entry with neither id nor follower_id is dropped, follower_id stands in
// for id, and the users read are not added to the Factory.
TEST_F(FollowServiceTest, FollowersAreReadWithoutTheUnreadableOnes) {
  server().reply("/apis/getDesignerFollowers",
                 json{{"data",
                       {{{"id", "u-1"}, {"username", "ana"}},
                        {{"username", "nobody"}},
                        {{"follower_id", "u-2"}, {"username", "bo"}}}}});
  std::optional<bool> success;
  std::vector<std::string> ids;

  FollowService::getFollowersOfDesigner("d1", [&](auto, auto, bool ok, auto users) {
    success = ok;
    for (const auto& user : users)
      ids.push_back(user->id);
  });
  waitFor([&] { return success.has_value(); });

  EXPECT_TRUE(*success) << "no status is needed";
  EXPECT_EQ(ids, (std::vector<std::string>{"u-1", "u-2"}));
  EXPECT_TRUE(Factory::shared().users().empty());
}

}  // namespace
