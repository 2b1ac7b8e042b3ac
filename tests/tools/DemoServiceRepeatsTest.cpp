// A create sent again with the same "client_key" (its first reply lost) is stored once: the
// service answers the repeat as it answered the first, for each create the app can send again.
// The key is the member's: the same words under another key, or another member's same key, are
// new records.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class DemoServiceRepeatsTest : public support::DemoServiceEnvironment {
 protected:
  std::int64_t number(const std::string& sql) {
    demo::Database db(service().databaseFile());
    return db.integer(sql).value_or(-1);
  }
  std::size_t uploads() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataFolder() / "uploads"))
      ++count;
    return count;
  }
  static std::string jpeg() {
    return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + std::string("\xFF\xD9", 2);
  }
};

struct Create {
  const char* name;
  const char* table;
  std::size_t photos;  // the files one create keeps
  // Sends the create for `member` with `words` under `key`; returns the reply's envelope.
  std::function<Json(DemoServiceRepeatsTest&, const std::string& member, const std::string& key)>
      send;
  // The new record's identifier in the reply's data; none when the reply names no record.
  std::function<std::string(const Json& data)> id;
};

TEST_F(DemoServiceRepeatsTest, ACreateSentAgainWithItsKeyIsStoredOnceAndAnsweredAsBefore) {
  const auto postID = std::to_string(number("SELECT min(id) FROM posts"));
  const auto item = number("SELECT min(id) FROM items");
  const auto folioOf = [&](const std::string& member) {
    return std::to_string(number("SELECT min(id) FROM folios WHERE user_id = " + member));
  };
  const auto json = [this](const std::string& path, Json body) {
    auto reply = this->post(path, body.dump());
    EXPECT_TRUE(reply && reply->status == 200) << path << (reply ? reply->body : "");
    return reply ? Json::parse(reply->body, nullptr, false) : Json();
  };
  const auto form = [this](const std::string& path, httplib::MultipartFormDataItems items) {
    httplib::Client client(service().baseURL());
    auto reply = client.Post(path, {{"GlobalToken", kToken}}, items);
    EXPECT_TRUE(reply && reply->status == 200) << path << (reply ? reply->body : "");
    return reply ? Json::parse(reply->body, nullptr, false) : Json();
  };
  const auto text = [](const Json& data, const char* key) { return data.value(key, ""); };
  const std::vector<Create> creates = {
      {"photo post", "posts", 1,
       [&](auto&, const std::string& member, const std::string& key) {
         return form("/apis/createUserPost", {{"file[]", jpeg(), "a.jpg", "image/jpeg"},
                                              {"user_id", member, "", ""},
                                              {"title", "Linen day", "", ""},
                                              {"client_key", key, "", ""}});
       },
       [&](const Json& data) { return text(data, "post_id"); }},
      {"one-photo post", "posts", 1,
       [&](auto&, const std::string& member, const std::string& key) {
         return form("/apis/createPost", {{"image", jpeg(), "a.jpg", "image/jpeg"},
                                          {"user_id", member, "", ""},
                                          {"title", "Linen day", "", ""},
                                          {"client_key", key, "", ""}});
       },
       [&](const Json& data) { return text(data.value("UserPost", Json::object()), "post_id"); }},
      {"lookbook post", "posts", 0,
       [&](auto&, const std::string& member, const std::string& key) {
         return json("/apis/postFolio", {{"user_id", member},
                                         {"folio_id", folioOf(member)},
                                         {"title", "Linen day"},
                                         {"client_key", key}});
       },
       [&](const Json& data) { return text(data.value("UserPost", Json::object()), "post_id"); }},
      {"post comment", "comments", 0,
       [&](auto&, const std::string& member, const std::string& key) {
         return json("/apis/addCommentForPost", {{"user_id", member},
                                                 {"user_post_id", postID},
                                                 {"comment", "Lovely"},
                                                 {"client_key", key}});
       },
       [&](const Json& data) { return text(data, "comment_id"); }},
      {"item comment", "comments", 0,
       [&](auto&, const std::string& member, const std::string& key) {
         return json("/apis/addCommentForItem", {{"user_id", member},
                                                 {"item_id", std::to_string(item)},
                                                 {"comment", "Lovely"},
                                                 {"client_key", key}});
       },
       [&](const Json& data) { return text(data, "comment_id"); }},
      {"lookbook", "folios", 0,
       [&](auto&, const std::string& member, const std::string& key) {
         return json("/apis/createFolio",
                     {{"user_id", member},
                      {"folio_title", "Linen day"},
                      {"items", {std::to_string(item), std::to_string(item + 1)}},
                      {"client_key", key}});
       },
       [&](const Json& data) { return text(data, "folio_id"); }},
      {"feedback", "feedback", 0,
       [&](auto&, const std::string& member, const std::string& key) {
         return json("/apis/saveFeedback",
                     {{"user_id", member}, {"message", "Lovely app"}, {"client_key", key}});
       },
       nullptr},
  };

  // Two members who each have a lookbook to post.
  const auto member = std::to_string(number("SELECT min(user_id) FROM folios"));
  const auto another =
      std::to_string(number("SELECT min(user_id) FROM folios WHERE user_id > " + member));
  ASSERT_NE(another, "-1");
  for (const auto& create : creates) {
    SCOPED_TRACE(create.name);
    const std::string rows = std::string("SELECT count(*) FROM ") + create.table;
    const auto before = number(rows);
    const auto files = uploads();

    const auto first = create.send(*this, member, std::string("key-") + create.name);
    ASSERT_EQ(first.value("status", ""), "success") << first.dump();
    const auto repeat = create.send(*this, member, std::string("key-") + create.name);
    EXPECT_EQ(repeat, first) << "the repeat is answered as the first was";
    EXPECT_EQ(number(rows), before + 1);
    EXPECT_EQ(uploads(), files + create.photos) << "the repeat's photo is not kept";

    // The same words under a new key are a new record, and so is another member's same key.
    const auto other = create.send(*this, member, std::string("other-") + create.name);
    const auto theirs = create.send(*this, another, std::string("key-") + create.name);
    EXPECT_EQ(number(rows), before + 3);
    if (create.id) {
      const auto id = [&](const Json& reply) { return create.id(reply.value("data", Json())); };
      EXPECT_FALSE(id(first).empty());
      EXPECT_NE(id(other), id(first));
      EXPECT_NE(id(theirs), id(first));
    }
  }

  // Feedback from nobody signed in has no sender to keep its key for: each is stored, and a
  // member's same key answers none of it.
  const auto feedback = number("SELECT count(*) FROM feedback");
  for (int time = 0; time < 2; ++time)
    EXPECT_EQ(
        json("/apis/saveFeedback", {{"message", "Lovely app"}, {"client_key", "key-feedback"}})
            .value("status", ""),
        "success");
  EXPECT_EQ(number("SELECT count(*) FROM feedback"), feedback + 2);
}

TEST_F(DemoServiceRepeatsTest, AKeyOfAnotherKindOfRecordOrOfNoLengthIsRefused) {
  const auto postID = std::to_string(number("SELECT min(id) FROM posts"));
  const auto comment = [&](const std::string& key) {
    return post(
        "/apis/addCommentForPost",
        Json{{"user_id", "1"}, {"user_post_id", postID}, {"comment", "Lovely"}, {"client_key", key}}
            .dump());
  };
  const auto item = number("SELECT min(id) FROM items");
  auto made = this->post("/apis/createFolio",
                         Json{{"user_id", "1"},
                              {"folio_title", "Linen day"},
                              {"items", {std::to_string(item), std::to_string(item + 1)}},
                              {"client_key", "shared"}}
                             .dump());
  ASSERT_TRUE(made && made->status == 200);
  const auto comments = number("SELECT count(*) FROM comments");
  // A key's length is counted in bytes, and said so: 34 characters of three bytes each are too
  // long.
  std::string euros;
  for (int i = 0; i < 34; ++i)
    euros += "\u20ac";
  const std::pair<std::string, std::string> cases[] = {
      {"shared", ""},
      {"", "client_key must be 1 to 100 bytes."},
      {std::string(101, 'k'), "client_key must be 1 to 100 bytes."},
      {euros, "client_key must be 1 to 100 bytes."},
  };
  for (const auto& [key, message] : cases) {
    SCOPED_TRACE(key.size());
    auto reply = comment(key);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    const auto body = Json::parse(reply->body);
    EXPECT_EQ(body.value("status", ""), "fail");
    if (!message.empty()) {
      EXPECT_EQ(body.value("message", ""), message);
    }
  }
  EXPECT_EQ(number("SELECT count(*) FROM comments"), comments);
}

}  // namespace
