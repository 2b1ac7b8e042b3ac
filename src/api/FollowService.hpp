#pragma once
// Follows: the followers of a user or of a designer, and the signed-in user's follow toggles for
// users and designers. The user list screen asks for followers; the shared follow toggle of the
// app shell calls the toggles and posts the follow notifications itself. Every request follows
// ApiRequest.

#include <string>

#include "src/api/AddRemoveStatus.hpp"
#include "src/api/UserService.hpp"

namespace tavlin {

class FollowService {
 public:
  // POST "/apis/getUserFollowers" with `profile_user_id`. The flag is false when no reply
  // object came, for a refusal, and on time-out.
  static void getFollowersOfUser(const std::string& userID,
                                 UserService::UserListCompletion completion);
  // POST "/apis/getDesignerFollowers" with `designer_id`; as getFollowersOfUser.
  static void getFollowersOfDesigner(const std::string& designerID,
                                     UserService::UserListCompletion completion);

  // POST "/apis/addRemoveFollowerUser" with `following_id` for the signed-in user; nothing with
  // nobody signed in. An `added` or `removed` result marks the cached user (or the signed-in
  // user) with that identifier as followed or not, before the completion runs.
  static void followUser(const std::string& userID, AddRemoveCompletion completion);
  // POST "/apis/addRemoveFollowerDesigner" with `designer_id`; leaves the shared cache alone.
  static void followDesigner(const std::string& designerID, AddRemoveCompletion completion);
};

}  // namespace tavlin
