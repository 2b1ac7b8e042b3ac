// A create sent again with the same "client_key" (its first reply lost) is stored once: the
// service answers the repeat as it answered the first, for each create the app can send again.
// The key is the member's: the same words under another key, or another member's same key, are
// new records. A comment's key sent with other words stores nothing more: the answer says so and
// gives the comment the key stored.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <latch>
#include <string>
#include <thread>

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

// Two sends of one comment key with other words, side by side: one is stored and answered as
// usual; the other stores nothing and is answered 409, its envelope a refusal that names the key
// and gives, under "stored", the comment the key stored. A repeat of either then gets the same.
TEST_F(DemoServiceRepeatsTest, OneKeySentWithOtherWordsStoresOneCommentAndSaysWhich) {
  const auto postID = std::to_string(number("SELECT min(id) FROM posts"));
  const auto item = std::to_string(number("SELECT min(id) FROM items"));
  const auto before = number("SELECT count(*) FROM comments");
  struct Answer {
    int status = 0;
    Json body;
  };
  const auto send = [&](bool onItem, const std::string& key, const std::string& words) {
    Json body{{"user_id", "1"}, {"comment", words}, {"client_key", key}};
    if (onItem)
      body["item_id"] = item;
    else
      body["user_post_id"] = postID;
    auto reply = post(onItem ? "/apis/addCommentForItem" : "/apis/addCommentForPost", body.dump());
    return reply ? Answer{reply->status, Json::parse(reply->body, nullptr, false)} : Answer{};
  };
  constexpr int kPairs = 20;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE(pair);
    const bool onItem = pair % 2 == 1;
    const std::string key = "race-" + std::to_string(pair);
    const std::string words[] = {"Linen " + std::to_string(pair),
                                 "Linen " + std::to_string(pair) + " @bo"};
    Answer answers[2];
    std::latch ready(2);
    std::thread racers[2];
    for (int i = 0; i < 2; ++i)
      racers[i] = std::thread([&, i] {
        ready.arrive_and_wait();
        answers[i] = send(onItem, key, words[i]);
      });
    for (auto& racer : racers)
      racer.join();

    const int first = answers[0].status == 200 ? 0 : 1;
    const Answer& stored = answers[first];
    const Answer& told = answers[1 - first];
    ASSERT_EQ(stored.status, 200) << stored.body.dump();
    EXPECT_EQ(stored.body.value("status", ""), "success");
    const Json comment = stored.body.value("data", Json());
    EXPECT_EQ(comment.value("comment", ""), words[first]);
    EXPECT_EQ(told.status, 409) << told.body.dump();
    EXPECT_EQ(told.body.value("status", ""), "fail");
    EXPECT_TRUE(told.body.value("errors", Json()).contains("client_key")) << told.body.dump();
    EXPECT_EQ(told.body.value("stored", Json()), comment) << "not told which comment was stored";
    EXPECT_FALSE(told.body.contains("data"));

    // Sent again, each is answered as it was.
    const auto again = send(onItem, key, words[1 - first]);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body.value("stored", Json()), comment);
    EXPECT_EQ(send(onItem, key, words[first]).body, stored.body);
  }
  EXPECT_EQ(number("SELECT count(*) FROM comments"), before + kPairs);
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
