/*
 * Checks PostList's ordering, duplicate checks, lookups and paging, using small posts that carry
 * only an id, a time and an author. add inserts newest first with undated posts last, returns the
 * index it used, and refuses a post whose id and author are already listed. update, remove and
 * holds find posts by id, and isListable judges a lookbook post by itself. beginReload and
 * countDelivered keep the offset of the next page separate from posts added locally.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "src/posts/PostList.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::Post;
using tavlin::PostList;

// Sets only the fields the list orders and matches by. Every entry has the author "u-1" unless one
// is passed, so two entries with one id collide by default; std::nullopt gives an unknown author.
std::shared_ptr<Post> postListEntry(const std::string& id,
                                    std::optional<double> timestamp,
                                    std::optional<std::string> author = "u-1") {
  auto post = std::make_shared<Post>(id);
  post->timestamp = timestamp;
  post->byUserID = std::move(author);
  return post;
}

std::vector<std::string> postListIDs(const PostList& list) {
  std::vector<std::string> ids;
  for (const auto& post : list.posts())
    ids.push_back(post->id);
  return ids;
}

class PostListTest : public support::TestEnvironment {};

TEST_F(PostListTest, PostsGoNewestFirstAndTheSamePostIsListedOnce) {
  PostList list;
  // Traced: "b" (200) fills the empty list at 0, and "a" (300) is newer, so it also goes to 0. The
  // undated post goes last, at 2. "c" (100) is older than both timed posts but ahead of the
  // undated one, so it goes to 2. "b2" ties with "b" and lands after it, at 2.
  EXPECT_EQ(list.add(postListEntry("b", 200)), 0u);
  EXPECT_EQ(list.add(postListEntry("a", 300)), 0u);
  EXPECT_EQ(list.add(postListEntry("undated", std::nullopt)), 2u);
  EXPECT_EQ(list.add(postListEntry("c", 100)), 2u);
  EXPECT_EQ(list.add(postListEntry("b2", 200)), 2u) << "equal times keep their arrival order";
  EXPECT_EQ(postListIDs(list), (std::vector<std::string>{"a", "b", "b2", "c", "undated"}));

  // The same id and author is refused even with a new time, and the refusal is logged once.
  EXPECT_FALSE(list.add(postListEntry("a", 999)));
  EXPECT_EQ(logged("post existed", "add(feedPost:)"), 1);
  // Another author's post with the same id is another post; two unknown authors are one.
  EXPECT_TRUE(list.add(postListEntry("a", 50, "u-2")));
  EXPECT_TRUE(list.add(postListEntry("x", 10, std::nullopt)));
  EXPECT_FALSE(list.add(postListEntry("x", 10, std::nullopt)));
}

TEST_F(PostListTest, RemoveAndUpdateFindTheFirstPostWithTheID) {
  PostList list;
  list.replace({postListEntry("a", 3), postListEntry("b", 2), postListEntry("c", 1)});
  auto voted = postListEntry("b", 2);
  // update puts the given object itself at the index it finds, as the pointer comparison below
  // requires.
  EXPECT_EQ(list.update(voted), 1u);
  EXPECT_EQ(list.posts()[1], voted);
  EXPECT_FALSE(list.update(postListEntry("zz", 1)));
  EXPECT_EQ(list.remove("a"), 0u);
  EXPECT_FALSE(list.remove("a"));
  EXPECT_EQ(postListIDs(list), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(list.holds("c"));
}

TEST_F(PostListTest, ALookbookPostIsListableOnlyWithALookbookIDOrItems) {
  auto post = postListEntry("f", 1);
  post->postType = tavlin::PostType::folio;
  EXPECT_FALSE(PostList::isListable(*post));
  post->folio = std::make_shared<tavlin::FolioItem>(
      "", "", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  EXPECT_FALSE(PostList::isListable(*post));
  post->folio->clothItems.push_back(std::make_shared<tavlin::ClothItem>("i-1", "Coat", 10, "USD"));
  EXPECT_TRUE(PostList::isListable(*post)) << "items without a lookbook id";
  post->folio->clothItems.clear();
  post->folio->id = "fo-1";
  EXPECT_TRUE(PostList::isListable(*post));
  EXPECT_TRUE(PostList::isListable(*postListEntry("photo", 1)));
}

TEST_F(PostListTest, TheNextPageStartsAfterThePostsTheServiceSentAndOldGenerationsAreStale) {
  PostList list;
  const auto first = list.beginReload();
  // true starts the count of a reload at 11, and false adds 4, giving 15; the next reload's first
  // page resets it to 12.
  list.countDelivered(11, true);
  list.add(postListEntry("local", 5));  // a post put in locally moves no page
  EXPECT_EQ(list.nextOffset(), 11u);
  list.countDelivered(4, false);  // a page of four, some of them skipped or already listed
  EXPECT_EQ(list.nextOffset(), 15u);
  EXPECT_TRUE(list.isCurrent(first));
  // Each beginReload returns a new generation, and only the latest one is current.
  const auto refresh = list.beginReload();
  EXPECT_FALSE(list.isCurrent(first));
  EXPECT_TRUE(list.isCurrent(refresh));
  list.countDelivered(12, true);
  EXPECT_EQ(list.nextOffset(), 12u);
}

}  // namespace
