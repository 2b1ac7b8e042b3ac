// The multipart uploads of PostService: posts of several photos with their tags, of a video, and
// of one photo.

#include <cmath>
#include <filesystem>
#include <iostream>
#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Image.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"
#include "src/model/PostImageTag.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;
using Json = nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr char kCreatePostLog[] = "create-post-log";
constexpr char kNoUserWarning[] = "user id is nil...";

// The text fields every post upload sends. A post without a time stamp is a caller's slip; it is
// sent with the time of the upload rather than dropped.
Fields postFields(const Post& post, const std::string& clientKey) {
  Fields fields{{"user_id", currentUser->id},
                {"title", post.caption.value_or("")},
                {"timestamp", JsonNumber::text(post.timestamp.value_or(kit::Date::now()))}};
  if (!clientKey.empty())
    fields.emplace_back("client_key", clientKey);
  return fields;
}

void addPlaceFields(const Post& post, Fields& fields) {
  if (post.location)
    fields.emplace_back("location", *post.location);
  if (post.longitude)
    fields.emplace_back("longitude", JsonNumber::text(*post.longitude));
  if (post.latitude)
    fields.emplace_back("latitude", JsonNumber::text(*post.latitude));
}

// The tags of every photo as one pretty-printed JSON array of arrays; none when it cannot be
// written as JSON (a coordinate that is not a finite number, a text that is not UTF-8).
std::optional<std::string> tagsText(const std::vector<std::shared_ptr<PostImageInfo>>& imagesInfo) {
  Json photos = Json::array();
  for (const auto& info : imagesInfo) {
    Json tags = Json::array();
    for (const auto& tag : info->tags) {
      if (!tag)
        continue;
      if (!std::isfinite(tag->xPosition) || !std::isfinite(tag->yPosition))
        return std::nullopt;
      tags.push_back({{"price", tag->price.value_or("")},
                      {"shop_it", tag->url.value_or("")},
                      {"title", tag->title},
                      {"x_co_ord", tag->xPosition},
                      {"y_co_ord", tag->yPosition}});
    }
    photos.push_back(std::move(tags));
  }
  try {
    return photos.dump(2);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

ApiRequest::JpegEncoder jpegOf(std::shared_ptr<kit::Image> image) {
  return [image = std::move(image)](double quality) -> std::optional<kit::Bytes> {
    if (!image)
      return std::nullopt;
    return image->jpegData(quality);
  };
}

void logUploadReply(const ApiReply& reply) {
  kelbrin::Log::log("upload reponse: " + (reply.value() ? reply.description() : "nil"),
                    Level::trace, kCreatePostLog);
}

using PostDone = OnceFor<PostService::PostCompletion>;

// The service's refusal of what an upload's file is (as too large), when the reply is one: its
// errors name the file's form part, or "upload" when the whole form was turned down for its size
// before its parts were read. Completed as a file the app itself refuses, so that the person is
// told why and not offered to send the same file again.
std::optional<ApiError> fileRefusal(const ApiReply& reply, std::string_view part) {
  if (!reply.isRefusal())
    return std::nullopt;
  const auto* errors = reply.object("errors");
  if (!errors || !(errors->contains("upload") || errors->contains(std::string(part))))
    return std::nullopt;
  return ApiError{ApiError::kFileDomain, 0,
                  reply.message().value_or("The service does not take this file.")};
}

// What a post upload that could not be made completes with: nothing was sent (nobody signed in,
// a photo missing) or the photos or the form could not be encoded.
void failUpload(const PostDone& done, std::optional<ApiError> error = std::nullopt) {
  done(std::move(error), "", false, nullptr);
}

// Whether a post upload may go ahead: with nobody signed in it is logged under `label` and fails
// at once; without a post nothing is sent and nothing called.
bool mayUploadPost(const std::shared_ptr<Post>& post, const PostDone& done, const char* label) {
  if (!currentUser) {
    kelbrin::Log::log(kNoUserWarning, Level::warning, label);
    failUpload(done);
    return false;
  }
  return post != nullptr;
}

ApiRequest::EncodingFailureHandler photoEncodingFailure(PostDone done) {
  return [done = std::move(done)](const kit::HttpError& error) {
    failUpload(done, ApiError::fromTransport(error));
  };
}

// The reply of the several-photos and video uploads, whose files go as `part`: the new post is
// the "data" object.
ApiRequest::ReplyHandler postReplyHandler(PostDone done, std::string part) {
  return [done = std::move(done), part = std::move(part)](const ApiReply& reply) {
    logUploadReply(reply);
    if (!reply.envelope()) {
      failUpload(done);
      return;
    }
    if (auto refused = fileRefusal(reply, part)) {
      auto message = refused->localizedDescription;
      done(std::move(refused), std::move(message), false, nullptr);
      return;
    }
    std::cout << "create post respond\n" << reply.description() << std::endl;
    const auto* data = reply.object("data");
    done(std::nullopt, reply.message().value_or(""), reply.passesLenientStatusTest(),
         data ? Post::parse(*data) : nullptr);
  };
}

// The reply of the one-photo upload: the new post is "data"."UserPost".
ApiRequest::ReplyHandler imagePostReplyHandler(PostDone done) {
  return [done = std::move(done)](const ApiReply& reply) {
    logUploadReply(reply);
    if (!done.isPending())
      return;
    if (!reply.envelope()) {
      failUpload(done);
      return;
    }
    if (auto refused = fileRefusal(reply, "image")) {
      auto message = refused->localizedDescription;
      done(std::move(refused), std::move(message), false, nullptr);
      return;
    }
    std::shared_ptr<Post> post;
    if (const auto* data = reply.object("data")) {
      const auto* userPost = fieldValue(*data, "UserPost");
      if (userPost && userPost->is_object())
        post = Post::parse(*userPost);
    }
    done(std::nullopt, reply.message().value_or(""), reply.passesLenientStatusTest(),
         std::move(post));
  };
}

std::filesystem::path filePath(std::string location) {
  constexpr std::string_view kFileScheme = "file://";
  if (location.starts_with(kFileScheme))
    location.erase(0, kFileScheme.size());
  return location;
}

// Why a video's file was refused; a form read from a file fails before it is sent for no other
// reason.
std::string videoFailureText(const kit::HttpError& error) {
  return error.kind == kit::HttpError::Kind::fileTooLarge ? PostService::kVideoTooLargeText
                                                          : PostService::kVideoUnreadableText;
}

}  // namespace

void PostService::createMultipleImagesPost(
    const std::vector<std::shared_ptr<PostImageInfo>>& imagesInfo,
    const std::shared_ptr<Post>& post,
    PostCompletion completion,
    const std::string& clientKey) {
  static constexpr char kLabel[] = "createMultipleImagesPost(imagesInfo:post:completion:)";
  auto done = once(std::move(completion));
  if (!mayUploadPost(post, done, kLabel))
    return;
  // A photo entry without its picture can no more be sent than one that fails to encode.
  for (const auto& info : imagesInfo) {
    if (!info || !info->image) {
      failUpload(done);
      return;
    }
  }

  auto fields = postFields(*post, clientKey);
  if (auto tags = tagsText(imagesInfo))
    fields.emplace_back("tags", std::move(*tags));
  else
    kelbrin::Log::log("failed to convert tags info", Level::error, kLabel);
  addPlaceFields(*post, fields);

  const auto uuid = kit::UUID().uuidString();
  std::vector<ApiRequest::FilePart> files;
  for (std::size_t index = 0; index < imagesInfo.size(); ++index) {
    files.push_back({"file[]", uuid + "-" + std::to_string(index), "image/jpeg",
                     jpegOf(imagesInfo[index]->image)});
  }
  ApiRequest::upload({.url = ApiConfig::serviceURL("/apis/createUserPost"),
                      .label = kLabel,
                      .progressLabel = kCreatePostLog,
                      .files = std::move(files),
                      .fields = std::move(fields)},
                     postReplyHandler(done, "file[]"), photoEncodingFailure(done));
}

void PostService::createVideoPost(const std::shared_ptr<Post>& post,
                                  PostCompletion completion,
                                  const std::string& clientKey) {
  static constexpr char kLabel[] = "createVideoPost(_:completion:)";
  auto done = once(std::move(completion));
  if (!mayUploadPost(post, done, kLabel))
    return;
  if (!post->videoURL) {
    done(std::nullopt, "Missing video", false, nullptr);
    return;
  }
  auto fields = postFields(*post, clientKey);
  addPlaceFields(*post, fields);
  std::vector<ApiRequest::FilePart> files;
  files.push_back({"video", "video.mp4", "video/mp4",
                   ApiRequest::FileSource{filePath(*post->videoURL), kMaxVideoBytes}});
  ApiRequest::upload({.url = ApiConfig::serviceURL("/apis/createUserPost"),
                      .label = kLabel,
                      .progressLabel = kCreatePostLog,
                      .files = std::move(files),
                      .fields = std::move(fields)},
                     postReplyHandler(done, "video"), [done](const kit::HttpError& error) {
                       done(ApiError::fromTransport(error), videoFailureText(error), false,
                            nullptr);
                     });
}

void PostService::createImagePost(const std::shared_ptr<kit::Image>& image,
                                  const std::shared_ptr<Post>& post,
                                  PostCompletion completion,
                                  const std::string& clientKey) {
  static constexpr char kLabel[] = "createImagePost(image:post:completion:)";
  auto done = once(std::move(completion));
  if (!mayUploadPost(post, done, kLabel))
    return;
  auto fields = postFields(*post, clientKey);
  addPlaceFields(*post, fields);
  std::vector<ApiRequest::FilePart> files;
  files.push_back({"image", kit::UUID().uuidString(), "image/jpg", jpegOf(image)});
  ApiRequest::upload({.url = ApiConfig::serviceURL("/apis/createPost"),
                      .label = kLabel,
                      .progressLabel = kCreatePostLog,
                      .files = std::move(files),
                      .fields = std::move(fields)},
                     imagePostReplyHandler(done), photoEncodingFailure(done));
}

}  // namespace tavlin
