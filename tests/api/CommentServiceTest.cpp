/*
 * Checks how CommentService reads comment-list and add-comment replies and how it refuses writes
 * when nobody is signed in. Each case installs a canned reply for its path, calls the service with
 * a lambda that stores the completion values, waits until success is set, then compares what was
 * stored and what was logged.
 */
#include "src/api/CommentService.hpp"

#include <optional>
#include <string>
#include <vector>

#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;

class CommentServiceTest : public support::ApiTestEnvironment {};

TEST_F(CommentServiceTest, ListsJudgeTheStatusLenientlyAndKeepReadableComments) {
  struct Case {
    json reply;
    bool success;
    std::vector<std::string> ids;
  };
  // Comments are kept when they carry "comment_id" or "id"; the middle one has neither and is
  // dropped.
  const json comments = {{{"comment_id", "c1"}}, {{"comment", "no id"}}, {{"id", "c2"}}};
  // Worked readings: " SUCCESS\n" is trimmed and matched regardless of case, giving c1 and c2; a
  // success without data gives an empty list; a refusal hands on no comments even when data is
  // present.
  const Case cases[] = {
      {{{"status", " SUCCESS\n"}, {"data", comments}}, true, {"c1", "c2"}},
      {{{"status", "success"}}, true, {}},
      // A refusal hands on none of what came with it.
      {{{"status", "fail"}, {"message", "Closed"}, {"data", comments}}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    server().reply("/apis/getCommentsByItemId", c.reply);
    std::optional<bool> success;
    std::optional<std::string> message;
    std::vector<std::string> ids;
    // Clearing the log makes the raw-data line count exactly one per case.
    clearLog();

    CommentService::getCommentsForItem("i1", [&](auto, auto text, bool ok, auto list) {
      success = ok;
      message = text;
      for (const auto& comment : list)
        ids.push_back(comment->id);
    });
    waitFor([&] { return success.has_value(); });

    EXPECT_EQ(*success, c.success);
    EXPECT_EQ(ids, c.ids);
    // The reply's message is handed on whenever it has one, on success and refusal alike.
    EXPECT_EQ(message,
              c.reply.contains("message") ? std::optional<std::string>("Closed") : std::nullopt);
    // The whole raw reply is logged under "tmp-log" with the "add comment rawData" prefix, even
    // though this is the list call.
    EXPECT_EQ(logged("add comment rawData: " + c.reply.dump(), "tmp-log"), 1);
  }
}

// A comment is handed on from a success's data when it is an object; from a refusal only when it
// is the one the send's key already stored, so that nothing new was.
TEST_F(CommentServiceTest, AddedCommentIsReadFromDataWhenItIsAnObject) {
  signIn();
  struct Case {
    json reply;
    bool success;
    bool hasComment;
  };
  // Worked readings: a refusal's data is ignored; a refusal whose client_key error names an
  // already stored comment hands on the stored object; a success hands on data only when it is an
  // object with an identifier, not an array and not an object without one.
  const Case cases[] = {
      {{{"status", "fail"}, {"message", "Closed"}, {"data", {{"comment_id", "c9"}}}}, false, false},
      {{{"status", "fail"},
        {"message", "client_key already stored another comment."},
        {"errors", {{"client_key", "client_key already stored another comment."}}},
        {"stored", {{"comment_id", "c8"}, {"comment", "Nice"}}}},
       false,
       true},
      {{{"status", "success"}, {"message", "Added"}, {"data", {{"comment_id", "c9"}}}}, true, true},
      {{{"status", "success"}, {"message", "Added"}, {"data", {{{"comment_id", "c9"}}}}},
       true,
       false},
      {{{"status", "success"}, {"data", {{"comment", "no id"}}}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    server().reply("/apis/addCommentForPost", c.reply);
    std::optional<bool> success;
    std::shared_ptr<Comment> added;

    CommentService::addCommentToFeedPost("p1", "Nice", 1700000000.0,
                                         [&](auto, auto, bool ok, auto comment) {
                                           success = ok;
                                           added = std::move(comment);
                                         });
    waitFor([&] { return success.has_value(); });

    EXPECT_EQ(*success, c.success);
    EXPECT_EQ(added != nullptr, c.hasComment);
  }
}

TEST_F(CommentServiceTest, SignedOutCommentsWarnAndFailAtOnce) {
  int calls = 0;
  CommentService::addCommentToFeedPost("p1", "Nice", 1.0,
                                       [&](auto, auto, bool success, auto) { calls += !success; });
  CommentService::addCommentToItem("i1", "Nice", 1.0,
                                   [&](auto, auto, bool success, auto) { calls += !success; });
  CommentService::deleteFeedPostComment("c1", [&](bool success, auto) { calls += !success; });
  EXPECT_EQ(calls, 3) << "each with its failure values, before the call returns";
  // Moving the clock and draining the queue shows no timer adds a second completion to any of the
  // three refused calls.
  clock().advance(60);
  queue().runUntilIdle();

  EXPECT_EQ(calls, 3);
  EXPECT_EQ(server().requestCount(), 0u);
  // Each refusal is logged once under its own call's label.
  EXPECT_EQ(logged("user id is nil...", "addCommentToFeedPost(_:caption:timestamp:completion:)"),
            1);
  EXPECT_EQ(logged("user id is nil...", "addCommentToItem(_:caption:timestamp:completion:)"), 1);
  EXPECT_EQ(logged("user id is nil...", "deleteFeedPostComment(_:completion:)"), 1);
}

}  // namespace
