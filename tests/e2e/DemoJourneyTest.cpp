// A member's journey through the app's real services against the demo service on a loopback
// port: a guest browses the featured home content and an item, signs up, votes, follows, makes a
// lookbook of two items, posts a tagged photo, comments, signs out and in again by password, and
// finds everything still there after the service restarts.
//
// The screens join this journey when they exist; the services below are what they will call.

#include <gtest/gtest.h>

#include "platform/ui/Image.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/CommentService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/FollowService.hpp"
#include "src/api/PostService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using namespace tavlin;

// Each helper hands settle a function that starts one service call and calls done from its
// callback, then returns what that callback stored; the captures by reference rely on settle not
// returning before done has run.
class DemoJourneyTest : public support::DemoServiceEnvironment {
 protected:
  // With no record it returns null and leaves the signed-in user as it was. Otherwise it parses
  // the record, makes it the current user and saves it, so the steps after it act as that user.
  std::shared_ptr<User> signInRecord(const std::optional<nlohmann::json>& record) {
    if (!record)
      return nullptr;
    auto user = User::parseUser(*record);
    currentUser = user;
    saveCurrentUser(user);
    return user;
  }

  std::vector<std::shared_ptr<Post>> postsOf(const std::string& userID) {
    std::vector<std::shared_ptr<Post>> posts;
    settle([&](auto done) {
      // Only the list passed to the callback is kept and its status is ignored, so a failed read
      // shows up only in the count assertions of expectJourneyKept.
      PostService::getFeedPostList(userID, false, 0, [&, done](auto, auto, bool, auto read) {
        posts = std::move(read);
        done();
      });
    });
    return posts;
  }

  std::vector<std::shared_ptr<FolioItem>> lookbooksOf(const std::string& userID) {
    // The caches are cleared first so the list is read from the service, not from what this
    // process held; otherwise the check after the restart could pass on memory alone.
    FolioItemService::clearUserCaches();
    std::vector<std::shared_ptr<FolioItem>> folios;
    settle([&](auto done) {
      FolioItemService::getUserFolioList(userID, "0", [&, done](auto, auto, bool, auto read) {
        folios = std::move(read);
        done();
      });
    });
    return folios;
  }

  std::shared_ptr<ClothItem> item(const std::string& id) {
    std::shared_ptr<ClothItem> read;
    settle([&](auto done) {
      ClothItemService::getItemInfoWithID(id, nullptr, [&, done](auto, auto, bool, auto found) {
        read = found;
        done();
      });
    });
    return read;
  }

  // The optional is always filled, because read is returned even when the callback left it null;
  // callers must check both the optional and the pointer inside it, as expectJourneyKept does.
  std::optional<std::shared_ptr<User>> profile(const std::string& id) {
    std::shared_ptr<User> read;
    settle([&](auto done) {
      UserService::getUserProfileWith(id, std::nullopt, [&, done](auto, auto, bool, auto user) {
        read = user;
        done();
      });
    });
    return read;
  }

  // What the journey wrote, read back as the signed-in member.
  void expectJourneyKept(const std::string& userID,
                         const std::string& lookbookID,
                         const std::string& caption,
                         const std::string& comment) {
    auto folios = lookbooksOf(userID);
    // ASSERT guards the folios[0] index below. A fatal failure returns only from this helper, so
    // the test goes on to its next step after it.
    ASSERT_EQ(folios.size(), 1u);
    EXPECT_EQ(folios[0]->id, lookbookID);
    EXPECT_EQ(folios[0]->title, "Weekend in town");
    ASSERT_EQ(folios[0]->clothItems.size(), 2u);

    auto posts = postsOf(userID);
    ASSERT_EQ(posts.size(), 1u);
    const auto& post = posts[0];
    EXPECT_EQ(post->caption, caption);
    ASSERT_EQ(post->imagesInfo.size(), 1u);
    ASSERT_EQ(post->imagesInfo[0]->tags.size(), 1u);
    EXPECT_EQ(post->imagesInfo[0]->tags[0]->title, "Linen shirt");
    // 0.25 is the second argument the test gave the PostImageTag constructor; EXPECT_DOUBLE_EQ
    // tolerates a few units of rounding from the round trip through the service.
    EXPECT_DOUBLE_EQ(post->imagesInfo[0]->tags[0]->xPosition, 0.25);
    ASSERT_EQ(post->comments.size(), 1u);
    EXPECT_EQ(post->comments[0]->caption, comment);

    // Item 5 is the one reviewed as dazzo in the test, and its status must still read dazzo for
    // the signed-in member.
    auto voted = item("5");
    ASSERT_TRUE(voted);
    EXPECT_EQ(voted->reviewStatus, ReviewStatus::dazzo);

    // Member 2 is the one followed in the test, so its profile must report isFollowing.
    auto followed = profile("2");
    ASSERT_TRUE(followed && *followed);
    EXPECT_TRUE((*followed)->isFollowing);
  }
};

TEST_F(DemoJourneyTest, AMembersWorkSurvivesSigningOutAndAServiceRestart) {
  // A guest on a new device.
  std::optional<nlohmann::json> guestRecord;
  settle([&](auto done) {
    AuthenticationService::signInWithNoUser("e2e-device-1", [&, done](auto, auto, bool ok, auto record) {
      EXPECT_TRUE(ok);
      guestRecord = record;
      done();
    });
  });
  // Every later step needs a signed-in user, so a missing guest record ends the test here.
  auto guest = signInRecord(guestRecord);
  ASSERT_TRUE(guest);

  // The featured home content: header, categories and featured items.
  std::size_t slides = 0, categories = 0;
  settle([&](auto done) {
    FeaturedService::fetchHeaderMediasOfType(FeaturedService::CategoryType::generic,
                                             [&, done](auto result) {
                                               // An absent slides list counts as 0, so EXPECT_GT
                                               // fails instead of dereferencing nothing.
                                               slides = result.slides ? result.slides->size() : 0;
                                               done();
                                             });
  });
  settle([&](auto done) {
    FeaturedService::fetchCategoriesOfType(FeaturedService::CategoryType::generic,
                                           [&, done](auto result) {
                                             categories = result.data.size();
                                             done();
                                           });
  });
  std::vector<std::shared_ptr<ClothItem>> featured;
  settle([&](auto done) {
    FeaturedService::getItemsByCategoryID("1", 0, FeaturedService::ItemListEndpoint::featuredItems,
                                          [&, done](auto result) {
                                            featured = std::move(result.items);
                                            done();
                                          });
  });
  EXPECT_GT(slides, 0u);
  EXPECT_GT(categories, 0u);
  // ASSERT because featured.front() is used both for the detail read and as the lookbook's first
  // item.
  ASSERT_FALSE(featured.empty());

  // An item's detail.
  auto detail = item(featured.front()->id);
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->detailImageURLs.empty());

  // The guest signs up with a password and is signed in as the new member.
  std::optional<nlohmann::json> memberRecord;
  settle([&](auto done) {
    AuthenticationService::signUpWith({{"username", "journey.member"},
                                       {"email", "journey@example.com"},
                                       {"password", "journey-pass"},
                                       {"confirm_password", "journey-pass"}},
                                      [&, done](auto, auto, bool ok, auto record) {
                                        EXPECT_TRUE(ok);
                                        memberRecord = record;
                                        done();
                                      });
  });
  // The new member replaces the guest as the current user, so the vote, follow, lookbook, post and
  // comment all belong to the member.
  auto member = signInRecord(memberRecord);
  ASSERT_TRUE(member);
  // Copied because currentUser is cleared by signOut and replaced by each later sign-in, while
  // this id is still needed for the comparisons.
  const std::string memberID = member->id;

  // A vote, a follow.
  bool voted = false;
  settle([&](auto done) {
    // Only the id is filled; it is the same item expectJourneyKept reads back by id.
    ClothItemService::review(std::make_shared<ClothItem>("5", "", 0, ""), ReviewStatus::dazzo, true,
                             [&, done](auto, bool ok, auto, auto) {
                               voted = ok;
                               done();
                             });
  });
  EXPECT_TRUE(voted);
  // It starts as failed, so only an added status delivered by the callback can pass the check.
  AddRemoveStatus follow = AddRemoveStatus::failed;
  settle([&](auto done) {
    FollowService::followUser("2", [&, done](AddRemoveStatus status, auto) {
      follow = status;
      done();
    });
  });
  EXPECT_EQ(follow, AddRemoveStatus::added);

  // A new lookbook of two items.
  auto lookbook = std::make_shared<FolioItem>(
      "", "Weekend in town",
      std::vector<std::shared_ptr<ClothItem>>{featured.front(), std::make_shared<ClothItem>("5", "", 0, "")});
  // It stays empty unless the callback hands back an id, and the ASSERT below then stops the test
  // before *lookbookID is used.
  std::optional<std::string> lookbookID;
  settle([&](auto done) {
    FolioItemService::createFolioItem(lookbook, memberID, [&, done](auto id, auto) {
      lookbookID = id;
      done();
    });
  });
  ASSERT_TRUE(lookbookID);

  // A photo post with one tagged item.
  auto photo = std::make_shared<PostImageInfo>();
  photo->image = kit::Image::filled({60, 80}, kit::Color{0.8, 0.5, 0.4, 1});
  auto tag = std::make_shared<PostImageTag>("Linen shirt", 0.25, 0.5);
  tag->price = "49.00";
  tag->url = "https://shop.example/linen-shirt";
  photo->tags.push_back(tag);
  auto draft = std::make_shared<Post>("");
  const std::string caption = "First look #journey";
  draft->caption = caption;
  draft->timestamp = 1793491200.0;
  std::shared_ptr<Post> posted;
  settle([&](auto done) {
    PostService::createMultipleImagesPost({photo}, draft, [&, done](auto, auto, bool ok, auto post) {
      EXPECT_TRUE(ok);
      posted = post;
      done();
    });
  });
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->imagesInfo.size(), 1u);
  ASSERT_TRUE(posted->imagesInfo[0]->imageUrl);
  // The photo is a real JPEG served back by the service.
  auto served = get(posted->imagesInfo[0]->imageUrl->substr(service().baseURL().size()));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
  // The body bytes are viewed as unsigned bytes without copying, and decode must accept them as an
  // image, not merely see a JPEG header.
  EXPECT_TRUE(kit::Image::decode(std::span(reinterpret_cast<const std::uint8_t*>(served->body.data()),
                                           served->body.size())));

  // A comment on it.
  const std::string comment = "Thanks for looking!";
  bool commented = false;
  settle([&](auto done) {
    // The comment's timestamp is 100 seconds after the post's.
    CommentService::addCommentToFeedPost(posted->id, comment, 1793491300.0,
                                         [&, done](auto, auto, bool ok, auto) {
                                           commented = ok;
                                           done();
                                         });
  });
  EXPECT_TRUE(commented);

  // Sign out, then in again by password.
  AuthenticationService::signOut();
  // signOut must clear the current user, or the password sign-in below could pass on the old
  // session.
  ASSERT_FALSE(currentUser);
  ASSERT_TRUE(signInAs("journey.member", "journey-pass"));
  EXPECT_EQ(currentUser->id, memberID);
  expectJourneyKept(memberID, *lookbookID, caption, comment);

  // The service restarts on the same data folder.
  stopService();
  startService();
  // It signs in again after the restart, so the read-back does not depend on a session from before
  // it.
  ASSERT_TRUE(signInAs("journey.member", "journey-pass"));
  expectJourneyKept(memberID, *lookbookID, caption, comment);
}

}  // namespace
