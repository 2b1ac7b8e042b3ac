/*
 * Registers three named snapshot scenes in the shared catalog, each made of a function that builds
 * the root screen and a step that runs once that screen sits in a window. The scenes share sample
 * data: solid-colour 600×600 photos carrying shop tags, assembled into a feed post or an unsaved
 * draft. The tag scene reuses the editor scene's builder and then opens the tag prompt over the
 * editor it finds in the window.
 */
#include "src/posts/PostsSamples.hpp"

#include <memory>

#include "platform/foundation/MainQueue.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/CustomAlertView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/model/Comment.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/EditTagAlertView.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/PostsAssets.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "src/ui/ImageSlideView.hpp"

namespace tavlin {

namespace {

// Each call makes a new PostImageInfo, so the feed post and the draft never share a photo object
// even when their colours match.
std::shared_ptr<PostImageInfo> samplePhoto(kit::Color color,
                                           std::vector<std::shared_ptr<PostImageTag>> tags) {
  auto info = std::make_shared<PostImageInfo>();
  info->image = kit::Image::filled({600, 600}, color);
  info->tags = std::move(tags);
  return info;
}

std::shared_ptr<PostImageTag> sampleTag(const std::string& title, double x, double y) {
  auto tag = std::make_shared<PostImageTag>(title, x, y);
  tag->url = "https://shop.example/" + title;
  tag->price = "$40";
  return tag;
}

// The feed post has two photos, and only the first carries a tag; "#summer" and "#linen" in the
// caption give the row hashtags it can report.
std::shared_ptr<Post> sampleFeedPost() {
  auto post = std::make_shared<Post>("sample-1");
  post->byUsername = "mira.styles";
  post->location = "Lisbon";
  post->isVerified = true;
  // 7200 before now(), so the row shows an age in the past rather than zero.
  post->timestamp = kit::Date::now() - 7200;
  post->caption = "Linen for the first warm day #summer #linen";
  post->likeCount = 12;
  post->imagesInfo = {samplePhoto({0.80, 0.72, 0.62, 1}, {sampleTag("Linen shirt", 0.35, 0.4)}),
                      samplePhoto({0.55, 0.62, 0.70, 1}, {})};
  return post;
}

// The draft has no author or caption, only a place and three tags spread over two photos; the tag
// scene opens the first photo's first tag, "Linen shirt".
std::shared_ptr<Post> sampleDraft() {
  auto draft = std::make_shared<Post>("sample-draft");
  draft->location = "Lisbon";
  draft->imagesInfo = {samplePhoto({0.80, 0.72, 0.62, 1}, {sampleTag("Linen shirt", 0.35, 0.35),
                                                           sampleTag("Belt", 0.6, 0.7)}),
                       samplePhoto({0.55, 0.62, 0.70, 1}, {sampleTag("Scarf", 0.5, 0.3)})};
  return draft;
}

std::shared_ptr<kit::ViewController> sampleEditor() {
  // The editor's place and share marks, as the app registers them.
  registerPostsAssets();
  // false is the isInEditMode flag that makeEditPostVC passes as given; the editor is wrapped in a
  // navigation stack, where the tag scene looks for it as the front screen.
  auto editor = std::make_shared<EditPostVC>(sampleDraft(), false);
  return std::make_shared<kit::NavigationController>(editor);
}

}  // namespace

void registerPostsSamples() {
  // Every scene is added on the same call, so finding "post-feed" means all three already exist,
  // and a second call adds nothing.
  if (kit::SnapshotCatalog::find("post-feed"))
    return;
  kit::SnapshotCatalog::add({"post-feed", "the post feed with a photo post and its tags",
                             [] {
                               // The feed's placeholder avatar, as the app registers it.
                               registerPostsAssets();
                               // Written before MyVrellVC is constructed, so the feed is built
                               // with false already stored under that key.
                               AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
                               return std::make_shared<MyVrellVC>();
                             },
                             [](kit::Window& window) {
                               auto feed = std::dynamic_pointer_cast<MyVrellVC>(
                                   window.rootViewController());
                               // If the root screen is not a MyVrellVC, no post is added and the
                               // picture shows the feed without it.
                               if (feed)
                                 feed->add(sampleFeedPost());
                               kit::MainQueue::main().runFor(1);
                             }});
  kit::SnapshotCatalog::add({"post-editor", "the post editor with two tagged photos and a place",
                             &sampleEditor,
                             [](kit::Window&) { kit::MainQueue::main().runFor(1); }});
  kit::SnapshotCatalog::add(
      {"tag-editor", "the tag prompt open over the post editor", &sampleEditor,
       [](kit::Window& window) {
         // Fills the shared register of screens, then lets the main queue run so the editor's
         // pending work settles before the prompt goes up.
         registerPostsScreens();
         kit::MainQueue::main().runFor(1);
         auto stack =
             std::dynamic_pointer_cast<kit::NavigationController>(window.rootViewController());
         auto editor = stack
                           ? std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front())
                           : nullptr;
         // Stops quietly if the window's root is not a navigation stack whose front screen is an
         // EditPostVC holding photos.
         if (!editor || !editor->post() || editor->post()->imagesInfo.empty())
           return;
         auto prompt = EditTagAlertView::fromNib(editor->post()->imagesInfo[0]->tags[0],
                                                 EditTagAlertView::AlertStyle::edit);
         prompt->show();
         kit::MainQueue::main().runFor(1);
       }});
}

}  // namespace tavlin
