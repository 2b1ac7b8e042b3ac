/*
 * Checks how LiveStream, SourceConnectionInfo and CompletedVideoInfo are read from JSON objects.
 * It covers which missing or mistyped fields refuse the whole record and which messages they log,
 * and which fields fall back to defaults instead. It also covers how the port and authentication
 * flag are read from mixed JSON types, and that status text converts both ways. Most tests start
 * from the valid stream the fixture builds, change one field, and compare the parse result with
 * the log that TestEnvironment collects.
 */
#include "src/model/LiveStream.hpp"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

// The fixture builds its objects afresh on every call, so a change one case makes to its copy
// never reaches the next case.
class LiveStreamTest : public support::TestEnvironment {
 protected:
  // A connection object with every field the refusal cases below treat as needed; on its own it
  // parses and logs nothing.
  static json source() {
    return json::parse(
        R"({"primary_server":"rtmp://live.example/app","host_port":1935,"stream_name":"s1",
            "username":"src","password":"pw"})");
  }
  // Only an id and the connection object: the smallest stream that parses, as the defaults test
  // relies on.
  static json stream() { return json{{"id", "L1"}, {"source_connection_information", source()}}; }
};

// Each case breaks one part of an otherwise valid stream; the parse must fail and log exactly the
// listed messages in that order. A missing server, user name or password logs its own message
// first and then the general connection failure, while a bad or missing port logs only the general
// one. Connection details that are text instead of an object log the "get" message rather than the
// "parse" one.
TEST_F(LiveStreamTest, RefusedStreamsAndTheirErrors) {
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    std::vector<const char*> errors;  // in order, all at level 5
  };
  const Case cases[] = {
      {"no connection details",
       [](json& s) { s.erase("source_connection_information"); },
       {"failed to get source connection info"}},
      {"connection details as text",
       [](json& s) { s["source_connection_information"] = "rtmp://x"; },
       {"failed to get source connection info"}},
      {"port as unreadable text",
       [](json& s) { s["source_connection_information"]["host_port"] = "19x5"; },
       {"failed to parse source connection info"}},
      {"no port",
       [](json& s) { s["source_connection_information"].erase("host_port"); },
       {"failed to parse source connection info"}},
      {"no server",
       [](json& s) { s["source_connection_information"].erase("primary_server"); },
       {"failed to parse primary server.", "failed to parse source connection info"}},
      {"user name as number",
       [](json& s) { s["source_connection_information"]["username"] = 5; },
       {"failed to parse username.", "failed to parse source connection info"}},
      {"no password",
       [](json& s) { s["source_connection_information"].erase("password"); },
       {"failed to parse password.", "failed to parse source connection info"}},
      {"identifier as number", [](json& s) { s["id"] = 1; }, {"failed to parse id"}},
  };
  for (const auto& c : cases) {
    // Cleared for each case; otherwise entries from earlier cases would shift the indexes compared
    // below.
    clearLog();
    json object = stream();
    c.change(object);
    EXPECT_FALSE(LiveStream::parseWith(object)) << c.name;
    // ASSERT ends the test when the counts differ, so the loop below never indexes past the end of
    // the log.
    ASSERT_EQ(logEntries().size(), c.errors.size()) << c.name;
    for (size_t i = 0; i < c.errors.size(); ++i) {
      EXPECT_EQ(logEntries()[i].message, c.errors[i]) << c.name;
      EXPECT_EQ(logEntries()[i].level, kelbrin::Log::Level::error) << c.name;
      // Every refusal message carries this same label, whichever field caused it.
      EXPECT_EQ(logEntries()[i].label, "parseWith(rawData:)") << c.name;
    }
  }
}

// A stream with only its required parts parses with empty texts, absent optionals, zero comments
// and unknown status, and logs nothing: missing optional fields are not errors.
TEST_F(LiveStreamTest, ReadsAStreamWithDefaultsForMissingFields) {
  auto bare = LiveStream::parseWith(stream());
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->id, "L1");
  EXPECT_EQ(bare->title, "");
  EXPECT_EQ(bare->userStreamId, "");
  EXPECT_FALSE(bare->startedTimestamp);
  EXPECT_EQ(bare->commentCount, 0);
  EXPECT_EQ(bare->status, LiveStream::Status::unknown);
  EXPECT_FALSE(bare->storedDownloadUrl);
  EXPECT_FALSE(bare->completedVideoInfo);
  EXPECT_EQ(bare->sourceConnectionInfo.primaryServer, "rtmp://live.example/app");
  EXPECT_EQ(bare->sourceConnectionInfo.hostPort, 1935);
  EXPECT_EQ(bare->sourceConnectionInfo.streamName, "s1");
  EXPECT_EQ(bare->sourceConnectionInfo.username, "src");
  EXPECT_EQ(bare->sourceConnectionInfo.password, "pw");
  EXPECT_FALSE(bare->sourceConnectionInfo.disableAuthentication);
  EXPECT_TRUE(logEntries().empty());

  // update merges the extra keys into the base object, so the id and connection details stay and
  // the stream still parses.
  json object = stream();
  object.update(json::parse(
      R"({"title":"Fitting","user_stream_id":"us1","user_id":"u1","username":"ana","dob":1.7e9,
          "total_comments":3,"thumb":"t.jpg","player_hls_playback_url":"https://x/p.m3u8",
          "status":"starting"})"));
  auto full = LiveStream::parseWith(object);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->title, "Fitting");
  EXPECT_EQ(full->userStreamId, "us1");
  EXPECT_EQ(full->userId, "u1");
  EXPECT_EQ(full->username, "ana");
  // The "dob" key supplies the start time stamp, compared here as the same double.
  EXPECT_EQ(full->startedTimestamp, 1.7e9);
  EXPECT_EQ(full->commentCount, 3);
  EXPECT_EQ(full->thumbUrl, "t.jpg");
  EXPECT_EQ(full->playbackUrl, "https://x/p.m3u8");
  EXPECT_EQ(full->status, LiveStream::Status::starting);
}

// Wrong types or unknown values in optional fields fall back to defaults without refusing the
// stream. Status matching is case-sensitive, so "Started" gives unknown. The text "1700000000"
// leaves no time stamp. The comment count takes a JSON number, even one written 3.0, but not the
// text "3". A numeric title leaves it empty.
TEST_F(LiveStreamTest, FieldRulesOfTheStream) {
  struct Case {
    const char* fields;
    std::function<void(const LiveStream&)> check;
  };
  const Case cases[] = {
      {R"({"status":"Started"})",
       [](auto& s) { EXPECT_EQ(s.status, LiveStream::Status::unknown); }},
      {R"({"status":"stopped"})",
       [](auto& s) { EXPECT_EQ(s.status, LiveStream::Status::stopped); }},
      {R"({"status":"started"})",
       [](auto& s) { EXPECT_EQ(s.status, LiveStream::Status::started); }},
      {R"({"dob":"1700000000"})", [](auto& s) { EXPECT_FALSE(s.startedTimestamp); }},
      {R"({"total_comments":"3"})", [](auto& s) { EXPECT_EQ(s.commentCount, 0); }},
      {R"({"total_comments":3.0})", [](auto& s) { EXPECT_EQ(s.commentCount, 3); }},
      {R"({"title":7})", [](auto& s) { EXPECT_EQ(s.title, ""); }},
  };
  for (const auto& c : cases) {
    json object = stream();
    object.update(json::parse(c.fields));
    auto parsed = LiveStream::parseWith(object);
    ASSERT_TRUE(parsed) << c.fields;
    // Tags any failure inside the check lambda with the case's fields, since the lambda itself
    // cannot see them.
    SCOPED_TRACE(c.fields);
    c.check(*parsed);
  }
}

// The port is read from a JSON integer, or from text holding only digits with an optional leading
// plus. A leading space, empty text, a stray letter or a fraction refuses the whole connection.
// Tracing "+1935": the sign is accepted and the digits give 1935.
TEST_F(LiveStreamTest, ConnectionPortAndAuthenticationFlag) {
  struct Case {
    json port;
    std::optional<std::int64_t> hostPort;
  };
  const Case ports[] = {{1935, 1935},           {"1935", 1935},     {"+1935", 1935},
                        {"19x5", std::nullopt}, {"", std::nullopt}, {" 1935", std::nullopt},
                        {19.5, std::nullopt}};
  for (const auto& c : ports) {
    json object = source();
    object["host_port"] = c.port;
    auto info = SourceConnectionInfo::parseWith(object);
    // Maps a refused parse to nullopt so both outcomes can be compared with the expected optional.
    EXPECT_EQ(info ? std::optional(info->hostPort) : std::nullopt, c.hostPort) << c.port.dump();
  }
  EXPECT_TRUE(logEntries().empty());  // the port is never logged by the connection reader

  struct Flag {
    json value;
    bool disabled;
  };
  // Only JSON true or the integer 1 disable authentication; the text "1", 0, false and 2 all leave
  // it enabled, and none of these values refuses the connection.
  const Flag flags[] = {{"1", false},   {true, true}, {1, true},
                        {false, false}, {0, false},   {2, false}};
  for (const auto& f : flags) {
    json object = source();
    object["disable_authentication"] = f.value;
    auto info = SourceConnectionInfo::parseWith(object);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->disableAuthentication, f.disabled) << f.value.dump();
  }
}

// rawValue and statusFromRawValue convert back and forth for every status, unknown included; the
// lookup is case-sensitive, so "STOPPED" finds no status.
TEST_F(LiveStreamTest, StatusRawValues) {
  for (auto status : {LiveStream::Status::stopped, LiveStream::Status::started,
                      LiveStream::Status::starting, LiveStream::Status::unknown}) {
    EXPECT_EQ(LiveStream::statusFromRawValue(LiveStream::rawValue(status)), status);
  }
  EXPECT_FALSE(LiveStream::statusFromRawValue("STOPPED"));
}

// Builds a stream from positional values, then checks that a copy also holds its own connection
// info: changing the copy's title and port leaves the original's.
TEST_F(LiveStreamTest, StreamIsMadeDirectlyFromValues) {
  LiveStream placeholder{"placeholder",
                         "",
                         "",
                         "",
                         "",
                         std::nullopt,
                         SourceConnectionInfo{"", 0, std::nullopt, false, "", ""},
                         0,
                         std::nullopt,
                         std::nullopt,
                         std::nullopt,
                         LiveStream::Status::stopped,
                         std::nullopt};
  LiveStream copy = placeholder;
  copy.title = "changed";
  copy.sourceConnectionInfo.hostPort = 1;
  EXPECT_EQ(placeholder.title, "");  // a copy is independent
  EXPECT_EQ(placeholder.sourceConnectionInfo.hostPort, 0);
}

// Only download_url is required. Without the other fields, the video id defaults to empty text
// while id and file size stay absent.
TEST_F(LiveStreamTest, CompletedVideo) {
  auto bare = CompletedVideoInfo::parseWith(json{{"download_url", "https://x/v.mp4"}});
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->videoId, "");  // empty text, not none
  EXPECT_FALSE(bare->id);
  EXPECT_FALSE(bare->fileSize);
  EXPECT_EQ(bare->downloadUrl, "https://x/v.mp4");

  // Numeric fields take JSON integers or fractions as doubles (created_at 2 reads as 2.0);
  // updated_at given as the text "3" stays absent. Empty download text is still accepted.
  auto full = CompletedVideoInfo::parseWith(json::parse(
      R"({"download_url":"","id":"c1","user_id":"u1","video_id":"v1","state":"done",
          "transcoder_id":"t1","transcoder_name":"tx","starts_at":1.5,"created_at":2,
          "updated_at":"3","file_name":"v.mp4","file_size":1048576,"duration":12.25})"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->downloadUrl, "");
  EXPECT_EQ(full->id, "c1");
  EXPECT_EQ(full->userId, "u1");
  EXPECT_EQ(full->videoId, "v1");
  EXPECT_EQ(full->state, "done");
  EXPECT_EQ(full->transcoderId, "t1");
  EXPECT_EQ(full->transcoderName, "tx");
  EXPECT_EQ(full->startsAt, 1.5);
  EXPECT_EQ(full->createdAt, 2.0);
  EXPECT_FALSE(full->updatedAt);  // text is no number here
  EXPECT_EQ(full->fileName, "v.mp4");
  EXPECT_EQ(full->fileSize, 1048576.0);
  EXPECT_EQ(full->duration, 12.25);
  EXPECT_TRUE(logEntries().empty());

  // A non-text download url refuses the video with one warning, unlike the stream's refusals,
  // which log at error level.
  EXPECT_FALSE(CompletedVideoInfo::parseWith(json{{"download_url", 1}}));
  EXPECT_EQ(logged("unable to parse download url", "parseWith(rawData:)"), 1);
  EXPECT_EQ(logEntries().back().level, kelbrin::Log::Level::warning);
}

}  // namespace
}  // namespace tavlin
