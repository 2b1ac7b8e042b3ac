#pragma once
// Requests about people: the user list by keyword, one user's profile, blocking and the blocked
// accounts, the profile update and the profile picture upload. Called by the start-up prefetch,
// the profile, user list, comment, discovery, search and post screens; every request follows
// ApiRequest. Static functions only.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/User.hpp"

namespace kit {
class Image;
}

namespace tavlin {

class UserService {
 public:
  // The user lists (by keyword, followers, blocked accounts): no error ever, a message (the
  // time-out text), a success flag and the users in reply order.
  using UserListCompletion = std::function<void(std::optional<ApiError> error,
                                                std::optional<std::string> message,
                                                bool success,
                                                std::vector<std::shared_ptr<User>> users)>;
  using UserProfileCompletion = std::function<void(std::optional<ApiError> error,
                                                   std::optional<std::string> message,
                                                   bool success,
                                                   std::shared_ptr<User> user)>;
  using SuccessCompletion = std::function<void(bool success)>;
  using ProfileUpdateCompletion = std::function<void(bool success, std::string message)>;
  // The address of the stored picture, or none when the upload failed.
  using ImageUploadCompletion = std::function<void(std::optional<std::string> imageURL)>;

  // Where a picture can be uploaded: always an endpoint of the app's own service.
  enum class ImageUploadEndpoint { updateProfilePic };

  static constexpr char kUserProfileFailureText[] =
      "Failed to get user profile at the moment, please try later";
  static constexpr char kProfileUpdateFailureText[] =
      "Unable to update profile at the moment, please try later.";

  // POST "/apis/getUserList" with `offset` (a number) and `keyword` unless it is empty. Users
  // with a blank user name are left out. The flag is false when no reply object came, for a
  // refusal, and on time-out.
  static void getUserListByKeyword(std::int64_t offset,
                                   const std::string& keyword,
                                   UserListCompletion completion);
  // POST "/apis/getUserProfile" with `profile_user_id` when `userID` is given and not empty,
  // else `username` when given. A user read from the reply's `data` replaces the shared cache's
  // copy, stamped with the load time. With neither argument nothing is sent and the completion
  // runs at once with the failure text.
  static void getUserProfileWith(const std::optional<std::string>& userID,
                                 const std::optional<std::string>& username,
                                 UserProfileCompletion completion);

  // --- Blocking ---

  // POST "/apis/blockUser" with the signed-in user and `post_user_id`. Completes with whether the
  // service confirmed it; at once with false when nobody is signed in or `userID` is empty. A
  // confirmed block or unblock posts "didUpdateBlockedUsers" before completing.
  static void blockUserWith(const std::string& userID, SuccessCompletion completion);
  // POST "/apis/unBlocked" with the signed-in user and `block_user_id`; otherwise as blocking.
  static void unblockUserWith(const std::string& userID, SuccessCompletion completion);
  // POST "/apis/blockedUserList" with `user_id` = `userID`, whoever is signed in. The flag is
  // false when no reply object came, for a refusal, and on time-out.
  static void getBlockedUserListFor(const std::string& userID, UserListCompletion completion);

  // --- Profile changes ---

  // POST "/apis/updateProfile" with the changed fields as given and `user_id` = `userID`. With an
  // empty `userID` nothing is sent and the completion runs at once with false and the failure
  // text.
  static void updateProfile(const std::string& userID,
                            const nlohmann::json& params,
                            ProfileUpdateCompletion completion);
  // Uploads `image` as JPEG under the form field `imageParamName`, with `user_id`. Completes with
  // the stored picture's address, or with none when the upload or the reply fails. When `userID`
  // is empty or the image cannot be encoded, nothing is sent and it completes at once with none.
  static void uploadImageWith(const std::string& userID,
                              const std::string& imageParamName,
                              const std::shared_ptr<const kit::Image>& image,
                              ImageUploadEndpoint to,
                              ImageUploadCompletion completion);
};

}  // namespace tavlin
