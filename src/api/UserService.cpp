/*
 * Sends the user requests through ApiRequest and turns each reply into its completion's arguments.
 * Each request hands one wrapped completion to both its reply handler and its failure handler.
 * When a check fails before sending, the completion is called before the function returns.
 * Blocking and unblocking share sendBlockRequest and differ only in a BlockRequest. List replies
 * are read through usersOf, and a loaded profile goes into the shared Factory before its
 * completion runs.
 */
#include "src/api/UserService.hpp"

#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Image.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;
using UserList = std::vector<std::shared_ptr<User>>;

constexpr char kUserServiceUserProfileLogTag[] = "user-profile-log";

// The message a time-out of the keyword user list passes; the reply path passes none.
std::string userListTimeoutText() {
  return TimeoutText::standard("get user list");
}

// Each object of the reply's `data` list read with `read`, in order, without those it refuses.
template <class Reader>
UserList usersOf(const ApiReply& reply, Reader read) {
  // With no envelope, or no "data" list of objects, the result is empty. Entries for which read
  // returns null are skipped, and reply order is kept.
  UserList users;
  const auto* envelope = reply.envelope();
  if (const auto* data = envelope ? objectListField(*envelope, "data") : nullptr) {
    for (const auto& entry : *data) {
      if (auto user = read(entry))
        users.push_back(std::move(user));
    }
  }
  return users;
}

// The parts of a block request that differ by endpoint: the path, the parameter name for the other
// user, the log label and the two log lines.
struct BlockRequest {
  const char* path;
  const char* key;
  const char* label;
  const char* successText;
  const char* failureText;
};

// Blocking and unblocking differ only in these.
constexpr BlockRequest kBlock{"/apis/blockUser", "post_user_id", "blockUserWith(_:completion:)",
                              "successfully blocked user.", "failed to block user."};
constexpr BlockRequest kUnblock{"/apis/unBlocked", "block_user_id",
                                "unblockUserWith(_:completion:)", "successfully unblocked user.",
                                "failed to unblock user."};

void sendBlockRequest(const BlockRequest& request,
                      const std::string& userID,
                      UserService::SuccessCompletion completion) {
  // Checked before anything is sent, so the completion runs at once with false.
  if (!currentUser || userID.empty()) {
    once(std::move(completion))(false);
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(request.path),
       .parameters = ApiRequest::fields({{request.key, userID}}),
       .gate = UserGate::requiredUser,
       .label = request.label},
      [done, request](const ApiReply& reply) {
        Console::writeLine(reply.resultDescription());
        // Only a reply that says it worked counts: a refusal ("fail") leaves the user as they were.
        bool success = reply.passesLenientStatusTest();
        kelbrin::Log::log(success ? request.successText : request.failureText, Level::trace,
                          request.label);
        // The notification is posted before the completion is called.
        if (success)
          kit::NotificationCenter::defaultCenter().post(NotificationName::didUpdateBlockedUsers);
        done(success);
      },
      [done] { done(false); });
}

// The switch has a single case and falls through to the profile-picture path. An enum value added
// without its own case and return would be sent to this path too.
std::string imageUploadPath(UserService::ImageUploadEndpoint endpoint) {
  switch (endpoint) {
    case UserService::ImageUploadEndpoint::updateProfilePic:
      break;
  }
  return "/apis/updateProfilePic";
}

}  // namespace

void UserService::getUserListByKeyword(std::int64_t offset,
                                       const std::string& keyword,
                                       UserListCompletion completion) {
  // The offset goes in as a JSON number, not as text. The keyword is added only when non-empty, so
  // an empty keyword sends just the offset.
  auto parameters = ApiRequest::fields({{"offset", offset}});
  if (!keyword.empty())
    parameters["keyword"] = keyword;
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getUserList"),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = "getUserListByKeyword(offset:keyword:completion:)"},
      [done](const ApiReply& reply) {
        auto users = usersOf(reply, [](const nlohmann::json& entry) {
          auto user = User::parseUser(entry);
          // A user whose name is empty or only whitespace and newlines, such as " \n", becomes
          // null, so usersOf drops it.
          if (user && kit::Text::trimmingWhitespacesAndNewlines(user->username).empty())
            user = nullptr;
          return user;
        });
        // A reply that never arrived, or a refusal, is no list of users.
        done(std::nullopt, std::nullopt, reply.envelope() != nullptr && !reply.isRefusal(),
             std::move(users));
      },
      [done] { done(std::nullopt, userListTimeoutText(), false, {}); });
}

void UserService::getUserProfileWith(const std::optional<std::string>& userID,
                                     const std::optional<std::string>& username,
                                     UserProfileCompletion completion) {
  // This applies only when both are absent. An empty userID with no username is still sent, with
  // no identifying parameter.
  if (!userID && !username) {
    once(std::move(completion))(std::nullopt, kUserProfileFailureText, false, nullptr);
    return;
  }
  auto parameters = Parameters::object();
  // An empty userID falls back to the username. For example, userID "" with username "ann" sends
  // username=ann.
  if (userID && !userID->empty())
    parameters["profile_user_id"] = *userID;
  else if (username)
    parameters["username"] = *username;

  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getUserProfile"),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = "getUserProfileWith(userID:username:completion:)"},
      [done](const ApiReply& reply) {
        kelbrin::Log::log("get user profile response: " + reply.resultDescription(), Level::trace,
                          kUserServiceUserProfileLogTag);
        if (reply.envelope()) {
          kelbrin::Log::log("get user profile response data: " + reply.description(), Level::trace,
                            kUserServiceUserProfileLogTag);
        }
        const auto* data = reply.object("data");
        // A missing "data" object and one that parseUser refuses both end in the failure text with
        // success false.
        auto user = data ? User::parseUser(*data) : nullptr;
        if (!user) {
          done(std::nullopt, kUserProfileFailureText, false, nullptr);
          return;
        }
        // The user is stamped and stored in the shared Factory before the completion runs, so code
        // called from the completion finds the fresh copy there.
        user->networkUpdateTimestamp = kit::Date::now();
        Factory::shared().addOrReplace(user);
        done(std::nullopt, std::nullopt, true, std::move(user));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get user profile"), false, nullptr); });
}

void UserService::blockUserWith(const std::string& userID, SuccessCompletion completion) {
  sendBlockRequest(kBlock, userID, std::move(completion));
}

void UserService::unblockUserWith(const std::string& userID, SuccessCompletion completion) {
  sendBlockRequest(kUnblock, userID, std::move(completion));
}

void UserService::getBlockedUserListFor(const std::string& userID, UserListCompletion completion) {
  constexpr char label[] = "getBlockedUserListFor(_:completion:)";
  auto done = once(std::move(completion));
  // A time-out completes with false, no message and no users. The keyword list, by contrast,
  // passes its time-out text.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/blockedUserList"),
       .parameters = ApiRequest::fields({{"user_id", userID}}),
       .label = label},
      [done, label](const ApiReply& reply) {
        kelbrin::Log::log("blocked user list response: " + reply.resultDescription(), Level::trace,
                          label);
        // Entries that parseBlockedUser refuses are skipped. Unlike the keyword list, no check is
        // made on the user name.
        auto users = usersOf(reply, &User::parseBlockedUser);
        // A reply that never arrived, or a refusal, is no list of blocked users.
        done(std::nullopt, std::nullopt, reply.envelope() != nullptr && !reply.isRefusal(),
             std::move(users));
      },
      [done] { done(std::nullopt, std::nullopt, false, {}); });
}

void UserService::updateProfile(const std::string& userID,
                                const nlohmann::json& params,
                                ProfileUpdateCompletion completion) {
  constexpr char label[] = "updateProfile(of:params:completion:)";
  // Checked before sending, so the completion runs at once with false and the failure text.
  if (userID.empty()) {
    kelbrin::Log::log("user id is empty", Level::warning, label);
    once(std::move(completion))(false, kProfileUpdateFailureText);
    return;
  }
  // Params that are not a JSON object are replaced by an empty one. user_id then overwrites any
  // user_id in params, so the request always names userID.
  auto parameters = params.is_object() ? params : Parameters::object();
  parameters["user_id"] = userID;

  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/updateProfile"),
       .parameters = std::move(parameters),
       .label = label},
      [done](const ApiReply& reply) {
        // Success uses the exact status test, not the lenient one used by blocking. The reply's
        // own message is passed on when present, otherwise the failure text.
        done(reply.passesExactStatusTest(), reply.message().value_or(kProfileUpdateFailureText));
      },
      [done] { done(false, TimeoutText::network("update profile")); });
}

void UserService::uploadImageWith(const std::string& userID,
                                  const std::string& imageParamName,
                                  const std::shared_ptr<const kit::Image>& image,
                                  ImageUploadEndpoint to,
                                  ImageUploadCompletion completion) {
  constexpr char label[] = "uploadImageWith(userID:imageParamName:image:to:completion:)";
  // Only an empty userID or a null image stops the upload here. The completion then gets none at
  // once.
  if (userID.empty() || !image) {
    once(std::move(completion))(std::nullopt);
    return;
  }

  auto done = once(std::move(completion));
  // Each upload names its file with a fresh UUID string. The image is encoded by a callable that
  // keeps its own reference to the image, with the JPEG quality supplied by whoever calls it.
  ApiRequest::upload(
      {.url = ApiConfig::serviceURL(imageUploadPath(to)),
       .label = label,
       .files = {{.name = imageParamName,
                  .fileName = kit::UUID().uuidString(),
                  .mimeType = "image/jpg",
                  .content = ApiRequest::JpegEncoder(
                      [image](double quality) { return image->jpegData(quality); })}},
       .fields = {{"user_id", userID}}},
      [done, label](const ApiReply& reply) {
        kelbrin::Log::log("reponse: " + (reply.value() ? reply.description() : std::string("nil")),
                          Level::trace, label);
        // The profile picture is what was uploaded; a cover picture in the same reply is not it.
        // A reply that says it failed is a refusal, whatever data came with it.
        const auto* data = reply.object("data");
        std::optional<std::string> address;
        if (data && !reply.isRefusal())
          address = textField(*data, "profile_pic", "cover_img");
        // An HTTP failure completes with none, just as a refused reply or one without data does.
        done(std::move(address));
      },
      [done](const kit::HttpError&) { done(std::nullopt); });
}

}  // namespace tavlin
