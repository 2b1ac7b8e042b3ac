#pragma once
// The posts of one hashtag, opened when a hashtag in a post's caption is tapped (from any post
// list, this one included, each time as a new screen). One request fills the list, newest first;
// pulling it down asks again and shows the answer as it comes. Rows follow didUpdatePost (a vote)
// and didDeletePost. With nobody signed in the service answers with no posts.

#include <memory>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "src/posts/PostListVC.hpp"

namespace tavlin {

class HashtagPostVC : public PostListVC, private kelbrin::DisposeLog<HashtagPostVC> {
 public:
  static constexpr char kNoPostsText[] = "No posts with this hashtag yet";
  static constexpr char kLoadingIdentifier[] = "HashtagPostVC.loading";

  // `hashtag` as the row passes it, number sign included: the title and the search keyword.
  explicit HashtagPostVC(std::string hashtag);

  const std::string& hashtag() const { return hashtag_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadingIndicator() const {
    return loadingIndicator_;
  }

  void refreshAllPosts() override;
  void didUpdatePost(const kit::Notification& notification);
  void didLoadHashtagPosts(const std::vector<std::shared_ptr<Post>>& posts);
  void didRefreshHashtagPosts(const std::vector<std::shared_ptr<Post>>& posts);

 protected:
  std::string listTitle() const override { return hashtag_; }
  std::string emptyText() const override { return kNoPostsText; }
  kit::Color titleColor() const override;
  void loadFirstPage() override;
  void didBlockUser(bool success) override;

 private:
  using PostsAnswer = void (HashtagPostVC::*)(const std::vector<std::shared_ptr<Post>>&);
  // Starts a reload of the list and asks for the hashtag's posts; `answered` takes the answer
  // unless a later reload has begun meanwhile.
  void requestPosts(PostsAnswer answered);

  std::string hashtag_;
  std::shared_ptr<kit::ActivityIndicatorView> loadingIndicator_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
