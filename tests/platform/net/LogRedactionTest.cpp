/*
 * Tests the log redaction helpers. It covers masking of secret keys in JSON at any depth, of the
 * token header in header maps and request descriptions, and of email addresses in text, JSON
 * values and URL queries. It also covers the check of whether a value needs masking at all, and
 * the log and console output through the fixture's logged helper and captured standard output.
 * Each masked value is compared with kit::kRedactedForLog, so the tests hold whatever text that
 * constant carries.
 */
#include "platform/net/LogRedaction.hpp"

#include <vector>

#include "kelbrin/Log.hpp"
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
  // Whole values are replaced under password, confirm_password, token, access_token, id_token and
  // device_token, including Device_Token with capitals and an object under access_token. The
  // search goes through nested objects and arrays, while status, id, username, os and tokens_left
  // are kept.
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
  // A bare string is returned unchanged even though its text names a secret key; only values under
  // such keys are masked.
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
  // The description must show the method, the URL and non-secret body fields, while the token
  // header's value and the password stay hidden.
  const std::string description = request->debugDescription();
  EXPECT_NE(description.find("POST " + server().url("/apis/signin")), std::string::npos);
  EXPECT_NE(description.find("ada"), std::string::npos);
  EXPECT_EQ(description.find("SecretApiToken"), std::string::npos) << description;
  EXPECT_EQ(description.find("hunter2"), std::string::npos) << description;
}

TEST_F(LogRedactionTest, EmailAddressesAreMaskedInTextsFieldsAndQueries) {
  const std::string r(kit::kRedactedForLog);
  struct Case {
    std::string text, expected;
  };
  // An address inside a sentence is masked without its trailing dot, two addresses are masked
  // separately, and addresses with non-ASCII letters are masked too. A mention, ada@localhost and
  // a lone @ stay as written.
  const Case cases[] = {
      {"ada@example.com", r},
      {"signed in as Ada.King+style@mail.example.co.uk.", "signed in as " + r + "."},
      {"two: a@b.io, c_d@e-f.org", "two: " + r + ", " + r},
      {"zoë@exämple.de", r},
      {"@ada on the feed", "@ada on the feed"},  // a mention is no address
      {"ada@localhost", "ada@localhost"},
      {"price @ 20.00", "price @ 20.00"},
      {"no address here", "no address here"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kit::emailAddressesRedactedForLog(c.text), c.expected) << c.text;

  const nlohmann::json reply = {
      {"data", {{"email", "ada@example.com"}, {"E-Mail", "x"}, {"username", "ada"}}},
      {"message", "A mail went to ada@example.com"},
      {"contact_email", nullptr}};
  // Values under email and E-Mail are masked whatever they hold, even null under contact_email,
  // while an address in free text is masked in place.
  EXPECT_EQ(kit::redactedForLog(reply),
            (nlohmann::json{{"data", {{"email", r}, {"E-Mail", r}, {"username", "ada"}}},
                            {"message", "A mail went to " + r},
                            {"contact_email", r}}));

  // Query values holding a percent-encoded address, and the token value, are masked. Other values
  // and the fragment stay as written, and a bare flag or an empty value is left unchanged.
  EXPECT_EQ(
      kit::urlRedactedForLog("https://h.test/apis/check?email=ada%40example.com&n=2"
                             "&user=ada%40example.com&token=t&q=a%20b#top"),
      "https://h.test/apis/check?email=" + r + "&n=2&user=" + r + "&token=" + r + "&q=a%20b#top");
  EXPECT_EQ(kit::urlRedactedForLog("https://h.test/p?flag&x="), "https://h.test/p?flag&x=");
}

TEST_F(LogRedactionTest, TheLogAndTheConsoleNeverShowAnAddress) {
  kelbrin::Log::log("checked ada@example.com", std::nullopt, "check");
  // The stored entry must carry the masked text under the tag check, exactly once.
  EXPECT_EQ(logged("checked " + std::string(kit::kRedactedForLog), "check"), 1);
  testing::internal::CaptureStdout();
  // The text comes from a closure that only runs at flush, and it must still be masked before it
  // reaches standard output.
  kelbrin::Log::printLater([] { return std::string("mailed ada@example.com"); });
  kelbrin::Log::flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "mailed " + std::string(kit::kRedactedForLog) + "\n");
}

// Whether a value can be dumped as it is: only when masking it would change nothing.
TEST_F(LogRedactionTest, AValueNeedsMaskingOnlyWhenTheMaskedCopyDiffers) {
  using nlohmann::json;
  // Mixes values that need masking with ones that do not, so the check is tested both ways. The
  // ones that need it are a password in an array, an address in text, a null device_token and a
  // top-level array with an address. The ones that do not are mentions, a spelled-out address and
  // plain scalars.
  const std::vector<json> values = {
      json{{"status", "success"}, {"data", {{{"post_id", "p1"}, {"tags", {"@ines", 3}}}}}},
      json{{"data", {{{"user", {{"password", "x"}}}}}}},
      json{{"data", {1, {"see ada@example.com"}}}},
      json{{"device_token", nullptr}},
      json{{"note", "mail me at @ines or ada at example dot com"}},
      json::array({"x@y.com"}),
      json("plain"),
      json(7),
  };
  for (const auto& value : values) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(kit::needsRedactionForLog(value), kit::redactedForLog(value) != value);
  }
}

}  // namespace
