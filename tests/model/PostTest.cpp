// Posts, their photos and tags, and the comments that come with them.
#include "src/model/Post.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

// Returns whatever Post::parse gave, after EXPECT marks a refusal as a test failure; "post_id" is
// forced to "p1" so identifier rules never decide a field test.
class PostTest : public support::TestEnvironment {
 protected:
  // A post read from `fields` with "post_id" added.
  static std::shared_ptr<Post> post(const json& fields) {
    // A copy, because the caller's object is const and the key must be added.
    json object = fields;
    object["post_id"] = "p1";
    auto parsed = Post::parse(object);
    EXPECT_TRUE(parsed) << object.dump();
    return parsed;
  }
  // Text form for cases written as raw JSON literals.
  static std::shared_ptr<Post> post(const char* fields) { return post(json::parse(fields)); }
};

// post_id is used whenever it holds text, even empty text, and otherwise id is used if it is text.
// Tracing {"post_id":7,"id":"p3"}: 7 is not text, so "p3" is taken. An empty or missing identifier
// refuses the post.
TEST_F(PostTest, IdentifierRules) {
  struct Case {
    const char* object;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {R"({"post_id":"p1","id":"x"})", "p1"},
      {R"({"id":"p2"})", "p2"},
      {R"({"post_id":7,"id":"p3"})", "p3"},
      {R"({"post_id":"","id":"p4"})", std::nullopt},  // empty text is used, and refuses the post
      {R"({"id":5})", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    clearLog();
    auto parsed = Post::parse(json::parse(c.object));
    EXPECT_EQ(parsed ? std::optional(parsed->id) : std::nullopt, c.id) << c.object;
    // Exactly one "id is empty" line for each refused case and none for accepted ones; the log is
    // cleared at the start of every pass.
    EXPECT_EQ(logged("id is empty", "parse(with:)"), c.id ? 0 : 1) << c.object;
  }
}

// A post made directly from an identifier starts as an image post with undetermined review, no
// time stamp, no folio, no photos or comments, all four counts zero and both flags false.
TEST_F(PostTest, NewPostIsEmpty) {
  Post fresh("local");
  EXPECT_EQ(fresh.postType, PostType::image);
  EXPECT_EQ(fresh.reviewStatus, ReviewStatus::undetermined);
  EXPECT_FALSE(fresh.timestamp);
  EXPECT_FALSE(fresh.folio);
  EXPECT_TRUE(fresh.imagesInfo.empty());
  EXPECT_TRUE(fresh.comments.empty());
  EXPECT_EQ(fresh.likeCount + fresh.commentTotalCount + fresh.passCount + fresh.dazzoCount, 0);
  EXPECT_FALSE(fresh.isFavorited || fresh.isVerified);
}

// The kind comes from post_type text together with other fields. "2" with a non-empty video gives
// video; "2" with no video or an empty one gives folio; "1" gives video. The number 1, the text
// "7" and " 2" with its space give image. A "Folio" object is attached whatever the kind, so a
// Folio alone keeps image.
TEST_F(PostTest, Kind) {
  const json lookbook =
      json::parse(R"({"folio_id":"f","items":[{"item_id":"a"},{"item_id":"b"}]})");
  struct Case {
    json fields;
    PostType type;
    std::optional<std::string> video;
    bool hasFolio;
  };
  const Case cases[] = {
      {{{"post_type", "2"}, {"video", "v.mp4"}}, PostType::video, "v.mp4", false},
      {{{"post_type", "2"}}, PostType::folio, std::nullopt, false},
      {{{"post_type", "2"}, {"Folio", lookbook}}, PostType::folio, std::nullopt, true},
      {{{"Folio", lookbook}}, PostType::image, std::nullopt, true},
      {{{"post_type", 1}}, PostType::image, std::nullopt, false},
      {{{"post_type", "1"}}, PostType::video, std::nullopt, false},
      {{{"post_type", "7"}}, PostType::image, std::nullopt, false},
      {{{"post_type", "2"}, {"video", ""}}, PostType::folio, std::nullopt, false},
      {{{"post_type", " 2"}}, PostType::image, std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto parsed = post(c.fields);
    EXPECT_EQ(parsed->postType, c.type) << c.fields.dump();
    EXPECT_EQ(parsed->videoUrlString, c.video) << c.fields.dump();
    EXPECT_EQ(parsed->folio != nullptr, c.hasFolio) << c.fields.dump();
  }
  // An unreadable kind leaves the one the post had.
  auto video = post(R"({"video":"v.mp4"})");
  // The post read as video from its non-empty video field alone; "x" is no known kind, so update
  // keeps that.
  video->update(json{{"post_type", "x"}});
  EXPECT_EQ(video->postType, PostType::video);
}

// post_timestamp wins over timestamp only when it reads as a number, and text stamps may not start
// with a space. total_comments takes only JSON numbers, while total_fav also accepts digit text
// without spaces. is_reviewed is trimmed, "1" giving pass and "2" dazzo, and the number 3 leaves
// undetermined. The dazzo count is read from the "dazo" key; a "dazzo" key is not read. Latitude
// as text stays absent.
TEST_F(PostTest, TimeCountsAndVote) {
  struct Case {
    const char* fields;
    std::function<void(const Post&)> check;
  };
  const Case cases[] = {
      {R"({"timestamp":10,"post_timestamp":20})", [](auto& p) { EXPECT_EQ(p.timestamp, 20.0); }},
      {R"({"timestamp":10,"post_timestamp":"x"})", [](auto& p) { EXPECT_EQ(p.timestamp, 10.0); }},
      {R"({"timestamp":"1700000000.5"})", [](auto& p) { EXPECT_EQ(p.timestamp, 1700000000.5); }},
      {R"({"timestamp":" 1700000000.5"})", [](auto& p) { EXPECT_FALSE(p.timestamp); }},
      {R"({"total_comments":"4"})", [](auto& p) { EXPECT_EQ(p.commentTotalCount, 0); }},
      {R"({"total_comments":4})", [](auto& p) { EXPECT_EQ(p.commentTotalCount, 4); }},
      {R"({"total_comments":4.0})", [](auto& p) { EXPECT_EQ(p.commentTotalCount, 4); }},
      {R"({"total_fav":"4"})", [](auto& p) { EXPECT_EQ(p.likeCount, 4); }},
      {R"({"total_fav":" 4"})", [](auto& p) { EXPECT_EQ(p.likeCount, 0); }},
      {R"({"is_reviewed":" 2 "})", [](auto& p) { EXPECT_EQ(p.reviewStatus, ReviewStatus::dazzo); }},
      {R"({"is_reviewed":3})",
       [](auto& p) { EXPECT_EQ(p.reviewStatus, ReviewStatus::undetermined); }},
      {R"({"is_reviewed":"1"})", [](auto& p) { EXPECT_EQ(p.reviewStatus, ReviewStatus::pass); }},
      {R"({"pass":"3","dazo":5})",
       [](auto& p) {
         // pass accepts digit text, while dazo here is a JSON number.
         EXPECT_EQ(p.passCount, 3);
         EXPECT_EQ(p.dazzoCount, 5);
       }},
      {R"({"dazzo":5})", [](auto& p) { EXPECT_EQ(p.dazzoCount, 0); }},
      {R"({"longitude":13.4,"latitude":"52.5"})",
       [](auto& p) {
         EXPECT_EQ(p.longitude, 13.4);
         EXPECT_FALSE(p.latitude);
       }},
      {R"({"is_favorite":"1","is_verified":1})",
       [](auto& p) { EXPECT_TRUE(p.isFavorited && p.isVerified); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    c.check(*post(c.fields));
  }
}

// Each text has an ordered list of keys, and the first one holding text wins, even when that text
// is empty. The image address comes from post_image, then image, then item_image; the author id
// from post_user_id, then user_id; the caption from post_title, then title. Tracing the second
// case: post_image is a number, so the empty text in image is taken and item_image is never used.
TEST_F(PostTest, TextsAndFallbackKeys) {
  struct Case {
    const char* fields;
    std::optional<std::string> imageURL, byUserID, caption;
  };
  const Case cases[] = {
      {R"({"post_image":"a","image":"b","item_image":"c"})", "a", std::nullopt, std::nullopt},
      {R"({"post_image":5,"image":"","item_image":"c"})", "", std::nullopt, std::nullopt},
      {R"({"item_image":"c","post_user_id":"u1","user_id":"u2"})", "c", "u1", std::nullopt},
      {R"({"user_id":"u2","post_title":"Hi","title":"x"})", std::nullopt, "u2", "Hi"},
      {R"({"post_title":3,"title":"x"})", std::nullopt, std::nullopt, "x"},
  };
  for (const auto& c : cases) {
    auto parsed = post(c.fields);
    EXPECT_EQ(parsed->imageURL, c.imageURL) << c.fields;
    EXPECT_EQ(parsed->byUserID, c.byUserID) << c.fields;
    EXPECT_EQ(parsed->caption, c.caption) << c.fields;
  }
  // The author name and location each come from a single key.
  auto parsed = post(R"({"post_username":"ana","location":"Berlin"})");
  EXPECT_EQ(parsed->byUsername, "ana");
  EXPECT_EQ(parsed->location, "Berlin");
}

// The author picture comes from use_profile_image_url, then user_profile_image_url, the first one
// holding text even when empty. Failing both, a post whose user_id equals the signed-in user's id
// takes that user's profile picture. Nobody signed in, another author or no author leaves it
// absent.
TEST_F(PostTest, AuthorPicture) {
  auto me = std::make_shared<User>("u1", "ana");
  me->profileImageURL = "me.jpg";
  struct Case {
    const char* name;
    bool signedIn;
    const char* fields;
    std::optional<std::string> picture;
  };
  const Case cases[] = {
      {"own post without a picture", true, R"({"user_id":"u1"})", "me.jpg"},
      {"own post with an empty picture", true, R"({"user_id":"u1","user_profile_image_url":""})",
       ""},
      {"first key wins", true, R"({"use_profile_image_url":"a","user_profile_image_url":"b"})",
       "a"},
      {"nobody signed in", false, R"({"user_id":"u1"})", std::nullopt},
      {"another author", true, R"({"user_id":"u2"})", std::nullopt},
      {"no author", true, R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    // Set for each case, since the own-post fallback compares against whoever is signed in.
    currentUser = c.signedIn ? me : nullptr;
    EXPECT_EQ(post(c.fields)->byUserImageURL, c.picture) << c.name;
  }
  // A picture the post already has is kept.
  currentUser = me;
  // Made directly, so the picture is set by hand and the update alone decides whether it changes.
  Post kept("p");
  kept.byUserImageURL = "old.jpg";
  kept.update(json{{"user_id", "u1"}});
  EXPECT_EQ(kept.byUserImageURL, "old.jpg");
}

// "comments" is a list of objects whose values, not keys, are the comments. Values that are not
// objects, and comments without comment_id, are skipped, the latter logging "comment id is
// empty..." once. The rest are sorted by time stamp, oldest first; text "15" reads as a number, so
// c15 lands between c10 and c20.
TEST_F(PostTest, CommentsAreReadFromTheValuesOfEachObjectOldestFirst) {
  auto parsed = post(R"({"comments":[
      {"a":{"comment_id":"c20","timestamp":20},"b":{"comment_id":"c10","timestamp":10}},
      {"x":{"comment":"no id"},"y":"not an object"},
      {"z":{"comment_id":"c15","timestamp":"15"}, "w":{"comment_id":"c0"}}]})");
  std::vector<std::string> ids;
  for (const auto& comment : parsed->comments)
    ids.push_back(comment->id);
  // A comment without a time stamp goes first.
  EXPECT_EQ(ids, (std::vector<std::string>{"c0", "c10", "c15", "c20"}));
  EXPECT_EQ(logged("comment id is empty...", "parse(with:)"), 1);

  // Equal time stamps keep the reading order.
  auto ties = post(R"({"comments":[{"a":{"comment_id":"first","timestamp":5}},
                                   {"a":{"comment_id":"second","timestamp":5}}]})");
  ASSERT_EQ(ties->comments.size(), 2u);
  EXPECT_EQ(ties->comments[0]->id, "first");

  // A list with one element that is not an object is ignored as a whole.
  EXPECT_TRUE(post(R"({"comments":[{"a":{"comment_id":"c1"}}, "x"]})")->comments.empty());
}

// Each photo entry needs an "image" key holding text, even empty, so the entry without one is not
// kept. Tags need a text title and readable x and y coordinates, y also as number text; Hat lacks
// y, so it is dropped with one warning. A tag list containing a non-object yields no tags at all,
// as with comments.
TEST_F(PostTest, PhotosAndTags) {
  auto parsed = post(R"({"tag_images":[
      {"image":"a.jpg","tag_info":[
          {"title":"Coat","x_co_ord":0.25,"y_co_ord":"0.75","url":"shop","price":"80"},
          {"title":"Hat","x_co_ord":0.5}]},
      {"tag_info":[]},
      {"image":"","tag_info":[{"title":"Bag","x_co_ord":1,"y_co_ord":0}, 3]}]})");
  ASSERT_EQ(parsed->imagesInfo.size(), 2u);
  const auto& first = *parsed->imagesInfo[0];
  EXPECT_EQ(first.imageUrl, "a.jpg");
  // Parsing stores only the address; the image itself stays unset.
  EXPECT_FALSE(first.image);
  ASSERT_EQ(first.tags.size(), 1u);
  EXPECT_EQ(first.tags[0]->title, "Coat");
  EXPECT_EQ(first.tags[0]->xPosition, 0.25);
  EXPECT_EQ(first.tags[0]->yPosition, 0.75);
  EXPECT_EQ(first.tags[0]->url, "shop");
  EXPECT_EQ(first.tags[0]->price, "80");
  EXPECT_EQ(logged("failed to parse post image tag x or y pos.", "parse(with:)"), 1);
  // The second kept photo has an empty address and no tags: its tag list held a number.
  EXPECT_EQ(parsed->imagesInfo[1]->imageUrl, "");
  EXPECT_TRUE(parsed->imagesInfo[1]->tags.empty());
}

// The price comes from "price" text first; otherwise "prize" is used only as a JSON number.
// Integral values are written without a fraction (12.0 gives "12") and fractions as they are
// (12.5). A numeric "price" or a text "prize" gives no price. A missing or unreadable coordinate,
// "0,5" included, or a non-text title refuses the tag with one warning.
TEST_F(PostTest, TagRules) {
  struct Case {
    const char* object;
    const char* warning;  // null: accepted
    std::optional<std::string> price;
  };
  const Case cases[] = {
      {R"({"title":"T","x_co_ord":0,"y_co_ord":0,"prize":12})", nullptr, "12"},
      {R"({"title":"T","x_co_ord":0,"y_co_ord":0,"prize":12.5})", nullptr, "12.5"},
      {R"({"title":"T","x_co_ord":0,"y_co_ord":0,"prize":12.0})", nullptr, "12"},
      {R"({"title":"T","x_co_ord":0,"y_co_ord":0,"prize":"12"})", nullptr, std::nullopt},
      {R"({"title":"T","x_co_ord":0,"y_co_ord":0,"price":12})", nullptr, std::nullopt},
      {R"({"title":"T","x_co_ord":0,"y_co_ord":0,"price":"9","prize":12})", nullptr, "9"},
      {R"({"title":"T","x_co_ord":"0,5","y_co_ord":0})",
       "failed to parse post image tag x or y pos.", std::nullopt},
      {R"({"title":"T","y_co_ord":0})", "failed to parse post image tag x or y pos.", std::nullopt},
      {R"({"title":5,"x_co_ord":0,"y_co_ord":0})", "failed to parse post image tag title",
       std::nullopt},
  };
  for (const auto& c : cases) {
    clearLog();
    auto tag = PostImageTag::parse(json::parse(c.object));
    EXPECT_EQ(tag != nullptr, c.warning == nullptr) << c.object;
    if (tag) {
      EXPECT_EQ(tag->price, c.price) << c.object;
    } else {
      EXPECT_EQ(logged(c.warning, "parse(with:)"), 1) << c.object;
    }
  }
}

// A locale whose numbers are written with a decimal comma.
struct CommaDecimal : std::numpunct<char> {
  // Changes only the decimal separator of the classic locale, so a number reader that follows the
  // global locale would misread "0.25".
  char do_decimal_point() const override { return ','; }
};

// Switches both the C++ and the C library numeric locale to comma decimals, parses, and restores
// both before any ASSERT, so a failure cannot leave later tests in the changed locale. Coordinates
// written with a point must still read exactly, and the comma form must still be refused.
TEST_F(PostTest, TextCoordinatesDoNotDependOnTheMachinesLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // Copied into a string, since the text setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  // Not every machine has a comma locale installed for the C library; the C++ one above always
  // works.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  auto tag =
      PostImageTag::parse(json::parse(R"({"title":"T","x_co_ord":"0.25","y_co_ord":"0.75"})"));
  auto comma =
      PostImageTag::parse(json::parse(R"({"title":"T","x_co_ord":"0,25","y_co_ord":"0"})"));
  // Restored in the reverse order of setting, C library first.
  std::setlocale(LC_NUMERIC, previousC.c_str());
  std::locale::global(previous);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->xPosition, 0.25);
  EXPECT_EQ(tag->yPosition, 0.75);
  EXPECT_FALSE(comma);
}

}  // namespace
}  // namespace tavlin
