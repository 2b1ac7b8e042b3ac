// Posts: the feeds, one post, new photo, video and lookbook posts (the uploads stored under names
// the service chooses), captions, likes, votes, reports and deletion.

#include <cmath>

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"

namespace demo {

namespace {

// Caps the photos one createUserPost form may carry. The refusal message there spells out the same
// 5, so the two change together.
constexpr std::size_t kMaxPhotos = 5;
// The limit is on bytes, since size() counts bytes, not characters. It applies to every caption
// read through caption(), both "title" and "post_title".
constexpr std::size_t kMaxCaption = 2200;
// Caps the tags on each photo. A tags list longer than this for any one photo refuses the whole
// request.
constexpr std::size_t kMaxTags = 20;

// Only the leading FF D8 marker and a length above 4 bytes are checked. Nothing past the second
// byte is read here.
bool looksLikeJpeg(const std::string& bytes) {
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// An ISO media file carries its first box's type at bytes 4 to 7, after a 4-byte size. Requiring
// more than 12 bytes keeps compare(4, 4, ...) inside the string.
bool looksLikeMp4(const std::string& bytes) {
  return bytes.size() > 12 && bytes.compare(4, 4, "ftyp") == 0;
}

// A missing field reads as an empty caption, so an edit without it clears the text. The refusal
// names the field the caller asked for.
std::string caption(const Call& call, const char* key) {
  auto text = call.optionalText(key).value_or("");
  if (text.size() > kMaxCaption)
    throw BadRequest(std::string(key) + " is too long.", key);
  return text;
}

// One tag as read from the form. url comes from "shop_it", and x and y from "x_co_ord" and
// "y_co_ord".
struct Tag {
  std::string title, price, url;
  double x, y;
};

// The "tags" field: for each photo, in order, a list of {title, x_co_ord, y_co_ord, price,
// shop_it}. Refused when it is not that shape or does not match the photos.
std::vector<std::vector<Tag>> readTags(const Call& call, std::size_t photos) {
  // Starts with one empty list per photo. createPost indexes tags[p] for every stored photo, so
  // the outer size must equal the photo count even when fewer lists are sent.
  std::vector<std::vector<Tag>> tags(photos);
  const auto text = call.optionalText("tags");
  // An absent or empty field means no tags at all. It is not an error.
  if (!text || text->empty())
    return tags;
  Json parsed;
  try {
    // Any BadRequest the client parser throws is reported as too deep nesting. A discarded value
    // is refused just below as a malformed list.
    parsed = parseClientJson(*text);
  } catch (const BadRequest&) {
    throw BadRequest("tags nest too deeply.", "tags");
  }
  // Fewer lists than photos is allowed, more is not. With 2 photos, [[tag]] tags the first and
  // leaves the second bare. For a video post the photo count is 0, so only an empty array passes.
  if (parsed.is_discarded() || !parsed.is_array() || parsed.size() > photos)
    throw BadRequest("tags must list the tags of each photo.", "tags");
  for (std::size_t p = 0; p < parsed.size(); ++p) {
    const auto& list = parsed[p];
    if (!list.is_array() || list.size() > kMaxTags)
      throw BadRequest("tags must list the tags of each photo.", "tags");
    for (const auto& tag : list) {
      // A title string and two numeric coordinates are required on each tag. price and shop_it may
      // be left out.
      if (!tag.is_object() || !tag.contains("title") || !tag["title"].is_string() ||
          !tag.contains("x_co_ord") || !tag["x_co_ord"].is_number() ||
          !tag.contains("y_co_ord") || !tag["y_co_ord"].is_number()) {
        throw BadRequest("Each tag needs a title and its place.", "tags");
      }
      Tag read{tag["title"].get<std::string>(), tag.value("price", std::string()),
               tag.value("shop_it", std::string()), tag["x_co_ord"].get<double>(),
               tag["y_co_ord"].get<double>()};
      // Coordinates need only be finite, not inside 0 to 1. Text limits are in bytes: 200 for a
      // title, 50 for a price and 2000 for an address.
      if (!std::isfinite(read.x) || !std::isfinite(read.y) || read.title.size() > 200 ||
          read.price.size() > 50 || read.url.size() > 2000) {
        throw BadRequest("A tag is out of bounds.", "tags");
      }
      // The tag goes to its photo by position p, in the order the client listed it.
      tags[p].push_back(std::move(read));
    }
  }
  return tags;
}

}  // namespace

void DemoService::postRoutes() {
  // --- Feeds ---
  auto page = [this](std::string_view sql, bool requiresUser) {
    // The SQL is copied into the handler because the route outlives the argument. The statement
    // binds ?1 to the user (or 0 when nobody is signed in), ?2 to the page size and ?3 to the
    // offset.
    return [this, sql = std::string(sql), requiresUser](Call& call, Database& db) -> Json {
      // When requiresUser is set, requiredUser is used for a signed-in member. Otherwise viewer
      // may give none.
      const auto user = requiresUser ? std::optional(requiredUser(call, db)) : viewer(call, db);
      return success("Posts", Records(*this, db, user)
                                  .posts(sql, {user.value_or(0), kPageSize, call.offset()}));
    };
  };
  // The community's posts, newest first, without those of people the user blocked.
  api("/apis/getFeed", page("SELECT id FROM posts WHERE user_id NOT IN (SELECT blocked_id FROM "
                            "blocks WHERE user_id = ?1) ORDER BY timestamp DESC, id DESC "
                            "LIMIT ?2 OFFSET ?3",
                            true));
  // ?1 is the asking member, so this lists the asker's own posts, not those of a user named in the
  // request.
  api("/apis/getPostsByUserId", page("SELECT id FROM posts WHERE user_id = ?1 ORDER BY "
                                     "timestamp DESC, id DESC LIMIT ?2 OFFSET ?3",
                                     true));

  // Searches post captions for a hashtag, newest first, with at most 50 results and no paging.
  api("/apis/hashtagFeeds", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    auto keyword = call.text("keyword");
    if (keyword.empty() || keyword.size() > 100)
      throw BadRequest("keyword must be 1 to 100 characters.", "keyword");
    // "summer" is searched as "#summer". The match is a substring, so "#sum" also finds "#summer".
    if (keyword.front() != '#')
      keyword.insert(keyword.begin(), '#');
    // LIKE wildcards in the keyword are escaped with a backslash to match literally, pairing with
    // ESCAPE '\\' in the statement. For example, "#a_b" becomes "%#a\_b%".
    std::string pattern = "%";
    for (char c : keyword) {
      if (c == '%' || c == '_' || c == '\\')
        pattern += '\\';
      pattern += c;
    }
    pattern += "%";
    return success("Posts", Records(*this, db, user)
                                .posts("SELECT id FROM posts WHERE title LIKE ? ESCAPE '\\' "
                                       "ORDER BY timestamp DESC LIMIT 50",
                                       {pattern}));
  });

  // A member's and a designer's posts: here "user_id" is whose posts to show, not who asks. Who
  // asks is the member the app is signed in as, so that the hearts show their own likes.
  api("/apis/getFeedForUserId", [this](Call& call, Database& db) -> Json {
    // The owner comes from the request field. The viewer only decides the per-viewer flags such as
    // is_favorite.
    const auto owner = call.id("user_id");
    return success("Posts", Records(*this, db, signedInViewer(call, db))
                                .posts("SELECT id FROM posts WHERE user_id = ? ORDER BY "
                                       "timestamp DESC, id DESC LIMIT ? OFFSET ?",
                                       {owner, kPageSize, call.offset()}));
  });
  // A designer's posts are those with a photo tag whose title equals the name of one of the
  // designer's items. The match is on text, so DISTINCT stops a post with several matching tags
  // from appearing more than once.
  api("/apis/getPostByDesignerId", [this](Call& call, Database& db) -> Json {
    const auto designer = call.id("designer_id");
    return success(
        "Posts", Records(*this, db, signedInViewer(call, db))
                     .posts("SELECT DISTINCT p.id FROM posts p JOIN post_images m ON m.post_id = "
                            "p.id JOIN post_tags t ON t.image_id = m.id JOIN items i ON i.name = "
                            "t.title WHERE i.designer_id = ? ORDER BY p.timestamp DESC, p.id DESC "
                            "LIMIT ? OFFSET ?",
                            {designer, kPageSize, call.offset()}));
  });
  // Works without a signed-in member. A missing post answers 404.
  api("/apis/getFeedById", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto id = call.id("user_post_id");
    auto post = Records(*this, db, user).post(id);
    if (post.is_null())
      throw BadRequest("user_post_id names nothing.", "user_post_id", 404);
    return success("Post", std::move(post));
  });

  // --- Actions on a post ---
  api("/apis/deleteFeed", [](Call& call, Database& db) -> Json {
    // Nothing is removed unless the post exists and belongs to the asker. Zero changes covers both
    // a missing post and another member's post.
    const auto user = requiredUser(call, db);
    const auto id = call.id("user_post_id");
    db.run("DELETE FROM posts WHERE id = ? AND user_id = ?", {id, user});
    if (db.changes() == 0)
      return failure("Only your own posts can be deleted.", "user_post_id");
    return success("Post deleted.");
  });

  // The message is optional, up to 2000 bytes. The post must exist (404 otherwise) before the
  // report row is written.
  api("/apis/feedReport", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto post = call.id("post_id");
    const auto message = call.optionalText("message").value_or("");
    if (message.size() > 2000)
      throw BadRequest("message is too long.", "message");
    Records(*this, db, user).requireRow("posts", post, "post_id");
    db.run("INSERT INTO post_reports (user_id, post_id, message) VALUES (?, ?, ?)",
           {user, post, message});
    return success("Thank you, the post was reported.");
  });

  // Checks the post exists, then toggles the like. The delete statement is given first and the
  // insert second, and the result says whether a like was added.
  api("/apis/addRemoveFavoritePost", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto post = call.id("user_post_id");
    Records(*this, db, user).requireRow("posts", post, "user_post_id");
    const bool added = toggleRow(
        db, "DELETE FROM post_likes WHERE user_id = ? AND post_id = ?",
        "INSERT INTO post_likes (user_id, post_id) VALUES (?, ?)", {user, post});
    return toggled(added, "Like");
  });

  // Without a signed-in viewer, 0 is bound, so no one is filtered as blocked. rowid DESC lists the
  // latest likes first, capped at 200.
  api("/apis/postUserLike", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto post = call.id("post_id");
    // Members the asker blocked are not listed among the likers.
    return success("Likers", Records(*this, db, user)
                                 .users("SELECT user_id FROM post_likes WHERE post_id = ? AND "
                                        "user_id NOT IN (SELECT blocked_id FROM blocks WHERE "
                                        "user_id = ?) ORDER BY rowid DESC LIMIT 200",
                                        {post, user.value_or(0)}));
  });

  // The status is read before the existence check, so a bad status is refused before a missing
  // post gives 404.
  api("/apis/addRemoveReviewPost", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto post = call.id("user_post_id");
    const auto status = reviewStatus(call);
    Records(*this, db, user).requireRow("posts", post, "user_post_id");
    return savedReview(db, "post", user, post, status, "Vote saved.");
  });

  // Updates the caption only on the asker's own post. Zero changes means the post is missing or
  // belongs to someone else.
  api("/apis/editMyVrell", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto post = call.id("post_id");
    const auto title = caption(call, "post_title");
    db.run("UPDATE posts SET title = ? WHERE id = ? AND user_id = ?", {title, post, user});
    if (db.changes() == 0)
      return failure("Only your own posts can be edited.", "post_id");
    return success("Caption saved.");
  });

  // Posts a lookbook as a post of post_type 2. The client key makes a repeated request return the
  // post already made instead of a second one.
  api("/apis/postFolio", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto folio = call.id("folio_id");
    const auto title = caption(call, "title");
    const auto time = call.optionalNumber("timestamp").value_or(std::time(nullptr));
    const KeptCreate create{user, clientKey(call), "post_id"};
    if (!db.integer("SELECT 1 FROM folios WHERE id = ? AND user_id = ?", {folio, user}))
      return failure("Only your own lookbooks can be posted.", "folio_id");
    // The commit happens only when a new row is inserted. A repeat only reads the kept post
    // identifier.
    Transaction transaction(db);
    auto post = keptRecord(db, create);
    if (!post) {
      db.run("INSERT INTO posts (user_id, title, timestamp, post_type, folio_id) VALUES "
             "(?, ?, ?, 2, ?)",
             {user, title, time, folio});
      post = db.lastInsertId();
      keepRecord(db, create, *post);
      transaction.commit();
    }
    return success("Lookbook posted.", {{"UserPost", Records(*this, db, user).post(*post)}});
  });

  // --- New posts (multipart forms) ---
  // Reads the common fields, stores the files and the post in one go; returns the new post.
  auto createPost = [this](Call& call, Database& db, const std::vector<std::string>& photos,
                           const std::optional<std::string>& video) -> std::int64_t {
    // Every field is read and checked before any upload is written, so a refused request leaves no
    // file behind.
    const auto user = requiredUser(call, db);
    const auto title = caption(call, "title");
    const auto time = call.optionalNumber("timestamp").value_or(std::time(nullptr));
    const auto location = call.optionalText("location");
    const auto longitude = call.optionalNumber("longitude");
    const auto latitude = call.optionalNumber("latitude");
    if (location && location->size() > 200)
      throw BadRequest("location is too long.", "location");
    // Longitude must lie within ±180 and latitude within ±90. Both are reported under "longitude".
    if ((longitude && std::abs(*longitude) > 180) || (latitude && std::abs(*latitude) > 90))
      throw BadRequest("The place is out of range.", "longitude");
    // The tags are read against this post's photo count, so a video post, with none, accepts only
    // an empty list.
    const auto tags = readTags(call, photos.size());
    const KeptCreate create{user, clientKey(call), "post_id"};

    // Every check is done: now the files go under names of the service's choosing, and go again
    // when the post cannot be stored.
    std::vector<std::string> stored;
    std::optional<std::string> storedVideo;
    // Removes every file stored so far unless keep is set. It runs on any exception from storing
    // or the database, and on the early return for a repeat.
    struct Cleanup {
      DemoService& service;
      std::vector<std::string>& files;
      std::optional<std::string>& video;
      bool keep = false;
      ~Cleanup() {
        if (keep)
          return;
        for (const auto& file : files)
          service.removeUpload(file);
        if (video)
          service.removeUpload(*video);
      }
    } cleanup{*this, stored, storedVideo};
    // The photos are stored before the transaction. If one storeUpload throws midway, those
    // already in stored are removed by cleanup.
    for (const auto& bytes : photos)
      stored.push_back(storeUpload(bytes, "jpg"));
    if (video)
      storedVideo = storeUpload(*video, "mp4");

    Transaction transaction(db);
    // A repeat of a post already stored (its first reply lost) stores nothing more; its files
    // go again.
    if (const auto kept = keptRecord(db, create))
      return *kept;
    // post_type is 1 for a video and 0 for photos. The video column holds the stored name the
    // service chose, not the client's file name.
    db.run("INSERT INTO posts (user_id, title, timestamp, location, longitude, latitude, "
           "post_type, video) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           {user, title, time, location ? Value(*location) : Value(nullptr),
            longitude ? Value(*longitude) : Value(nullptr),
            latitude ? Value(*latitude) : Value(nullptr), std::int64_t(video ? 1 : 0),
            storedVideo ? Value(*storedVideo) : Value(nullptr)});
    const auto post = db.lastInsertId();
    // position keeps the photos in upload order. Each photo's identifier is then needed for its
    // tags.
    for (std::size_t p = 0; p < stored.size(); ++p) {
      db.run("INSERT INTO post_images (post_id, position, image) VALUES (?, ?, ?)",
             {post, std::int64_t(p), stored[p]});
      const auto image = db.lastInsertId();
      for (std::size_t t = 0; t < tags[p].size(); ++t) {
        const auto& tag = tags[p][t];
        db.run("INSERT INTO post_tags (image_id, position, title, x, y, price, url) VALUES "
               "(?, ?, ?, ?, ?, ?, ?)",
               {image, std::int64_t(t), tag.title, tag.x, tag.y, tag.price, tag.url});
      }
    }
    // The key is recorded in the same transaction as the post. keep is set only after the commit,
    // so a failed commit still removes the files.
    keepRecord(db, create, post);
    transaction.commit();
    cleanup.keep = true;
    return post;
  };

  // Takes up to 5 JPEG photos or a single MP4 video, never both and never neither.
  api("/apis/createUserPost", [this, createPost](Call& call, Database& db) -> Json {
    const auto files = call.files("file[]");
    const auto videos = call.files("video");
    // Equal emptiness refuses both cases at once: two empty lists (nothing sent) and two non-empty
    // ones (photos and video together).
    if (files.empty() == videos.empty())
      throw BadRequest("Send photos or one video.", "file[]");
    if (files.size() > kMaxPhotos)
      throw BadRequest("At most 5 photos.", "file[]");
    if (videos.size() > 1)
      throw BadRequest("One video at most.", "video");
    std::vector<std::string> photos;
    // Every photo is checked before any is stored, so one bad photo stores nothing.
    for (const auto* file : files) {
      if (!looksLikeJpeg(file->content))
        throw BadRequest("Photos must be JPEG.", "file[]");
      photos.push_back(file->content);
    }
    std::optional<std::string> video;
    if (!videos.empty()) {
      if (!looksLikeMp4(videos.front()->content))
        throw BadRequest("The video must be MP4.", "video");
      video = videos.front()->content;
    }
    const auto post = createPost(call, db, photos, video);
    // The reply's viewer is read from the "user_id" field, while createPost signed the member in
    // through requiredUser. The record is passed as it is, where /apis/createPost wraps it under
    // "UserPost".
    const auto user = call.id("user_id");
    return success("Post created.", Records(*this, db, user).post(post));
  });

  // The single-photo form: exactly one JPEG under "image", with no video.
  api("/apis/createPost", [this, createPost](Call& call, Database& db) -> Json {
    const auto files = call.files("image");
    if (files.size() != 1)
      throw BadRequest("Send one photo.", "image");
    if (!looksLikeJpeg(files.front()->content))
      throw BadRequest("Photos must be JPEG.", "image");
    const auto post = createPost(call, db, {files.front()->content}, std::nullopt);
    const auto user = call.id("user_id");
    return success("Post created.", {{"UserPost", Records(*this, db, user).post(post)}});
  });
}

}  // namespace demo
