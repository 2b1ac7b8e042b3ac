// What the demo service does with requests the app would never send: each is answered with the
// failure envelope, and nothing is stored. Uploads are kept under names the service chooses, and
// nobody may change what another member owns.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using Json = nlohmann::json;

// Adds to the shared environment's running service a snapshot of stored state, helpers that build
// and send multipart uploads, a raw-socket sender for a request head whose body never follows, and
// one check of the failure envelope. Each test takes a snapshot before its requests and compares
// it with one taken after, so a refusal that still wrote a row or kept a file shows up as a
// difference.
class DemoServiceSafetyTest : public support::DemoServiceEnvironment {
 protected:
  // Every table's row count and every stored upload.
  std::map<std::string, std::int64_t> snapshot() {
    // Keyed by table name, plus one extra key for the uploads folder. A table whose count yields
    // no value maps to -1, so it still differs from an empty table's 0.
    std::map<std::string, std::int64_t> counts;
    demo::Database db(service().databaseFile());
    // The tables are read from sqlite_master on each call rather than named here, so a table that
    // appears between two snapshots adds a key and makes them unequal.
    auto tables = db.query("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (tables->step()) {
      const auto name = tables->text(0);
      // The name is put in double quotes so SQLite reads it as an identifier even when it is a
      // keyword.
      counts[name] = db.integer("SELECT count(*) FROM \"" + name + "\"").value_or(-1);
    }
    // Uploads are counted as entries in the uploads folder, in the same map, so one equality check
    // covers both rows and files. The directory_iterator constructor throws if the folder does not
    // exist.
    counts["(uploads)"] = static_cast<std::int64_t>(std::distance(
        std::filesystem::directory_iterator(dataFolder() / "uploads"),
        std::filesystem::directory_iterator()));
    return counts;
  }

  // The lengths are given explicitly so the 70 bytes (4 + 64 + 2) come out exact, including the 64
  // zero bytes that a plain literal would cut short.
  static std::string jpeg() {
    // The smallest JPEG-looking bytes the service accepts: start-of-image and end-of-image.
    return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + std::string("\xFF\xD9", 2);
  }

  // A form shaped as createUserPost takes it: one photo named `fileName` holding `content`, member
  // 1, a title with a hashtag, a fixed timestamp, and tags given as a list per photo holding one
  // tag. Tests edit it by position: front() is the photo, [1] is user_id and back() is tags.
  static httplib::MultipartFormDataItems postForm(std::string fileName, std::string content) {
    return {{"file[]", std::move(content), std::move(fileName), "image/jpeg"},
            {"user_id", "1", "", ""},
            {"title", "Hello #test", "", ""},
            {"timestamp", "1793491200", "", ""},
            {"tags", R"([[{"title":"Sage Silk Bag","x_co_ord":0.5,"y_co_ord":0.5,"price":"9","shop_it":""}]])", "", ""}};
  }

  // An empty `token` leaves the GlobalToken header out entirely rather than sending it empty; this
  // is how the no-token case is sent. The Result is empty when no answer came.
  httplib::Result upload(const httplib::MultipartFormDataItems& form,
                         const std::string& token = kToken,
                         const std::string& path = "/apis/createUserPost") {
    httplib::Client client(service().baseURL());
    httplib::Headers headers;
    if (!token.empty())
      headers.emplace("GlobalToken", token);
    return client.Post(path, headers, form);
  }

  // Sends the head of a request announcing `length` bytes of body without sending them, as a
  // client does that waits to hear whether the service takes them, and gives the answer.
  httplib::Result announce(const std::string& path, std::size_t length) {
    // Formats the number as decimal text, so this overload always sends a well-formed length.
    // Malformed ones such as "abc" or "-1" go through the string overload.
    return announce(path, std::to_string(length));
  }
  // The same with `length` as the header's text, as sent.
  httplib::Result announce(const std::string& path, const std::string& length) {
    // Uses a raw socket because httplib::Client would go on to send a body. Here only the head
    // goes out, and whatever the service answers before any body arrives is read back.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(
        std::stoi(service().baseURL().substr(service().baseURL().rfind(':') + 1))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      // A failed connect comes back as an empty Result with Error::Connection, the same shape the
      // client gives, so expectFailureEnvelope reports it as "no answer".
      return httplib::Result(nullptr, httplib::Error::Connection);
    }
    // The Content-Type names a boundary, but no part ever follows. The service must decide from
    // the head alone, either by the announced size or by a length it cannot read.
    const std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nGlobalToken: " +
                             kToken + "\r\nContent-Type: multipart/form-data; boundary=x\r\n" +
                             "Content-Length: " + length + "\r\n\r\n";
    // send may write less than asked, so it loops until the whole head is out. MSG_NOSIGNAL keeps
    // a reset connection from raising SIGPIPE in the test process. A failed or zero write ends the
    // loop, and whatever answer has come is still read.
    for (std::size_t sent = 0; sent < head.size();) {
      const auto wrote = ::send(fd, head.data() + sent, head.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0)
        break;
      sent += static_cast<std::size_t>(wrote);
    }
    std::string reply;
    char buffer[4096];
    // Read until the answer is whole: its head and as many bytes as its Content-Length says.
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
      reply.append(buffer, static_cast<std::size_t>(got));
      // After each read, the reply counts as whole once the head's blank line has arrived, the
      // head holds a Content-Length, and the bytes after the blank line reach it. For example, a
      // head ending at offset 100 with length 40 needs 144 bytes. Without a Content-Length in the
      // head, reading goes on until the service closes the connection.
      const auto end = reply.find("\r\n\r\n");
      const auto length = reply.find("Content-Length: ");
      if (end != std::string::npos && length != std::string::npos && length < end &&
          reply.size() >= end + 4 + std::stoul(reply.substr(length + 16))) {
        break;
      }
    }
    ::close(fd);
    auto response = std::make_unique<httplib::Response>();
    const auto split = reply.find("\r\n\r\n");
    // Fewer than 12 bytes cannot hold "HTTP/1.1 " and a three-digit code, so such a reply, or one
    // with no end to its head, is reported as a read error.
    if (reply.size() < 12 || split == std::string::npos)
      return httplib::Result(nullptr, httplib::Error::Read);
    // The code sits just after "HTTP/1.1 ": in "HTTP/1.1 413 ..." it is the three characters from
    // offset 9.
    response->status = std::stoi(reply.substr(9, 3));
    // The header lines run from after the status line up to the blank line. Each is split at its
    // first ": ", and a line without one is skipped.
    for (std::size_t at = reply.find("\r\n") + 2; at < split;) {
      const auto end = reply.find("\r\n", at);
      const auto line = reply.substr(at, end - at);
      const auto colon = line.find(": ");
      if (colon != std::string::npos)
        response->headers.emplace(line.substr(0, colon), line.substr(colon + 2));
      at = end + 2;
    }
    // The body is everything after the blank line. It may be short if the service closed the
    // connection before sending all of it.
    response->body = reply.substr(split + 4);
    return httplib::Result(std::move(response), httplib::Error::Success);
  }

  // The envelope every refusal must have: the expected code, a Content-Type of exactly
  // application/json, and an object body with status "fail", a string message and an errors
  // object. An ASSERT here returns only from this helper, so the caller's loop goes on to its next
  // case.
  static void expectFailureEnvelope(const httplib::Result& result, int status) {
    ASSERT_TRUE(result) << "no answer: " << httplib::to_string(result.error());
    EXPECT_EQ(result->status, status);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    auto body = Json::parse(result->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << result->body;
    EXPECT_EQ(body.value("status", ""), "fail");
    EXPECT_TRUE(body.contains("message") && body["message"].is_string());
    EXPECT_TRUE(body.contains("errors") && body["errors"].is_object());
  }
};

TEST_F(DemoServiceSafetyTest, BadRequestsGetTheFailureEnvelopeAndStoreNothing) {
  // A valid lookbook body with two existing items, so the token cases can fail only because of the
  // token.
  const std::string lookbook =
      R"({"user_id":"1","folio_title":"Mine","items":["1","2"],"timestamp":"1793491200"})";
  // Each request is wrapped in a std::function so that building the list sends nothing, and every
  // request happens after the snapshot taken below.
  struct Case {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
  };
  const std::vector<Case> cases = {
      {"no token", [&] { return post("/apis/createFolio", lookbook, ""); }, 401},
      {"a wrong token", [&] { return post("/apis/createFolio", lookbook, std::string(41, 'x')); }, 401},
      {"the token with more after it",
       [&] { return post("/apis/createFolio", lookbook, std::string(kToken) + "x"); }, 401},
      {"a title that is a number",
       [&] { return post("/apis/createFolio", R"({"user_id":"1","folio_title":7,"items":["1","2"]})"); },
       400},
      {"items that are not a list",
       [&] { return post("/apis/createFolio", R"({"user_id":"1","folio_title":"A","items":"1,2"})"); },
       400},
      {"one item is too few",
       [&] { return post("/apis/createFolio", R"({"user_id":"1","folio_title":"A","items":["1"]})"); },
       400},
      {"eleven items are too many",
       [&] {
         // Together with the one-item case, this puts a request just past each end of the item
         // count the service takes.
         return post("/apis/createFolio",
                     R"({"user_id":"1","folio_title":"A","items":["1","2","3","4","5","6","7","8","9","10","11"]})");
       },
       400},
      {"an item that does not exist",
       [&] { return post("/apis/createFolio", R"({"user_id":"1","folio_title":"A","items":["1","99999"]})"); },
       404},
      {"a user that does not exist",
       [&] { return post("/apis/addCommentForPost", R"({"user_id":"4242","user_post_id":"1","comment":"hi"})"); },
       404},
      {"a collection's items without a collection or a designer",
       [&] { return post("/apis/getItemsByCollection", R"({"collection_id":"","offset":0})"); },
       400},
      {"a missing comment",
       [&] { return post("/apis/addCommentForPost", R"({"user_id":"1","user_post_id":"1"})"); }, 400},
      {"a missing user",
       [&] { return post("/apis/addRemoveFollowerUser", R"({"following_id":"2"})"); }, 400},
      {"an oversized body",
       [&] {
         // 300,000 characters of comment push the whole body past the size the service accepts, so
         // the answer is 413 rather than a 400 for a bad field.
         return post("/apis/addCommentForPost", R"({"user_id":"1","user_post_id":"1","comment":")" +
                                                    std::string(300'000, 'a') + "\"}");
       },
       413},
      {"a body that is not JSON", [&] { return post("/apis/saveFeedback", "{\"message\": "); }, 400},
      {"a body that is a list", [&] { return post("/apis/saveFeedback", "[1, 2]"); }, 400},
      {"a body nested without end",
       [&] { return post("/apis/saveFeedback", std::string(100'000, '[')); }, 400},
      {"an unknown endpoint", [&] { return post("/apis/dropEverything", "{}"); }, 404},
      {"photos that are not JPEG",
       [&] { return upload(postForm("a.jpg", "GIF89a not a jpeg at all")); }, 400},
      {"a video that is not MP4",
       [&] {
         // The photo part at the front is replaced by a "video" part whose content is not MP4,
         // leaving the rest of the form valid.
         auto form = postForm("a.jpg", jpeg());
         form.front() = {"video", "RIFF not an mp4 at all", "v.mp4", "video/mp4"};
         // A video has no tagged photos.
         form.pop_back();
         return upload(form);
       },
       400},
      {"an upload without a token", [&] { return upload(postForm("a.jpg", jpeg()), ""); }, 401},
      {"an oversized upload",
       [&] { return announce("/apis/createUserPost", 5 * 1024 * 1024); }, 413},
      {"a length that is not a number", [&] { return announce("/apis/createUserPost", "abc"); },
       400},
      {"a negative length", [&] { return announce("/apis/createUserPost", "-1"); }, 400},
      {"a length in exponent form", [&] { return announce("/apis/createUserPost", "1e9"); }, 400},
      {"a length in hexadecimal", [&] { return announce("/apis/createUserPost", "0x10"); }, 400},
      {"a form's tags nested without end",
       [&] {
         auto form = postForm("a.jpg", jpeg());
         // back() is the tags field. 100,000 open brackets check that a form's JSON field is held
         // to the same nesting refusal as a body.
         form.back().content = std::string(100'000, '[');
         return upload(form);
       },
       400},
      {"a form's text fields larger than a body may be",
       [&] {
         auto form = postForm("a.jpg", jpeg());
         // A text field of 300,000 bytes shows that a form's text parts are held to the body size
         // limit even when the file parts are fine.
         form.push_back({"location", std::string(300'000, 'a'), "", ""});
         return upload(form);
       },
       413},
  };
  // Taken after the cases are built and before any of them is sent.
  const auto before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectFailureEnvelope(c.send(), c.status);
  }
  // One comparison for all the cases: a case that stored something shows only as a difference
  // here, not under its own trace.
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DemoServiceSafetyTest, IdentifierZeroNamesNothingWhereverAnIdentifierIsTaken) {
  // Each call with one identifier 0 and every field before it valid, so that the 0 is what is
  // read and refused: a row 0 is never made, and a filter or a lookup with it would answer as if
  // it had found nothing.
  struct Case {
    // The field named in the expected message and errors entry, and the one whose value is 0 in
    // `body`.
    const char* field;
    const char* path;
    std::string body;
  };
  // Zero is tried as a string ("0"), as a bare number (saveFeedback, getDazzoedItems) and as "00",
  // so every spelling must read as naming nothing.
  const std::vector<Case> cases = {
      {"user_id", "/apis/getFeed", R"({"user_id":"0","offset":0})"},
      {"user_id", "/apis/saveFeedback", R"({"user_id":0,"message":"hi"})"},
      {"user_id", "/apis/getFeedForUserId", R"({"user_id":"00","offset":0})"},
      {"user_id", "/get_recording", R"({"id":"1","user_id":"0"})"},
      {"id", "/get_recording", R"({"id":"0","user_id":"1"})"},
      {"post_user_id", "/apis/blockUser", R"({"user_id":"1","post_user_id":"0"})"},
      {"block_user_id", "/apis/unBlocked", R"({"user_id":"1","block_user_id":"0"})"},
      {"profile_user_id", "/apis/getUserProfile", R"({"profile_user_id":"0"})"},
      {"profile_user_id", "/apis/getUserFollowers", R"({"profile_user_id":"0"})"},
      {"profile_user_id", "/apis/getDazzoedItems", R"({"profile_user_id":0})"},
      {"profile_user_id", "/apis/getUserFolios", R"({"profile_user_id":"0"})"},
      {"following_id", "/apis/addRemoveFollowerUser", R"({"user_id":"1","following_id":"0"})"},
      {"category_id", "/apis/getItemsByCategory", R"({"category_id":"0","offset":0})"},
      {"category_id", "/apis/getDesignersList", R"({"category_id":"0"})"},
      {"category_id", "/apis/getItemsByCollection", R"({"collection_id":"1","category_id":"0"})"},
      {"collection_id", "/apis/getItemsByCollection", R"({"collection_id":"0"})"},
      {"designer_id", "/apis/getItemsByCollection", R"({"collection_id":"","designer_id":"0"})"},
      {"designer_id", "/apis/getDesignerInfo", R"({"designer_id":"0"})"},
      {"designer_id", "/apis/getDesignerFollowers", R"({"designer_id":"0"})"},
      {"designer_id", "/apis/addRemoveFavoriteDesigner", R"({"user_id":"1","designer_id":"0"})"},
      {"designer_id", "/apis/addRemoveFollowerDesigner", R"({"user_id":"1","designer_id":"0"})"},
      {"designer_id", "/apis/getPostByDesignerId", R"({"designer_id":"0"})"},
      {"tag_id", "/apis/tagItems", R"({"tag_id":"0"})"},
      {"vote_id", "/apis/addRemoveVote", R"({"user_id":"1","vote_id":"0","status":1})"},
      {"item_id", "/apis/getItemById", R"({"item_id":"0"})"},
      {"item_id", "/apis/itemAnalytics", R"({"item_id":"0"})"},
      {"item_id", "/apis/addRemoveFavoriteItem", R"({"user_id":"1","item_id":"0"})"},
      {"item_id", "/apis/addRemoveReviewItem", R"({"user_id":"1","item_id":"0","status":1})"},
      {"item_id", "/apis/getCommentsByItemId", R"({"item_id":"0"})"},
      {"item_id", "/apis/addCommentForItem", R"({"user_id":"1","item_id":"0","comment":"hi"})"},
      {"item_id", "/apis/addItemtoFolio", R"({"user_id":"1","folio_id":"1","item_id":"0"})"},
      {"user_post_id", "/apis/getCommentsByPostId", R"({"user_post_id":"0"})"},
      {"user_post_id", "/apis/addCommentForPost",
       R"({"user_id":"1","user_post_id":"0","comment":"hi"})"},
      {"user_post_id", "/apis/getFeedById", R"({"user_post_id":"0"})"},
      {"user_post_id", "/apis/deleteFeed", R"({"user_id":"1","user_post_id":"0"})"},
      {"user_post_id", "/apis/addRemoveFavoritePost", R"({"user_id":"1","user_post_id":"0"})"},
      {"user_post_id", "/apis/addRemoveReviewPost",
       R"({"user_id":"1","user_post_id":"0","status":1})"},
      {"user_post_id", "/apis/saveContestEntries_new",
       R"({"user_id":"1","contest_id":"1","user_post_id":"0"})"},
      {"post_id", "/apis/feedReport", R"({"user_id":"1","post_id":"0","message":"spam"})"},
      {"post_id", "/apis/postUserLike", R"({"post_id":"0"})"},
      {"post_id", "/apis/editMyVrell", R"({"user_id":"1","post_id":"0","post_title":"mine"})"},
      {"comment_id", "/apis/deleteCommentForPost", R"({"user_id":"1","comment_id":"0"})"},
      {"folio_id", "/apis/updateFolio",
       R"({"user_id":"1","folio_id":"0","folio_title":"A","items":["1","2"]})"},
      {"folio_id", "/apis/deleteFolio", R"({"user_id":"1","folio_id":"0"})"},
      {"folio_id", "/apis/addItemtoFolio", R"({"user_id":"1","folio_id":"0","item_id":"1"})"},
      {"folio_id", "/apis/addRemoveFavoriteFolio", R"({"user_id":"1","folio_id":"0"})"},
      {"folio_id", "/apis/addRemoveReviewFolio", R"({"user_id":"1","folio_id":"0","status":1})"},
      {"folio_id", "/apis/postFolio", R"({"user_id":"1","folio_id":"0","title":"t"})"},
      {"folio_id", "/apis/saveContestEntries", R"({"user_id":"1","contest_id":"1","folio_id":"0"})"},
      {"contest_id", "/apis/saveContestEntries", R"({"user_id":"1","contest_id":"0","folio_id":"1"})"},
      {"contest_id", "/apis/contestLeaderboard_new", R"({"contest_id":"0"})"},
      {"room_designer_id", "/apis/rooms", R"({"room_designer_id":"0"})"},
      {"room_id", "/apis/roomCoordinates", R"({"room_id":"0"})"},
      {"spotlight_id", "/apis/spotlightDetails", R"({"spotlight_id":"0"})"},
  };
  // Besides the envelope, the message and the errors entry keyed by the field must both read
  // "<field> names nothing."; for item_id that is "item_id names nothing.". The early return stops
  // the body parse when there was no answer, since the envelope check's ASSERT returns only from
  // that helper.
  const auto refusedAsNothing = [](const httplib::Result& result, const std::string& field) {
    expectFailureEnvelope(result, 400);
    if (!result)
      return;
    const auto body = Json::parse(result->body, nullptr, false);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body.value("message", ""), field + " names nothing.");
    EXPECT_EQ(body["errors"].value(field, ""), field + " names nothing.");
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    // Both path and body go in the trace, because one field or one path appears in several cases.
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    refusedAsNothing(post(c.path, c.body), c.field);
  }
  // The forms name their member the same way.
  auto form = postForm("a.jpg", jpeg());
  // In postForm's order, [1] is user_id, so only the post's member becomes 0 and everything else
  // stays valid.
  form[1].content = "0";
  {
    SCOPED_TRACE("a new post");
    refusedAsNothing(upload(form), "user_id");
  }
  {
    SCOPED_TRACE("a profile picture");
    // A profile-picture form holding only the picture and a user_id of 0.
    refusedAsNothing(upload({{"profile_pic", jpeg(), "a.jpg", "image/jpg"}, {"user_id", "0", "", ""}},
                            kToken, "/apis/updateProfilePic"),
                     "user_id");
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DemoServiceSafetyTest, RequestsThatMakeNoSenseAreRefusedAndStoreNothing) {
  // The demo member's own lookbook, entered in the running contest, and another member's that is
  // not entered yet.
  demo::Database db(service().databaseFile());
  // The contest whose status is 'running' in the sample catalogue; both the entry made below and
  // the "entered twice" case use it.
  const auto contestID = *db.integer("SELECT id FROM contests WHERE status = 'running'");
  const auto contest = std::to_string(contestID);
  // The lowest-numbered lookbook of another member that is not yet in this contest. The IS NOT
  // NULL filter matters: NOT IN against a list holding a NULL matches no row at all.
  const auto others = std::to_string(*db.integer(
      "SELECT min(id) FROM folios WHERE user_id <> 1 AND id NOT IN (SELECT folio_id FROM "
      "contest_entries WHERE contest_id = ? AND folio_id IS NOT NULL)",
      {contestID}));
  // Items whose identifiers are not their places in the lookbook (0 and 1) nor its count.
  auto created = post("/apis/createFolio", R"({"user_id":"1","folio_title":"Mine","items":["7","12"]})");
  ASSERT_TRUE(created);
  // The lookbook is entered once here, so "a lookbook entered twice" below meets a real earlier
  // entry.
  const std::string mine = Json::parse(created->body)["data"]["folio_id"];
  // The start of a contest-entry body, completed with a lookbook identifier and the closing quote
  // and brace.
  const auto entry = R"({"user_id":"1","contest_id":")" + contest + R"(","folio_id":")";
  ASSERT_EQ(Json::parse(post("/apis/saveContestEntries", entry + mine + "\"}")->body)["status"],
            "success");

  struct Case {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
  };
  // Requests that are well formed but pointless are answered with 200 and status "fail", while
  // malformed ones get 400. The loop checks both the code and the "fail" status.
  const std::vector<Case> cases = {
      {"following oneself",
       [&] { return post("/apis/addRemoveFollowerUser", R"({"user_id":"1","following_id":"1"})"); },
       200},
      {"blocking oneself",
       [&] { return post("/apis/blockUser", R"({"user_id":"1","post_user_id":"1"})"); }, 200},
      {"a lookbook with an item twice",
       [&] {
         // Item 7 appears twice in one list.
         return post("/apis/createFolio",
                     R"({"user_id":"1","folio_title":"A","items":["7","12","7"]})");
       },
       400},
      {"an item added to a lookbook that holds it",
       [&] {
         // Item 12 is already in `mine` from its creation.
         return post("/apis/addItemtoFolio",
                     R"({"user_id":"1","item_id":"12","folio_id":")" + mine + "\"}");
       },
       200},
      {"a comment of blanks",
       [&] {
         // The comment holds only a space, a newline and a tab.
         return post("/apis/addCommentForPost",
                     R"({"user_id":"1","user_post_id":"1","comment":" \n\t "})");
       },
       400},
      {"six photos",
       [&] {
         // The photo part is copied five times onto the end, giving six file[] parts; the copies
         // go after the tags field.
         auto form = postForm("a.jpg", jpeg());
         for (int n = 0; n < 5; ++n)
           form.push_back(form.front());
         return upload(form);
       },
       400},
      {"a lookbook entered twice",
       [&] { return post("/apis/saveContestEntries", entry + mine + "\"}"); }, 200},
      {"another member's lookbook entered",
       [&] { return post("/apis/saveContestEntries", entry + others + "\"}"); }, 200},
  };
  // Taken after the lookbook was created and entered, so only the cases' own effects are compared.
  const auto before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = c.send();
    // In the test body, an ASSERT ends the whole test when a case has no answer.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(Json::parse(result->body, nullptr, false).value("status", ""), "fail");
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DemoServiceSafetyTest, AnItemIsKnownInALookbookByItsIdentifierNotItsPlace) {
  // Items 7 and 12 at places 0 and 1: an item whose identifier is a place taken is new, and one
  // already in is refused wherever it stands.
  auto created =
      post("/apis/createFolio", R"({"user_id":"1","folio_title":"Mine","items":["7","12"]})");
  ASSERT_TRUE(created);
  const std::string folio = Json::parse(created->body)["data"]["folio_id"];
  // Returns the reply's status text, or "" when no answer came.
  const auto add = [&](const std::string& item) {
    auto result = post("/apis/addItemtoFolio",
                       R"({"user_id":"1","item_id":")" + item + R"(","folio_id":")" + folio + "\"}");
    EXPECT_TRUE(result);
    return result ? Json::parse(result->body, nullptr, false).value("status", "") : "";
  };
  // Reads the lookbook's rows straight from the database in position order, opening a new
  // connection on each call so the service's latest writes are seen.
  const auto items = [&] {
    std::vector<std::int64_t> found;
    demo::Database db(service().databaseFile());
    auto rows = db.query("SELECT item_id FROM folio_items WHERE folio_id = ? ORDER BY position",
                         {std::stoll(folio)});
    while (rows->step())
      found.push_back(rows->integer(0));
    return found;
  };
  // Item 1 is new even though place 1 is taken, so it is added. 12 and 7 are already in, and after
  // this so is 1, so the next three calls fail.
  EXPECT_EQ(add("1"), "success");
  EXPECT_EQ(add("12"), "fail");
  EXPECT_EQ(add("7"), "fail");
  EXPECT_EQ(add("1"), "fail");
  // The new item goes to the end: 7 and 12 keep places 0 and 1, and 1 takes place 2.
  EXPECT_EQ(items(), (std::vector<std::int64_t>{7, 12, 1}));
}

TEST_F(DemoServiceSafetyTest, PhotosOfAPostThatCannotBeStoredAreNotKept) {
  {
    demo::Database db(service().databaseFile());
    // Every insert into post_images now aborts, so the post's photos cannot be stored after the
    // upload has been received. The block closes this connection before the request is sent.
    db.exec("CREATE TRIGGER photos_refused BEFORE INSERT ON post_images BEGIN "
            "SELECT RAISE(ABORT, 'refused'); END");
  }
  const auto before = snapshot();
  // A 500, and an unchanged snapshot: no post row and no upload file remain from the failed store.
  expectFailureEnvelope(upload(postForm("a.jpg", jpeg())), 500);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DemoServiceSafetyTest, NumbersThatAreNotFiniteAreRefusedBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    // Each sender takes the value as JSON text: quoted words are strings and the rest are bare
    // numbers.
    std::function<httplib::Result(const std::string&)> send;
  };
  const std::vector<Case> cases = {
      {"a comment's time",
       [&](const std::string& value) {
         return post(
             "/apis/addCommentForPost",
             R"({"user_id":"1","user_post_id":"1","comment":"hi","timestamp":)" + value + "}");
       }},
      {"a lookbook's time",
       [&](const std::string& value) {
         return post(
             "/apis/createFolio",
             R"({"user_id":"1","folio_title":"A","items":["1","2"],"timestamp":)" + value + "}");
       }},
      {"a new post's longitude",
       [&](const std::string& value) {
         auto form = postForm("a.jpg", jpeg());
         // A form's fields are all text.
         const bool quoted = value.front() == '"';
         form.push_back({"longitude", quoted ? value.substr(1, value.size() - 2) : value, "", ""});
         return upload(form);
       }},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    for (const std::string value :
         {R"("nan")", R"("NaN")", R"("inf")", R"("-inf")", R"("infinity")", "1e400", "-1e400"}) {
      // The parentheses make " " + value a std::string first; c.name + " " alone would add two
      // char pointers and not compile.
      SCOPED_TRACE(c.name + (" " + value));
      expectFailureEnvelope(c.send(value), 400);
    }
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DemoServiceSafetyTest, PicturesAreDrawnOnlyForNamesTheCatalogueShows) {
  const auto pictures = dataFolder() / "pictures";
  // Counts the files in the pictures folder. An unknown name must not leave a picture there.
  auto drawn = [&] {
    return std::distance(std::filesystem::directory_iterator(pictures),
                         std::filesystem::directory_iterator());
  };
  const auto before = drawn();
  for (const char* path :
       {"/pictures/item-999999-0.jpg", "/pictures/item-1-99.jpg", "/pictures/avatar-123456789.png",
        "/pictures/designer-1.jpg", "/pictures/slide-3.jpg", "/pictures/post-999999-0.jpg",
        "/pictures/category-424242.jpg",
        // Other spellings of names the catalogue does hand out.
        "/pictures/item-00001-0.jpg", "/pictures/item-1-00.jpg", "/pictures/item-1.jpg",
        "/pictures/item-01-0.jpg", "/pictures/item-1-0.jpg.jpg", "/pictures/avatar-01.png",
        "/pictures/avatar-1-0.png", "/pictures/post-01-0.jpg", "/pictures/offer-1.jpg"}) {
    SCOPED_TRACE(path);
    // Each one is refused with the envelope. The second group covers other spellings of valid
    // names: leading zeros, a missing or doubled part, and an extra extension.
    expectFailureEnvelope(get(path), 404);
  }
  // Nothing was drawn for any refused name.
  EXPECT_EQ(drawn(), before);

  // Names the catalogue does hand out, answered with 200 and a non-empty picture.
  for (const char* path :
       {"/pictures/item-1-0.jpg", "/pictures/designer-1.png", "/pictures/category-1.jpg",
        "/pictures/slide-10.jpg", "/pictures/avatar-1.png", "/pictures/post-1-0.jpg"}) {
    SCOPED_TRACE(path);
    auto result = get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_FALSE(result->body.empty());
  }
}

TEST_F(DemoServiceSafetyTest, TheDataFolderIsItsOwnersOnly) {
  namespace fs = std::filesystem;
  // A folder and files made open to others, as a first start of an older service left them.
  stopService();
  // The permissions are loosened while the service is stopped, so the next start meets them as a
  // leftover state.
  fs::permissions(dataFolder(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  fs::permissions(dataFolder() / "demo.sqlite", fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
  startService();
  // An upload and a drawn picture after the restart add files made by this run, so the walk below
  // covers new files as well as old ones.
  ASSERT_EQ(upload(postForm("a.jpg", jpeg()))->status, 200);
  ASSERT_EQ(get("/pictures/item-2-0.jpg")->status, 200);

  // The folder itself must be 0700: owner read, write and execute only.
  EXPECT_EQ(fs::status(dataFolder()).permissions(), fs::perms::owner_all);
  int files = 0;
  // Every directory must be 0700 and every file 0600, at any depth.
  for (const auto& entry : fs::recursive_directory_iterator(dataFolder())) {
    SCOPED_TRACE(entry.path().string());
    if (entry.is_directory()) {
      EXPECT_EQ(entry.status().permissions(), fs::perms::owner_all);
    } else {
      ++files;
      EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  // The database, its log, an upload and a drawn picture at least.
  EXPECT_GE(files, 4);

  // A service on a folder nobody made yet.
  const auto fresh = tempDir() / "fresh" / "data";
  {
    // A fresh folder under a path that does not exist yet. The service is built and destroyed
    // inside the block, and the checks after it read what was left on disk.
    demo::ServiceOptions options;
    options.dataFolder = fresh;
    options.token = kToken;
    options.demoPassword = kDemoPassword;
    demo::DemoService made(options);
  }
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(fresh / "demo.sqlite").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DemoServiceSafetyTest, WhatAStoppedServiceLeftHalfDoneIsSweptAtStart) {
  auto result = upload(postForm("a.jpg", jpeg()));
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  // The address of the stored photo. The name after its last '/' is the file that must survive the
  // restart.
  const std::string kept = Json::parse(result->body)["data"]["tag_images"][0]["image"];
  const auto keptName = kept.substr(kept.rfind('/') + 1);
  // Stopped first, so the service finds the leftovers only when it starts.
  stopService();
  const auto uploads = dataFolder() / "uploads";
  // An upload stored before its post was, and files cut off while being written.
  const std::vector<std::filesystem::path> leftovers = {
      uploads / "00112233445566778899aabbccddeeff.jpg",
      uploads / "00112233445566778899aabbccddeeff.mp4.part",
      dataFolder() / "pictures" / "item-3-0.jpg.part"};
  // Three leftovers: an upload named in the service's form but with no post, and two ".part"
  // files, each holding a few bytes.
  for (const auto& path : leftovers)
    std::ofstream(path) << "cut off";
  // Starting the service sweeps the leftovers.
  startService();
  for (const auto& path : leftovers)
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  // The upload a post refers to is kept and still served.
  EXPECT_TRUE(std::filesystem::exists(uploads / keptName));
  auto served = get("/uploads/" + keptName);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
}

TEST_F(DemoServiceSafetyTest, FilesAreServedOnlyFromTheServicesOwnNames) {
  // The database sits next to the uploads and pictures folders.
  for (const char* path : {"/uploads/..%2Fdemo.sqlite", "/pictures/..%2Fdemo.sqlite",
                           "/uploads/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", "/pictures/item-1.gif",
                           "/uploads/0123456789abcdef0123456789abcdef.jpg"}) {
    SCOPED_TRACE(path);
    auto result = get(path);
    // Encoded "../" in both folders, a picture with a wrong extension, and a well-formed upload
    // name that was never stored all get the 404 envelope.
    expectFailureEnvelope(result, 404);
    // A well-formed SQLite database file starts with the text "SQLite", so its absence shows no
    // part of the database came back in the body.
    EXPECT_EQ(result->body.find("SQLite"), std::string::npos);
  }
}

TEST_F(DemoServiceSafetyTest, AnUploadIsStoredUnderANameTheServiceChooses) {
  struct Case {
    const char* path;
    httplib::MultipartFormDataItems form;
    // Where the reply gives the stored picture's address.
    Json::json_pointer image;
  };
  // Both uploads give a file name that climbs out of the folder. The stored name must not reuse
  // any part of it.
  const Case cases[] = {
      {"/apis/createUserPost", postForm("../../../escape.jpg", jpeg()),
       Json::json_pointer("/data/tag_images/0/image")},
      {"/apis/updateProfilePic",
       {{"profile_pic", jpeg(), "../../../escape.jpg", "image/jpg"}, {"user_id", "1", "", ""}},
       Json::json_pointer("/data/profile_pic")},
  };
  std::vector<std::string> stored;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto result = upload(c.form, kToken, c.path);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    auto body = Json::parse(result->body);
    ASSERT_EQ(body["status"], "success");
    // The pointer picks out each endpoint's picture address, in the post's photos or in the
    // profile.
    const std::string image = body.at(c.image);
    stored.push_back(image);
    EXPECT_EQ(image.find("escape"), std::string::npos);
    const auto name = image.substr(image.rfind('/') + 1);
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "uploads" / name)) << name;
    // Nothing named escape.jpg was written above the uploads folder or beside the data.
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "escape.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "escape.jpg"));
    // It is served back with its type.
    auto served = get(image.substr(service().baseURL().size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // Served as image/jpeg even though the profile form declared "image/jpg", so the type comes
    // from the service and not from the upload.
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(served->body, jpeg());
  }
  // The new profile picture is the one the member's profile gives from then on.
  auto profile = post("/apis/getUserProfile", R"({"user_id":"1","profile_user_id":"1"})");
  ASSERT_TRUE(profile);
  // stored.back() is the profile picture, the second case's.
  EXPECT_EQ(Json::parse(profile->body)["data"]["profile_pic"], stored.back());
}

// A tag's address is the member's to give: it is stored and served exactly as given, bare or in
// capitals, and the app decides what it opens. Only the sample catalogue's links to the service's
// own shop pages, kept as their path, and the service's own media are served on its address.
TEST_F(DemoServiceSafetyTest, ATagsAddressIsStoredAndServedAsGiven) {
  // Each pair holds the address given and the address expected back. Only the path "shop/items/7"
  // is put under the service's own base URL; the rest, the empty one included, come back
  // unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"httpbin.org/x", "httpbin.org/x"},
      {"HTTPS://shop.example/a", "HTTPS://shop.example/a"},
      {"https://shop.example/b?c=d", "https://shop.example/b?c=d"},
      {"Http://shop.example/c", "Http://shop.example/c"},
      {"", ""},
      {"shop/items/7", service().baseURL() + "/shop/items/7"},
  };
  Json tags = Json::array();
  for (const auto& [given, served] : cases)
    tags.push_back({{"title", "Sage Silk Bag"},
                    {"x_co_ord", 0.5},
                    {"y_co_ord", 0.5},
                    {"price", "9"},
                    {"shop_it", given}});
  auto form = postForm("a.jpg", jpeg());
  // The tags field holds one list of tags per photo, so the tags are wrapped in an outer array:
  // [[...]].
  form.back().content = Json::array({tags}).dump();
  auto result = upload(form);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200) << result->body;
  const auto created = Json::parse(result->body)["data"];
  const std::string postID = created["post_id"];

  auto read = post("/apis/getFeedById", R"({"user_id":"1","user_post_id":")" + postID + "\"}");
  ASSERT_TRUE(read);
  const auto listed = Json::parse(read->body)["data"];
  demo::Database db(service().databaseFile());
  // The same checks run on the create reply and on the post as getFeedById lists it, so both paths
  // must give the same addresses.
  for (const auto& [what, record] : {std::pair{"the reply", created}, {"the list", listed}}) {
    SCOPED_TRACE(what);
    const auto& photo = record["tag_images"][0];
    EXPECT_TRUE(photo["image"].get<std::string>().starts_with(service().baseURL() + "/uploads/"));
    ASSERT_EQ(photo["tag_info"].size(), std::size(cases));
    for (std::size_t n = 0; n < std::size(cases); ++n)
      EXPECT_EQ(photo["tag_info"][n]["url"], cases[n].second) << cases[n].first;
  }
  // Each address is stored once, exactly as given, in the tags of this post's photos reached
  // through post_images.
  for (const auto& [given, served] : cases) {
    EXPECT_EQ(db.integer("SELECT count(*) FROM post_tags t JOIN post_images m ON m.id = "
                         "t.image_id WHERE m.post_id = ? AND t.url = ?",
                         {std::int64_t{std::stoll(postID)}, given}),
              1)
        << given;
  }
}

TEST_F(DemoServiceSafetyTest, AVideoIsStoredAndServedAsAVideo) {
  // Starts with zero bytes, so the length is given explicitly: 4 + 8 + 64 = 76 bytes.
  const auto video = std::string("\0\0\0\x18", 4) + "ftypmp42" + std::string(64, '\x01');
  auto form = postForm("a.jpg", jpeg());
  // The video goes in the photo's slot, with a file name that climbs out of the folder.
  form.front() = {"video", video, "../clip.mp4", "video/mp4"};
  // A video has no tagged photos.
  form.pop_back();
  auto result = upload(form);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200) << result->body;
  // The address must end in ".mp4", however the form named the file.
  const std::string address = Json::parse(result->body)["data"].value("video", "");
  ASSERT_TRUE(address.ends_with(".mp4")) << address;
  auto served = get(address.substr(service().baseURL().size()));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  // Served as video/mp4, byte for byte as sent.
  EXPECT_EQ(served->get_header_value("Content-Type"), "video/mp4");
  EXPECT_EQ(served->body, video);
}

TEST_F(DemoServiceSafetyTest, TextThatLooksLikeSqlIsOnlyText) {
  const auto before = snapshot();
  // The keyword is matched as plain text, so no item matches, the reply is an empty success, and
  // the snapshot shows no table lost.
  auto result = post("/apis/getItemsByKeyword",
                     R"({"keyword":"x' OR 1=1; DROP TABLE items; --"})");
  ASSERT_TRUE(result);
  auto body = Json::parse(result->body);
  EXPECT_EQ(body["status"], "success");
  EXPECT_TRUE(body["data"].empty());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DemoServiceSafetyTest, NobodyChangesWhatAnotherMemberOwns) {
  // Post 1, lookbook 1 and their comments belong to sample members, never to the demo account (1).
  demo::Database db(service().databaseFile());
  // Chosen by query rather than fixed, so they belong to a member other than 1 whatever the
  // catalogue numbers are.
  const auto postID = *db.integer("SELECT id FROM posts WHERE user_id <> 1 ORDER BY id LIMIT 1");
  const auto folio = *db.integer("SELECT id FROM folios WHERE user_id <> 1 ORDER BY id LIMIT 1");
  // A comment by another member on another member's post, so member 1 is neither the post's owner
  // nor the writer and may not remove it.
  const auto comment = *db.integer(
      "SELECT c.id FROM comments c JOIN posts p ON p.id = c.post_id WHERE c.user_id <> 1 AND "
      "p.user_id <> 1 ORDER BY c.id LIMIT 1");
  // Identifiers go as quoted strings, as the app sends them.
  const auto id = [](std::int64_t value) { return "\"" + std::to_string(value) + "\""; };
  const std::vector<std::pair<std::string, std::string>> attempts = {
      {"/apis/deleteFeed", R"({"user_id":"1","user_post_id":)" + id(postID) + "}"},
      {"/apis/editMyVrell", R"({"user_id":"1","post_title":"mine now","post_id":)" + id(postID) + "}"},
      {"/apis/deleteFolio", R"({"user_id":"1","folio_id":)" + id(folio) + "}"},
      {"/apis/updateFolio",
       R"({"user_id":"1","folio_title":"mine","items":["9","14"],"folio_id":)" + id(folio) + "}"},
      {"/apis/addItemtoFolio", R"({"user_id":"1","item_id":"3","folio_id":)" + id(folio) + "}"},
      {"/apis/deleteCommentForPost", R"({"user_id":"1","comment_id":)" + id(comment) + "}"},
      {"/apis/postFolio", R"({"user_id":"1","title":"t","timestamp":"1","folio_id":)" + id(folio) + "}"},
  };
  const auto before = snapshot();
  // The title before the attempts. editMyVrell changes no row count, so the snapshot alone could
  // not show an edit.
  const auto title = db.text("SELECT title FROM posts WHERE id = ?", {postID});
  for (const auto& [path, body] : attempts) {
    SCOPED_TRACE(path);
    auto result = post(path, body);
    ASSERT_TRUE(result);
    EXPECT_EQ(Json::parse(result->body).value("status", ""), "fail");
  }
  EXPECT_EQ(snapshot(), before);
  // The post's title is unchanged after all the attempts.
  EXPECT_EQ(db.text("SELECT title FROM posts WHERE id = ?", {postID}), title);
}

}  // namespace
