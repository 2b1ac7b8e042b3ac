/*
 * Sends the follower-list requests and the follow toggles through ApiRequest. getFollowers serves
 * both follower lists, which differ only in path, parameter and label. followUser updates the
 * shared Factory's user after a toggle, while followDesigner only logs the reply. Each request
 * wraps its completion with once and shares it between the reply handler and the time-out handler.
 */
#include "src/api/FollowService.hpp"

#include <memory>
#include <utility>

#include "kelbrin/Log.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

using Parameters = ApiRequest::Parameters;
using UserListCompletion = UserService::UserListCompletion;

// Entries that User::parseUser rejects are skipped, so three entries with one unreadable give two
// users. A refusal that still carries "data" has its users parsed and passed on, with the flag
// false. The reply path never sends a message.
void getFollowers(std::string path,
                  Parameters parameters,
                  std::string label,
                  UserListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = std::move(label)},
      [done](const ApiReply& reply) {
        std::vector<std::shared_ptr<User>> users;
        const auto* envelope = reply.envelope();
        if (const auto* data = envelope ? objectListField(*envelope, "data") : nullptr) {
          for (const auto& entry : *data) {
            if (auto user = User::parseUser(entry))
              users.push_back(std::move(user));
          }
        }
        // A reply that never arrived, or a refusal, is no list of followers.
        done(std::nullopt, std::nullopt, envelope != nullptr && !reply.isRefusal(),
             std::move(users));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get user list"), false, {}); });
}

// Both follow toggles end a time-out with AddRemoveResult's time-out status and message.
void callWithTimeout(const OnceFor<AddRemoveCompletion>& done) {
  auto result = AddRemoveResult::timedOut();
  done(result.status, std::move(result.message));
}

}  // namespace

void FollowService::getFollowersOfUser(const std::string& userID, UserListCompletion completion) {
  getFollowers("/apis/getUserFollowers", ApiRequest::fields({{"profile_user_id", userID}}),
               "getFollowersOfUser(_:completion:)", std::move(completion));
}

void FollowService::getFollowersOfDesigner(const std::string& designerID,
                                           UserListCompletion completion) {
  getFollowers("/apis/getDesignerFollowers", ApiRequest::fields({{"designer_id", designerID}}),
               "getFollowersOfDesigner(_:completion:)", std::move(completion));
}

void FollowService::followUser(const std::string& userID, AddRemoveCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveFollowerUser"),
       .parameters = ApiRequest::fields({{"following_id", userID}}),
       .gate = UserGate::requiredUser,
       .label = "followUser(of:completion:)"},
      [done, userID](const ApiReply& reply) {
        auto result = reply.addRemoveResult();
        // Only `added` or `removed` changes the cached flag: `added` sets isFollowing to true and
        // `removed` sets it to false. A user unknown to the Factory, or any other status, leaves
        // the cache alone.
        if (result.status == AddRemoveStatus::added || result.status == AddRemoveStatus::removed) {
          if (auto user = Factory::shared().userWithID(userID))
            user->isFollowing = result.status == AddRemoveStatus::added;
        }
        done(result.status, std::move(result.message));
      },
      [done] { callWithTimeout(done); });
}

void FollowService::followDesigner(const std::string& designerID, AddRemoveCompletion completion) {
  constexpr char label[] = "followDesigner(of:completion:)";
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveFollowerDesigner"),
       .parameters = ApiRequest::fields({{"designer_id", designerID}}),
       .gate = UserGate::requiredUser,
       .label = label},
      [done, label](const ApiReply& reply) {
        // A transport failure is logged as "nil" instead of a reply description.
        kelbrin::Log::log(
            "follow designer reponse: " +
                (reply.isTransportFailure() ? std::string("nil") : reply.description()),
            kelbrin::Log::Level::trace, label);
        auto result = reply.addRemoveResult();
        done(result.status, std::move(result.message));
      },
      [done] { callWithTimeout(done); });
}

}  // namespace tavlin
