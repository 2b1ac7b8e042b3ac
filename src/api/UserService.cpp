#include "src/api/UserService.hpp"

#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Image.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;
using UserList = std::vector<std::shared_ptr<User>>;

constexpr char kUserProfileLogTag[] = "user-profile-log";

std::string userListTimeoutText() {
  return TimeoutText::standard("get user list");
}

// Each object of the reply's `data` list read with `read`, in order, without those it refuses.
template <class Reader>
UserList usersOf(const ApiReply& reply, Reader read) {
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
  if (!currentUser || userID.empty()) {
    if (completion)
      completion(false);
    return;
  }
  auto shared = std::make_shared<UserService::SuccessCompletion>(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(request.path),
       .parameters = Parameters::object({{request.key, userID}}),
       .gate = UserGate::requiredUser,
       .label = request.label},
      [shared, request](const ApiReply& reply) {
        Console::writeLine(reply.resultDescription());
        // Only a reply that says it worked counts: a refusal ("fail") leaves the user as they were.
        bool success = reply.passesLenientStatusTest();
        kelbrin::Log::log(success ? request.successText : request.failureText, Level::trace,
                          request.label);
        if (*shared)
          (*shared)(success);
      },
      [shared] {
        if (*shared)
          (*shared)(false);
      });
}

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
  auto parameters = Parameters::object({{"offset", offset}});
  if (!keyword.empty())
    parameters["keyword"] = keyword;
  auto shared = std::make_shared<UserListCompletion>(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getUserList"),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = "getUserListByKeyword(offset:keyword:completion:)"},
      [shared](const ApiReply& reply) {
        auto users = usersOf(reply, [](const nlohmann::json& entry) {
          auto user = User::parseUser(entry);
          if (user && kit::Text::trimmingWhitespacesAndNewlines(user->username).empty())
            user = nullptr;
          return user;
        });
        // The status is not read, but a reply that never arrived is no list of users.
        if (*shared)
          (*shared)(std::nullopt, std::nullopt, reply.envelope() != nullptr, std::move(users));
      },
      [shared] {
        if (*shared)
          (*shared)(std::nullopt, userListTimeoutText(), false, {});
      });
}

void UserService::getUserProfileWith(const std::optional<std::string>& userID,
                                     const std::optional<std::string>& username,
                                     UserProfileCompletion completion) {
  if (!userID && !username)
    return;
  auto parameters = Parameters::object();
  if (userID && !userID->empty())
    parameters["profile_user_id"] = *userID;
  else if (username)
    parameters["username"] = *username;

  auto shared = std::make_shared<UserProfileCompletion>(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getUserProfile"),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = "getUserProfileWith(userID:username:completion:)"},
      [shared](const ApiReply& reply) {
        kelbrin::Log::log("get user profile response: " + reply.resultDescription(), Level::trace,
                          kUserProfileLogTag);
        if (reply.envelope()) {
          kelbrin::Log::log("get user profile response data: " + reply.description(), Level::trace,
                            kUserProfileLogTag);
        }
        const auto* data = reply.object("data");
        auto user = data ? User::parseUser(*data) : nullptr;
        if (!user) {
          if (*shared)
            (*shared)(std::nullopt, kUserProfileFailureText, false, nullptr);
          return;
        }
        user->networkUpdateTimestamp = kit::Date::now();
        Factory::shared().addOrReplace(user);
        if (*shared)
          (*shared)(std::nullopt, std::nullopt, true, std::move(user));
      },
      [shared] {
        if (*shared)
          (*shared)(std::nullopt, TimeoutText::standard("get user profile"), false, nullptr);
      });
}

void UserService::blockUserWith(const std::string& userID, SuccessCompletion completion) {
  sendBlockRequest(kBlock, userID, std::move(completion));
}

void UserService::unblockUserWith(const std::string& userID, SuccessCompletion completion) {
  sendBlockRequest(kUnblock, userID, std::move(completion));
}

void UserService::getBlockedUserListFor(const std::string& userID, UserListCompletion completion) {
  constexpr char label[] = "getBlockedUserListFor(_:completion:)";
  auto shared = std::make_shared<UserListCompletion>(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/blockedUserList"),
       .parameters = Parameters::object({{"user_id", userID}}),
       .label = label},
      [shared, label](const ApiReply& reply) {
        kelbrin::Log::log("blocked user list response: " + reply.resultDescription(), Level::trace,
                          label);
        auto users = usersOf(reply, &User::parseBlockedUser);
        // The status is not read, but a reply that never arrived is no list of blocked users.
        if (*shared)
          (*shared)(std::nullopt, std::nullopt, reply.envelope() != nullptr, std::move(users));
      },
      [shared] {
        if (*shared)
          (*shared)(std::nullopt, std::nullopt, false, {});
      });
}

void UserService::updateProfile(const std::string& userID,
                                const nlohmann::json& params,
                                ProfileUpdateCompletion completion) {
  constexpr char label[] = "updateProfile(of:params:completion:)";
  if (userID.empty()) {
    kelbrin::Log::log("user id is empty", Level::warning, label);
    return;
  }
  auto parameters = params.is_object() ? params : Parameters::object();
  parameters["user_id"] = userID;

  auto shared = std::make_shared<ProfileUpdateCompletion>(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/updateProfile"),
       .parameters = std::move(parameters),
       .label = label},
      [shared](const ApiReply& reply) {
        if (*shared) {
          (*shared)(reply.passesExactStatusTest(),
                    reply.message().value_or(kProfileUpdateFailureText));
        }
      },
      [shared] {
        if (*shared)
          (*shared)(false, TimeoutText::network("update profile"));
      });
}

void UserService::uploadImageWith(const std::string& userID,
                                  const std::string& imageParamName,
                                  const std::shared_ptr<const kit::Image>& image,
                                  ImageUploadEndpoint to,
                                  ImageUploadCompletion completion) {
  constexpr char label[] = "uploadImageWith(userID:imageParamName:image:to:completion:)";
  if (userID.empty() || !image)
    return;

  auto shared = std::make_shared<ImageUploadCompletion>(std::move(completion));
  ApiRequest::upload(
      {.url = ApiConfig::serviceURL(imageUploadPath(to)),
       .label = label,
       .files = {{.name = imageParamName,
                  .fileName = kit::UUID().uuidString(),
                  .mimeType = "image/jpg",
                  .content = ApiRequest::JpegEncoder(
                      [image](double quality) { return image->jpegData(quality); })}},
       .fields = {{"user_id", userID}}},
      [shared, label](const ApiReply& reply) {
        kelbrin::Log::log("reponse: " + (reply.value() ? reply.description() : std::string("nil")),
                          Level::trace, label);
        // The profile picture is what was uploaded; a cover picture in the same reply is not it.
        const auto* data = reply.object("data");
        std::optional<std::string> address;
        if (data)
          address = textField(*data, "profile_pic", "cover_img");
        if (*shared)
          (*shared)(std::move(address));
      },
      [shared](const kit::HttpError&) {
        if (*shared)
          (*shared)(std::nullopt);
      });
}

}  // namespace tavlin
