#include "platform/net/LogRedaction.hpp"

#include "platform/net/HttpClient.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class LogRedactionTest : public support::TestEnvironment {};

TEST_F(LogRedactionTest, MasksSecretKeysAtAnyDepthAndKeepsEverythingElse) {
  const nlohmann::json reply = {
      {"status", "success"},
      {"password", "hunter2"},
      {"confirm_password", "hunter2"},
      {"response",
       {{"id", "7"},
        {"username", "ada"},
        {"token", "abc"},
        {"access_token", {{"nested", "object"}}},
        {"devices", {{{"device_token", "d1"}, {"os", "ios"}}, {{"Device_Token", "d2"}}}}}},
      {"id_token", "jwt"},
      {"tokens_left", 3},
  };
  const nlohmann::json masked = kit::redactedForLog(reply);
  const std::string redacted(kit::kRedactedForLog);
  const nlohmann::json expected = {
      {"status", "success"},
      {"password", redacted},
      {"confirm_password", redacted},
      {"response",
       {{"id", "7"},
        {"username", "ada"},
        {"token", redacted},
        {"access_token", redacted},
        {"devices", {{{"device_token", redacted}, {"os", "ios"}}, {{"Device_Token", redacted}}}}}},
      {"id_token", redacted},
      {"tokens_left", 3},
  };
  EXPECT_EQ(masked, expected);
  EXPECT_EQ(kit::redactedForLog(nlohmann::json("password")), "password");
}

TEST_F(LogRedactionTest, RequestDescriptionsMaskTheTokenHeaderAndPasswords) {
  const kit::HttpHeaders headers = {{"GlobalToken", "SecretApiToken"}, {"Accept", "text/plain"}};
  EXPECT_EQ(kit::redactedForLog(headers),
            (kit::HttpHeaders{{"GlobalToken", std::string(kit::kRedactedForLog)},
                              {"Accept", "text/plain"}}));

  server().reply("/apis/signin", {{"status", "success"}});
  auto request = kit::HttpClient::shared()->request(
      server().url("/apis/signin"), kit::HttpMethod::post,
      nlohmann::json{{"username", "ada"}, {"password", "hunter2"}}, headers);
  const std::string description = request->debugDescription();
  EXPECT_NE(description.find("POST " + server().url("/apis/signin")), std::string::npos);
  EXPECT_NE(description.find("ada"), std::string::npos);
  EXPECT_EQ(description.find("SecretApiToken"), std::string::npos) << description;
  EXPECT_EQ(description.find("hunter2"), std::string::npos) << description;
}

}  // namespace
