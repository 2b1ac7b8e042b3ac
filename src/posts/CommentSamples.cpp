/*
 * Registers two snapshot samples, each as a pair of closures. The first builds the screen with
 * requests pointed at a closed port. The second gets the window holding that screen, puts sample
 * rows in directly and lets the main queue run so the result settles.
 */
#include "src/posts/CommentSamples.hpp"

#include <memory>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/model/Comment.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/HashtagPostVC.hpp"
#include "src/posts/PostsAssets.hpp"

namespace tavlin {

namespace {

// Nothing listens on the discard port of the loopback address: every request fails at once.
void useNoService() {
  kit::Settings::shared().set(ApiConfig::kServiceURLSetting, "http://127.0.0.1:9");
}

// A comment by `username` written `age` before now; the writer's id is built from the name, so
// "jonas" gives "u-jonas".
std::shared_ptr<Comment> sampleComment(const std::string& id,
                                       const std::string& username,
                                       double age,
                                       const std::string& text) {
  auto comment = std::make_shared<Comment>(id);
  comment->byUsername = username;
  comment->byUserID = "u-" + username;
  comment->timestamp = kit::Date::now() - age;
  comment->caption = text;
  return comment;
}

std::shared_ptr<Post> samplePost(const std::string& id,
                                 const std::string& username,
                                 double age,
                                 const std::string& caption,
                                 kit::Color photo) {
  auto post = std::make_shared<Post>(id);
  post->byUsername = username;
  post->byUserID = "u-" + username;
  post->timestamp = kit::Date::now() - age;
  post->caption = caption;
  // The like count varies with caption length: "Linen for the weekend #summer" has 29 characters,
  // and 29 % 7 gives 1.
  post->likeCount = static_cast<std::int64_t>(caption.size() % 7);
  auto info = std::make_shared<PostImageInfo>();
  // The photo is a flat 600 by 600 image in the given colour, so nothing is downloaded.
  info->image = kit::Image::filled({600, 600}, photo);
  post->imagesInfo = {info};
  return post;
}

}  // namespace

void registerCommentSamples() {
  // Guarded by the first sample's name, so a second call adds neither sample again.
  if (kit::SnapshotCatalog::find("comment-thread-keyboard"))
    return;
  kit::SnapshotCatalog::add(
      {"comment-thread-keyboard",
       "a post's comment thread, oldest first, with a comment being typed over the keyboard",
       [] {
         // Set before the screen exists, so every request it makes fails.
         useNoService();
         registerPostsAssets();
         auto post = std::make_shared<Post>("p-1");
         post->byUsername = "mira.k";
         post->caption = "Linen for the weekend, thrifted jacket and my favorite loafers #summer";
         post->timestamp = kit::Date::now() - 3 * 3600;
         auto thread = std::make_shared<CommentVC>(post);
         // Makes the thread's first viewDidAppear focus the text view, which brings up the
         // keyboard.
         thread->shouldShowEditModeOnFirstAppear = true;
         return thread;
       },
       [](kit::Window& window) {
         // A root of any other kind leaves the window untouched.
         auto thread = std::dynamic_pointer_cast<CommentVC>(window.rootViewController());
         if (!thread)
           return;
         // add() places each comment by timestamp, so the thread lists them oldest first whatever
         // the call order.
         thread->add(sampleComment("c-1", "jonas", 7200, "That jacket is everything."));
         thread->add(sampleComment("c-2", "ana_b", 1800,
                                   "Where did you find the loafers? I have been looking for a "
                                   "pair like that for ages."));
         thread->add(sampleComment("c-3", "mira.k", 240, "@ana_b a small shop downtown!"));
         // The text ends in an unfinished mention whose keyword is "an".
         thread->commentTextView()->insertText("Love the colours @an");
         kit::MainQueue::main().runFor(1);
       }});
  kit::SnapshotCatalog::add(
      {"hashtag-posts", "the posts of a hashtag, newest first",
       [] {
         useNoService();
         registerPostsAssets();
         return std::make_shared<HashtagPostVC>("#summer");
       },
       [](kit::Window& window) {
         auto list = std::dynamic_pointer_cast<HashtagPostVC>(window.rootViewController());
         if (!list)
           return;
         // Runs the queue once before the rows go in and once after.
         kit::MainQueue::main().runFor(1);
         list->add(samplePost("p-1", "jonas", 7200, "Sunday market finds #summer #vintage",
                              {0.62, 0.70, 0.58, 1}));
         list->add(samplePost("p-2", "mira.k", 600, "Linen for the weekend #summer",
                              {0.80, 0.72, 0.62, 1}));
         list->add(samplePost("p-3", "ana_b", 86400 * 2, "Straw hat season is here #summer",
                              {0.86, 0.78, 0.52, 1}));
         kit::MainQueue::main().runFor(1);
       }});
}

}  // namespace tavlin
