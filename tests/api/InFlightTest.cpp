// The marks of changes on their way: one per key, let go by end() or by the last copy going, and
// all at once when the session ends, without an old mark freeing a newer one of its key.

#include "src/api/InFlight.hpp"

#include "src/model/CurrentUser.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using tavlin::InFlight;

class InFlightTest : public support::ApiTestEnvironment {};

TEST_F(InFlightTest, OneMarkPerKeyUntilItEndsOrGoes) {
  auto follow = InFlight::begin("follow-user:u-2");
  ASSERT_TRUE(follow);
  EXPECT_FALSE(InFlight::begin("follow-user:u-2")) << "the same change is already on its way";
  EXPECT_TRUE(InFlight::begin("follow-user:u-3")) << "another person's is not";
  EXPECT_TRUE(InFlight::contains("follow-user:u-2"));

  auto copy = follow;
  follow.reset();
  EXPECT_TRUE(InFlight::contains("follow-user:u-2")) << "a copy still holds it";
  copy->end();
  EXPECT_FALSE(InFlight::contains("follow-user:u-2"));
  auto again = InFlight::begin("follow-user:u-2");
  ASSERT_TRUE(again);
  copy.reset();  // the ended mark going leaves the new one alone
  EXPECT_TRUE(InFlight::contains("follow-user:u-2"));
  again.reset();
  EXPECT_FALSE(InFlight::contains("follow-user:u-2")) << "dropped with its last copy";
}

TEST_F(InFlightTest, TheSessionsEndLetsEveryMarkGoAndALateOldMarkFreesNothing) {
  signIn();
  auto old = InFlight::begin("delete-post:p1");
  ASSERT_TRUE(old);
  tavlin::endSession();
  EXPECT_FALSE(InFlight::contains("delete-post:p1")) << "its answer will never come";
  auto fresh = InFlight::begin("delete-post:p1");
  ASSERT_TRUE(fresh);
  old->end();
  EXPECT_TRUE(InFlight::contains("delete-post:p1"));
  EXPECT_FALSE(InFlight::begin("delete-post:p1"));
}

}  // namespace
