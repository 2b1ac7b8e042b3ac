// The upload limit, on both sides: the demo service takes a file of up to its limit and answers
// one byte over with 413 and its reason, also to a client that sends its whole body without
// waiting to hear whether it is wanted; the app sends a video of up to its own limit, which is the
// service's, and tells a video the service turns down as one it refuses itself, not to be sent
// again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "src/api/ApiError.hpp"
#include "src/api/PostService.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tavlin::PostService;

// Bytes the service takes for an MP4 video, `size` in all.
std::string video(std::size_t size) {
  std::string bytes = std::string("\0\0\0\x18", 4) + "ftypisom";
  bytes.resize(size, 'v');
  return bytes;
}

class DemoServiceUploadsTest : public support::DemoServiceEnvironment {
 protected:
  httplib::Result sendVideo(const std::string& bytes) {
    httplib::Client client(service().baseURL());
    return client.Post("/apis/createUserPost", {{"GlobalToken", kToken}},
                       httplib::MultipartFormDataItems{{"video", bytes, "v.mp4", "video/mp4"},
                                                       {"user_id", "1", "", ""},
                                                       {"title", "Walk", "", ""}});
  }

  // What the app's video upload of a file of `size` bytes completes with.
  struct Outcome {
    std::optional<tavlin::ApiError> error;
    std::optional<std::string> message;
    bool success = false;
    std::shared_ptr<tavlin::Post> post;
  };
  Outcome appSendsVideo(std::size_t size) {
    const auto file = tempDir() / ("clip-" + std::to_string(size) + ".mp4");
    std::ofstream(file, std::ios::binary) << video(size);
    EXPECT_EQ(fs::file_size(file), size);
    auto post = std::make_shared<tavlin::Post>("");
    post->caption = "Walk";
    post->videoURL = file.string();
    Outcome outcome;
    settle([&](auto done) {
      PostService::createVideoPost(post, [&, done](auto error, auto message, bool success,
                                                   auto made) {
        outcome = {std::move(error), std::move(message), success, std::move(made)};
        done();
      });
    });
    return outcome;
  }
};

TEST_F(DemoServiceUploadsTest, AFileUpToTheLimitIsTakenAndOneByteOverIsRefusedWithItsReason) {
  const auto posts = rows("posts");
  auto atLimit = sendVideo(video(kTestUploadBytes));
  ASSERT_TRUE(atLimit) << httplib::to_string(atLimit.error());
  EXPECT_EQ(atLimit->status, 200) << atLimit->body.substr(0, 200);
  EXPECT_EQ(rows("posts"), posts + 1);

  auto over = sendVideo(video(kTestUploadBytes + 1));
  ASSERT_TRUE(over) << httplib::to_string(over.error());
  EXPECT_EQ(over->status, 413);
  const auto body = Json::parse(over->body, nullptr, false);
  ASSERT_TRUE(body.is_object()) << over->body;
  EXPECT_EQ(body.value("status", ""), "fail");
  EXPECT_EQ(body.value("message", ""), "The file is larger than 4 MB, the most a post can carry.");
  EXPECT_EQ(body["errors"].value("video", ""), body.value("message", ""));
  EXPECT_EQ(rows("posts"), posts + 1);
}

TEST_F(DemoServiceUploadsTest, AFormTooLargeToReadIsAnsweredToAClientThatSendsItWhole) {
  const auto posts = rows("posts");
  const auto uploads = std::distance(fs::directory_iterator(dataFolder() / "uploads"),
                                     fs::directory_iterator());
  // Larger than the file, the fields and the form's framing together: refused from its head,
  // while the client, which does not wait to hear, is still sending its body.
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    auto result = sendVideo(video(3 * kTestUploadBytes));
    ASSERT_TRUE(result) << "no answer: " << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 413);
    const auto body = Json::parse(result->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << result->body;
    EXPECT_EQ(body.value("message", ""), "The file is larger than 4 MB, the most a post can carry.");
    EXPECT_TRUE(body["errors"].contains("upload")) << result->body;
  }
  EXPECT_EQ(rows("posts"), posts);
  EXPECT_EQ(std::distance(fs::directory_iterator(dataFolder() / "uploads"),
                          fs::directory_iterator()),
            uploads);
  // The service still answers.
  EXPECT_EQ(sendVideo(video(1024))->status, 200);
}

TEST_F(DemoServiceUploadsTest, TheAppsVideoLimitIsTheServicesAndBothSidesOfItHold) {
  signInAsDemo();
  ASSERT_TRUE(tavlin::currentUser);
  // The service as it runs for the app, with its own upload limit.
  stopService();
  startService(demo::ServiceOptions{}.maxUploadBytes);
  ASSERT_EQ(PostService::kMaxVideoBytes, demo::ServiceOptions{}.maxUploadBytes);
  const auto posts = rows("posts");

  const auto atLimit = appSendsVideo(PostService::kMaxVideoBytes);
  EXPECT_FALSE(atLimit.error) << atLimit.error->localizedDescription;
  EXPECT_TRUE(atLimit.success) << atLimit.message.value_or("");
  ASSERT_TRUE(atLimit.post);
  EXPECT_EQ(rows("posts"), posts + 1);
  const auto stored = rows("posts WHERE video IS NOT NULL AND id = " + atLimit.post->id);
  EXPECT_EQ(stored, 1);

  const auto over = appSendsVideo(PostService::kMaxVideoBytes + 1);
  ASSERT_TRUE(over.error);
  EXPECT_EQ(over.error->domain, tavlin::ApiError::kFileDomain);
  EXPECT_EQ(over.message, PostService::kVideoTooLargeText);
  EXPECT_EQ(rows("posts"), posts + 1);
}

TEST_F(DemoServiceUploadsTest, AVideoTheServiceTurnsDownIsToldWithItsReasonAsFinal) {
  signInAsDemo();
  ASSERT_TRUE(tavlin::currentUser);
  const auto posts = rows("posts");
  // Within the app's limit, past this service's; once as a part too large, once as a form too
  // large to be read.
  for (const std::size_t size : {kTestUploadBytes + 1, 3 * kTestUploadBytes}) {
    SCOPED_TRACE(size);
    const auto refused = appSendsVideo(size);
    ASSERT_TRUE(refused.error) << refused.message.value_or("(no message)");
    EXPECT_EQ(refused.error->domain, tavlin::ApiError::kFileDomain);
    EXPECT_EQ(refused.message, "The file is larger than 4 MB, the most a post can carry.");
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.post);
  }
  EXPECT_EQ(rows("posts"), posts);
}

}  // namespace
