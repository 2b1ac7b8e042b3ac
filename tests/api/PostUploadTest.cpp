/*
 * Tests the three ways PostService uploads a post (several photos with tags, one photo, or a video
 * file) against the loopback server that ApiTestEnvironment provides. Each test signs in, sets a
 * reply for the endpoint, and calls a PostService method with a CompletionRecorder callback. It
 * then waits until the recorder holds the expected number of completions and inspects the recorded
 * multipart request and each completion tuple of error, message, success and post. The helpers
 * build posts with fixed values, so the expected form fields can be written as literals. Some
 * tests swap the HTTP client through ApiRequest::setHttpClient to change its stall timeout or
 * temporary directory before uploading.
 */
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "platform/net/HttpClient.hpp"
#include "platform/ui/Image.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/JsonNumber.hpp"
#include "src/model/PostImageTag.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"
#include "tests/support/GuardedFifo.hpp"
#include "tests/support/HeldReply.hpp"

namespace {

using tavlin::Post;
using tavlin::PostImageInfo;
using tavlin::PostImageTag;
using tavlin::PostService;
using Reply = support::LoopbackServer::Reply;
using Part = support::LoopbackServer::Part;
using json = nlohmann::json;

// Label under which the upload progress and the server response are logged; tests count matching
// log entries with it.
constexpr char kProgressLabel[] = "create-post-log";

// Post object the server returns under "data"; tests check that the completed post carries the id
// given here.
json postObject(const std::string& id) {
  return {{"post_id", id}, {"post_title", "Three looks"}, {"post_user_id", "u-42"}};
}

// A small solid-colour image; the colour only tells the entries of a test apart.
std::shared_ptr<kit::Image> photo(kit::Color color) {
  return kit::Image::filled({8, 6}, color);
}

// Bundles a photo with its tags; a test also passes a null image here to reach the failure path.
std::shared_ptr<PostImageInfo> photoEntry(std::shared_ptr<kit::Image> image,
                                          std::vector<std::shared_ptr<PostImageTag>> tags) {
  auto info = std::make_shared<PostImageInfo>();
  info->image = std::move(image);
  info->tags = std::move(tags);
  return info;
}

// Title and coordinates go to the constructor; an absent price or url is uploaded as an empty
// string, as the tag JSON expected below shows.
std::shared_ptr<PostImageTag> tag(const std::string& title,
                                  double x,
                                  double y,
                                  std::optional<std::string> price,
                                  std::optional<std::string> url) {
  auto made = std::make_shared<PostImageTag>(title, x, y);
  made->price = std::move(price);
  made->url = std::move(url);
  return made;
}

// Post with an empty id and every optional field set, so each one appears in the form: caption as
// "title", timestamp 1700000000.5 as "1700000000.5", then location, longitude and latitude; tests
// reset fields to check that they are left out.
std::shared_ptr<Post> newPost() {
  auto post = std::make_shared<Post>("");
  post->caption = "Three looks for the rain";
  post->timestamp = 1700000000.5;
  post->location = "Bergen";
  post->longitude = 5.32;
  post->latitude = 60.39;
  return post;
}

// The most memory the process has held so far.
long peakMemoryKiB() {
  // Zero-initialised, so if getrusage fails the reading is 0 rather than garbage.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is a high-water mark (kilobytes on Linux) and never falls, so a rise between two
  // readings means a new peak was reached in between.
  return usage.ru_maxrss;
}

bool isJpeg(const std::string& bytes) {
  // Checks only the JPEG start-of-image marker; at least three bytes are required.
  return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

bool isUuid(const std::string& text) {
  // Accepts only the 36-character 8-4-4-4-12 form: dashes at 8, 13, 18 and 23 and hex digits in
  // either case everywhere else.
  if (text.size() != 36)
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-'))
      return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

// Completion tuples are read as error, message, success and post, in that order, by the structured
// bindings in the tests.
class PostUploadTest : public support::ApiTestEnvironment {
 protected:
  using Calls = support::CompletionRecorder<PostService::PostCompletion>;

  // The text fields of a request, by name.
  static std::map<std::string, std::string> fields(const support::LoopbackServer::Request& sent) {
    // File parts are recognised by a non-empty file name and skipped; if two text parts share a
    // name, the later one wins.
    std::map<std::string, std::string> result;
    for (const auto& part : sent.parts) {
      if (part.fileName.empty())
        result[part.name] = part.bytes;
    }
    return result;
  }
};

TEST_F(PostUploadTest, SeveralPhotosGoUpInOrderWithTheirTagsAndFields) {
  // The multi-photo endpoint replies with a message and the post under "data".
  server().reply(
      "/apis/createUserPost",
      json{{"status", "success"}, {"message", "Post created"}, {"data", postObject("p31")}});
  // The id passed here must come back as the "user_id" field.
  signIn("u-42");
  const std::vector<std::shared_ptr<PostImageInfo>> photos = {
      photoEntry(photo(kit::Color::black()),
                 {tag("Raincoat", 0.25, 0.5, "$120", "https://shop.example/coat"),
                  tag("Boots", 0.5, 0.875, std::nullopt, std::nullopt)}),
      photoEntry(photo(kit::Color::white()), {}),
      photoEntry(photo(kit::Color::gray()), {tag("Scarf", 1, 0, "40", std::nullopt)}),
  };
  Calls calls;

  PostService::createMultipleImagesPost(photos, newPost(), calls.callback());
  waitFor([&] { return calls.count() == 1; });

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.path, "/apis/createUserPost");
  EXPECT_EQ(sent.header("GlobalToken"), kToken);
  ASSERT_GE(sent.parts.size(), 3u);
  // The first file name begins with the shared UUID; each file must then be named that UUID plus
  // "-" and its index, which proves one UUID per upload and the photo order.
  const std::string uuid = sent.parts[0].fileName.substr(0, 36);
  EXPECT_TRUE(isUuid(uuid)) << sent.parts[0].fileName;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent.parts[i].name, "file[]");
    EXPECT_EQ(sent.parts[i].fileName, uuid + "-" + std::to_string(i));
    EXPECT_EQ(sent.parts[i].contentType, "image/jpeg");
    EXPECT_TRUE(isJpeg(sent.parts[i].bytes));
  }
  // The files come first, then only text fields.
  for (std::size_t i = 3; i < sent.parts.size(); ++i)
    EXPECT_EQ(sent.parts[i].fileName, "") << sent.parts[i].name;

  auto text = fields(sent);
  const auto tags = json::parse(text["tags"]);
  // The tags field is pretty-printed JSON, so it contains line breaks; it is parsed separately and
  // erased so the remaining text fields compare exactly.
  EXPECT_NE(text["tags"].find('\n'), std::string::npos) << "pretty-printed";
  text.erase("tags");
  EXPECT_EQ(text, (std::map<std::string, std::string>{{"user_id", "u-42"},
                                                      {"title", "Three looks for the rain"},
                                                      {"timestamp", "1700000000.5"},
                                                      {"location", "Bergen"},
                                                      {"longitude", "5.32"},
                                                      {"latitude", "60.39"}}));
  // One array per photo in photo order: the photo without tags gives an empty array, and the Boots
  // tag's missing price and url become "".
  EXPECT_EQ(tags, (json{{{{"price", "$120"},
                          {"shop_it", "https://shop.example/coat"},
                          {"title", "Raincoat"},
                          {"x_co_ord", 0.25},
                          {"y_co_ord", 0.5}},
                         {{"price", ""},
                          {"shop_it", ""},
                          {"title", "Boots"},
                          {"x_co_ord", 0.5},
                          {"y_co_ord", 0.875}}},
                        json::array(),
                        {{{"price", "40"},
                          {"shop_it", ""},
                          {"title", "Scarf"},
                          {"x_co_ord", 1.0},
                          {"y_co_ord", 0.0}}}}));
  EXPECT_TRUE(tags[0][0]["x_co_ord"].is_number());

  const auto& [error, message, success, post] = calls.only();
  EXPECT_FALSE(error);
  EXPECT_EQ(message, "Post created");
  EXPECT_TRUE(success);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->id, "p31");
  // Progress is logged once, at completion.
  EXPECT_EQ(logged("upload progress: 1.0", kProgressLabel), 1);
  // The response is logged as compact JSON with object keys in sorted order.
  EXPECT_EQ(logged("upload reponse: {\"data\":{\"post_id\":\"p31\",\"post_title\":\"Three "
                   "looks\",\"post_user_id\":\"u-42\"},\"message\":\"Post "
                   "created\",\"status\":\"success\"}",
                   kProgressLabel),
            1);
}

// Each broken tag makes the whole tags field unwritable: a NaN x, an infinite y, or a title ending
// in an incomplete UTF-8 sequence.
TEST_F(PostUploadTest, TagsThatCannotBeWrittenAsJsonAreLeftOutAndThePhotosStillGoUp) {
  server().reply("/apis/createUserPost",
                 json{{"status", "success"}, {"message", "ok"}, {"data", postObject("p32")}});
  signIn();
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  const double infinite = std::numeric_limits<double>::infinity();
  for (const auto& broken : {tag("Coat", notANumber, 0.5, std::nullopt, std::nullopt),
                             tag("Coat", 0.5, infinite, std::nullopt, std::nullopt),
                             tag("Co\xC3", 0.5, 0.5, std::nullopt, std::nullopt)}) {
    SCOPED_TRACE(broken->title);
    // The server keeps every request across iterations, so the count is taken before each upload
    // and back() is this upload's request.
    const std::size_t before = server().requestCount();
    Calls calls;

    PostService::createMultipleImagesPost(
        {photoEntry(photo(kit::Color::black()), {tag("Hat", 0.5, 0.5, "9", std::nullopt)}),
         photoEntry(photo(kit::Color::white()), {broken})},
        newPost(), calls.callback());
    waitFor([&] { return calls.count() == 1; });

    ASSERT_EQ(server().requestCount(), before + 1);
    const auto sent = server().requests().back();
    // The whole field is dropped, including the valid Hat tag of the first photo, yet both photos
    // and the title are still sent.
    EXPECT_EQ(fields(sent).count("tags"), 0u);
    EXPECT_EQ(fields(sent)["title"], "Three looks for the rain");
    EXPECT_EQ(std::count_if(sent.parts.begin(), sent.parts.end(),
                            [](const Part& part) { return part.name == "file[]"; }),
              2);
    // The upload still succeeds.
    EXPECT_TRUE(std::get<2>(calls.only()));
  }
  // One log line per broken case, three in all.
  EXPECT_EQ(logged("failed to convert tags info",
                   "createMultipleImagesPost(imagesInfo:post:completion:)"),
            3);
}

TEST_F(PostUploadTest, OnePhotoGoesUpAsImageJpgUnderAUuidName) {
  // The single-photo endpoint nests the post under data.UserPost and sends no message, so the
  // completion's message is "".
  server().reply("/apis/createPost",
                 json{{"status", "success"}, {"data", {{"UserPost", postObject("p40")}}}});
  signIn("u-42");
  Calls calls;

  PostService::createImagePost(photo(kit::Color::black()), newPost(), calls.callback());
  waitFor([&] { return calls.count() == 1; });

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.path, "/apis/createPost");
  ASSERT_FALSE(sent.parts.empty());
  EXPECT_EQ(sent.parts[0].name, "image");
  // The bare UUID has no extension, unlike the indexed names of the multi-photo upload.
  EXPECT_TRUE(isUuid(sent.parts[0].fileName)) << "no extension: " << sent.parts[0].fileName;
  // "image/jpg" here, while each part of the multi-photo upload is "image/jpeg".
  EXPECT_EQ(sent.parts[0].contentType, "image/jpg");
  EXPECT_TRUE(isJpeg(sent.parts[0].bytes));
  EXPECT_EQ(fields(sent).count("tags"), 0u);
  const auto& [error, message, success, post] = calls.only();
  EXPECT_EQ(message, "");
  EXPECT_TRUE(success);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->id, "p40");
  EXPECT_EQ(logged("upload progress: 1.0", kProgressLabel), 1);
}

TEST_F(PostUploadTest, PostFieldsFollowWhatThePostHolds) {
  // Each case changes a fresh post and lists the exact text fields expected: absent optional
  // fields are left out, but a missing caption is still sent as an empty title.
  struct Case {
    const char* what;
    std::function<void(Post&)> change;
    std::map<std::string, std::string> expected;
  };
  // Expected stamp for the unstamped case: the test clock's time as JsonNumber writes it, read
  // before any upload runs.
  const std::string now = tavlin::JsonNumber::text(clock().now());
  const Case cases[] = {
      {"no caption, no place",
       [](Post& p) {
         p.caption.reset();
         p.location.reset();
         p.longitude.reset();
         p.latitude.reset();
       },
       {{"user_id", "u-42"}, {"title", ""}, {"timestamp", "1700000000.5"}}},
      {"a place name only",
       [](Post& p) {
         p.longitude.reset();
         p.latitude.reset();
       },
       {{"user_id", "u-42"},
        {"title", "Three looks for the rain"},
        {"timestamp", "1700000000.5"},
        {"location", "Bergen"}}},
      // A post the editor forgot to stamp goes out with the time of the upload.
      {"no time stamp",
       [](Post& p) {
         p.timestamp.reset();
         p.location.reset();
         p.longitude.reset();
         p.latitude.reset();
       },
       {{"user_id", "u-42"}, {"title", "Three looks for the rain"}, {"timestamp", now}}},
  };
  // The reply has no data, so every case completes successfully with no post.
  server().reply("/apis/createPost", json{{"status", "success"}});
  signIn("u-42");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto post = newPost();
    c.change(*post);
    Calls calls;
    const auto before = server().requestCount();
    PostService::createImagePost(photo(kit::Color::white()), post, calls.callback());
    waitFor([&] { return calls.count() == 1; });
    ASSERT_EQ(server().requestCount(), before + 1);
    EXPECT_EQ(fields(server().requests().back()), c.expected);
    EXPECT_TRUE(std::get<2>(calls.only()));
    EXPECT_FALSE(std::get<3>(calls.only())) << "no post without data.UserPost";
  }
}

TEST_F(PostUploadTest, VideoGoesUpAsVideoMp4WhateverTheFileIsCalled) {
  server().reply("/apis/createUserPost",
                 json{{"status", "success"}, {"message", "ok"}, {"data", postObject("p50")}});
  signIn("u-42");
  const auto file = tempDir() / "IMG_0042.MOV";
  // The explicit length keeps the leading zero bytes that a C-string constructor would stop at;
  // the CRLF and "--" text resembles multipart delimiters, so the byte comparison shows the body
  // was not altered.
  const std::string bytes(
      "\x00\x00\x00\x18"
      "ftypmp42 video bytes\r\n--x",
      30);
  std::ofstream(file, std::ios::binary) << bytes;
  auto post = newPost();
  // A file URL naming a .MOV file; the part is still named video.mp4 with type video/mp4.
  post->videoURL = "file://" + file.string();
  Calls calls;

  PostService::createVideoPost(post, calls.callback());
  waitFor([&] { return calls.count() == 1; });

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.path, "/apis/createUserPost");
  ASSERT_FALSE(sent.parts.empty());
  EXPECT_EQ(sent.parts[0].name, "video");
  EXPECT_EQ(sent.parts[0].fileName, "video.mp4");
  EXPECT_EQ(sent.parts[0].contentType, "video/mp4");
  // The file's bytes arrive unchanged, embedded zeros included.
  EXPECT_EQ(sent.parts[0].bytes, bytes);
  EXPECT_EQ(fields(sent), (std::map<std::string, std::string>{{"user_id", "u-42"},
                                                              {"title", "Three looks for the rain"},
                                                              {"timestamp", "1700000000.5"},
                                                              {"location", "Bergen"},
                                                              {"longitude", "5.32"},
                                                              {"latitude", "60.39"}}));
  const auto& [error, message, success, created] = calls.only();
  EXPECT_EQ(message, "ok");
  EXPECT_TRUE(success);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->id, "p50");
  EXPECT_EQ(logged("upload progress: 1.0", kProgressLabel), 1);
}

TEST_F(PostUploadTest, VideoWithoutAReadableFileCompletesWithoutSending) {
  signIn();
  auto missing = newPost();
  Calls calls;
  // With no videoURL at all, the completion arrives before the call returns, with no error value
  // and no request.
  PostService::createVideoPost(missing, calls.callback());
  ASSERT_EQ(calls.count(), 1u);
  EXPECT_EQ(calls.only(), Calls::Values(std::nullopt, "Missing video", false, nullptr));

  // None of these is opened on the main thread, nor waited for.
  const auto fifo = tempDir() / "fifo.mp4";
  // Guards the FIFO so that an open waiting for a writer can be released; hadToRelease reports
  // whether that happened.
  support::GuardedFifo guarded(fifo);
  // A missing file, a FIFO and a directory; their completions arrive asynchronously, hence the
  // wait for four in total.
  for (const auto& path : {tempDir() / "gone.mp4", fifo, tempDir()}) {
    auto unreadable = newPost();
    unreadable->videoURL = path.string();
    PostService::createVideoPost(unreadable, calls.callback());
  }
  waitFor([&] { return calls.count() == 4; });

  // Index 0 is the missing-URL call checked above.
  for (std::size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& [error, message, success, post] = calls.calls()[i];
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, tavlin::ApiError::kFileDomain);
    EXPECT_EQ(message, PostService::kVideoUnreadableText);
    EXPECT_FALSE(success);
    EXPECT_FALSE(post);
  }
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_FALSE(guarded.hadToRelease()) << "the video was opened waiting for a writer";
}

TEST_F(PostUploadTest, VideoLargerThanTheLimitIsRefusedWithoutBeingRead) {
  signIn();
  auto video = newPost();
  video->videoURL = (tempDir() / "long.mp4").string();
  std::ofstream(*video->videoURL).close();
  // Sparse: it takes no room on the disk, and would take all of its length in memory.
  std::filesystem::resize_file(*video->videoURL, PostService::kMaxVideoBytes + 1);
  const long peakBefore = peakMemoryKiB();
  Calls calls;

  PostService::createVideoPost(video, calls.callback());
  waitFor([&] { return calls.count() == 1; });

  // The peak may rise by less than 100 MiB (the reading is in KiB) while the limit was checked.
  EXPECT_LT(peakMemoryKiB() - peakBefore, 100 * 1024) << "the file was read";
  const auto& [error, message, success, post] = calls.only();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, tavlin::ApiError::kFileDomain);
  EXPECT_EQ(message, PostService::kVideoTooLargeText);
  EXPECT_FALSE(success);
  EXPECT_FALSE(post);
  // The error's description is logged once under the video method's label.
  EXPECT_EQ(logged(error->localizedDescription, "createVideoPost(_:completion:)"), 1);
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(PostUploadTest, WithoutAUserOrWithAPhotoThatCannotBeEncodedNothingIsSentAndItFailsAtOnce) {
  // A 0×0 image with no pixels, which cannot be encoded as JPEG.
  const auto empty = std::make_shared<kit::Image>(0, 0, std::vector<std::uint8_t>{});
  Calls calls;

  // Before signIn there is no user id, so each of these three calls logs "user id is nil..." and
  // fails without an error value.
  PostService::createImagePost(photo(kit::Color::black()), newPost(), calls.callback());
  PostService::createMultipleImagesPost({photoEntry(photo(kit::Color::black()), {})}, newPost(),
                                        calls.callback());
  auto video = newPost();
  video->videoURL = "/nowhere.mp4";
  PostService::createVideoPost(video, calls.callback());
  for (const char* label :
       {"createImagePost(image:post:completion:)",
        "createMultipleImagesPost(imagesInfo:post:completion:)", "createVideoPost(_:completion:)"})
    EXPECT_EQ(logged("user id is nil...", label), 1) << label;

  signIn();
  // Completion order from here: 3 is the empty single photo, 4 the multi-photo upload whose second
  // photo is empty, and 5 the multi-photo upload with a null image.
  PostService::createImagePost(empty, newPost(), calls.callback());
  PostService::createMultipleImagesPost(
      {photoEntry(photo(kit::Color::black()), {}), photoEntry(empty, {})}, newPost(),
      calls.callback());
  PostService::createMultipleImagesPost({photoEntry(nullptr, {})}, newPost(), calls.callback());
  // All six are recorded synchronously; running the queue afterwards must add none and send
  // nothing.
  EXPECT_EQ(calls.count(), 6u) << "every one before it returns";
  queue().runUntilIdle();

  EXPECT_EQ(server().requestCount(), 0u);
  ASSERT_EQ(calls.count(), 6u);
  for (std::size_t i : {0, 1, 2, 5})
    EXPECT_EQ(calls.calls()[i], Calls::Values(std::nullopt, "", false, nullptr)) << i;
  // Only the two encoding failures carry an error value; the null image fails like the signed-out
  // calls.
  for (std::size_t i : {3, 4}) {
    const auto& [error, message, success, post] = calls.calls()[i];
    EXPECT_EQ(error ? error->localizedDescription : "", "The image could not be encoded as JPEG.")
        << i;
    EXPECT_EQ(message, "");
    EXPECT_FALSE(success);
    EXPECT_EQ(post, nullptr);
  }
}

TEST_F(PostUploadTest, UploadWhoseTransferFailsCompletesWithAFailure) {
  // Both endpoints drop the connection, so the transfer itself fails.
  server().reply("/apis/createUserPost", Reply::drop());
  server().reply("/apis/createPost", Reply::drop());
  signIn();
  Calls calls;

  PostService::createMultipleImagesPost({photoEntry(photo(kit::Color::black()), {})}, newPost(),
                                        calls.callback());
  PostService::createImagePost(photo(kit::Color::black()), newPost(), calls.callback());
  waitFor([&] { return calls.count() == 2; });

  for (const auto& call : calls.calls())
    EXPECT_EQ(call, Calls::Values(std::nullopt, "", false, nullptr));
  // The missing response is logged as "nil" once per upload.
  EXPECT_EQ(logged("upload reponse: nil", kProgressLabel), 2);
}

TEST_F(PostUploadTest, StalledUploadEndsInAFailureAtTheClientsStallLimit) {
  kit::HttpClient::Config limits;
  // The client gives up on a transfer that makes no progress for one second; the hanging replies
  // below trigger that.
  limits.stallTimeout = std::chrono::seconds(1);
  tavlin::ApiRequest::setHttpClient(std::make_shared<kit::HttpClient>(limits));
  server().reply("/apis/createUserPost", Reply::hang());
  signIn();
  auto video = newPost();
  video->videoURL = (tempDir() / "clip.mp4").string();
  std::ofstream(*video->videoURL, std::ios::binary) << "video bytes";
  Calls calls;

  PostService::createMultipleImagesPost({photoEntry(photo(kit::Color::black()), {})}, newPost(),
                                        calls.callback());
  PostService::createVideoPost(video, calls.callback());
  waitFor([&] { return calls.count() == 2; });

  // Both requests reached the server before stalling, and both complete as plain failures without
  // an error value.
  EXPECT_EQ(server().requestCount(), 2u);
  for (const auto& call : calls.calls())
    EXPECT_EQ(call, Calls::Values(std::nullopt, "", false, nullptr));
}

TEST_F(PostUploadTest, VideoPastTheInMemoryThresholdIsSentAsItIsReadNotWrittenOut) {
  // Forms past the in-memory threshold go through a temporary file, here in a folder that does
  // not exist; a video is never copied there.
  kit::HttpClient::Config limits;
  // A temporary folder that does not exist, so any attempt to write the form to disk would fail
  // the upload.
  limits.temporaryDirectory = tempDir() / "missing";
  tavlin::ApiRequest::setHttpClient(std::make_shared<kit::HttpClient>(limits));
  server().reply("/apis/createUserPost",
                 json{{"status", "success"}, {"message", "ok"}, {"data", postObject("p51")}});
  signIn();
  auto video = newPost();
  video->videoURL = (tempDir() / "long.mp4").string();
  // One byte past the in-memory threshold.
  std::string bytes(tavlin::ApiRequest::kMemoryThreshold + 1, 'v');
  // A marker every 4093 bytes whose value counts up, so a shifted, repeated or dropped chunk would
  // change the content.
  for (std::size_t i = 0; i < bytes.size(); i += 4093)
    bytes[i] = static_cast<char>(i / 4093);
  std::ofstream(*video->videoURL, std::ios::binary) << bytes;
  Calls calls;

  PostService::createVideoPost(video, calls.callback());
  waitFor([&] { return calls.count() == 1; });

  const auto& [error, message, success, post] = calls.only();
  EXPECT_FALSE(error);
  EXPECT_TRUE(success);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->id, "p51");
  const auto sent = onlyRequest();
  ASSERT_FALSE(sent.parts.empty());
  EXPECT_EQ(sent.parts[0].name, "video");
  // Compared with EXPECT_TRUE so a failure does not print both large strings.
  EXPECT_TRUE(sent.parts[0].bytes == bytes) << "the video arrived changed";
}

TEST_F(PostUploadTest, AnUploadOfASessionThatEndedCompletesNeverItsFileRefusalNorItsReply) {
  // Holds the server's reply until release() is called.
  support::HeldReply stored(
      json{{"status", "success"}, {"message", "ok"}, {"data", postObject("p52")}});
  server().reply("/apis/createPost", stored.handler());
  signIn();
  auto video = newPost();
  video->videoURL = (tempDir() / "gone.mp4").string();
  Calls calls;

  PostService::createImagePost(photo(kit::Color::black()), newPost(), calls.callback());
  // Waiting for the request ensures the image upload is in flight before the session ends.
  waitFor([&] { return server().requestCount() == 1; });
  // The refusal of the missing video comes from the worker thread, after the session ended.
  PostService::createVideoPost(video, calls.callback());
  // The session ends before the held reply is released.
  tavlin::endSession();
  stored.release();
  // Drains the replies and then the queue, so any completion that was going to run has had its
  // chance before the count is checked.
  waitForReplies();
  queue().runUntilIdle();

  // Neither upload reaches its callback; each instead logs the skip once under its own method
  // label.
  EXPECT_EQ(calls.count(), 0u);
  const char* skipped = "skip database response, reason: session ended.";
  EXPECT_EQ(logged(skipped, "createImagePost(image:post:completion:)"), 1);
  EXPECT_EQ(logged(skipped, "createVideoPost(_:completion:)"), 1);
}

}  // namespace
