// A create whose reply was lost on its way, sent again as a person would (the post's "Send Again",
// the comment's post button, the lookbook's Save), is stored once by the demo service: the app
// sends the same key each time and the service answers the repeat with what it stored. Something
// new with the same words is still stored as new. A comment stored after its answer timed out
// and sent again, edited or not, under its key, is stored once and shown; an edit waits under
// "Comment already posted" until it is posted knowingly.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/lookbooks/FolioEditSession.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostPublisher.hpp"
#include "src/shell/AppUtil.hpp"
#include "tests/support/ReplyDroppingRelay.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using support::By;

class LostReplyJourneyTest
    : public support::ScreenTestEnvironment<support::DemoServiceEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
    // The app reaches the service through the relay, which can lose a reply.
    const auto port = std::stoi(service().baseURL().substr(service().baseURL().rfind(':') + 1));
    relay_ = std::make_unique<support::ReplyDroppingRelay>(port);
    kit::Settings::shared().set(tavlin::ApiConfig::kServiceURLSetting, relay_->baseURL());
    member_ = signInAsDemo();
    ASSERT_TRUE(member_);
  }
  void TearDown() override {
    ScreenTestEnvironment::TearDown();
    relay_.reset();
  }

  std::int64_t count(const std::string& sql, std::initializer_list<demo::Value> values) {
    demo::Database db(service().databaseFile());
    return db.integer(sql, values).value_or(-1);
  }
  std::shared_ptr<kit::AlertController> alert() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  }
  // The post editor on a draft of one photo, over the feed tab.
  std::shared_ptr<tavlin::EditPostVC> photoEditor() {
    kit::MediaPickerItem photo;
    photo.image = kit::Image::filled({480, 640}, kit::Color{0.8, 0.5, 0.4, 1});
    auto draft = tavlin::NewPostVC::draft({photo}, tavlin::PostType::image);
    auto editor = std::make_shared<tavlin::EditPostVC>(draft, false);
    present(std::make_shared<kit::NavigationController>(editor));
    return editor;
  }
  // How many of the feed's posts carry `caption`.
  static std::size_t shown(const tavlin::MyVrellVC& feed, const std::string& caption) {
    std::size_t found = 0;
    for (const auto& post : feed.posts())
      found += post->caption == caption;
    return found;
  }

  std::unique_ptr<support::ReplyDroppingRelay> relay_;
  std::shared_ptr<tavlin::User> member_;
};

TEST_F(LostReplyJourneyTest, APhotoPostSentAgainAfterItsReplyWasLostIsStoredOnce) {
  auto feed = push(std::make_shared<tavlin::MyVrellVC>());
  waitFor([&] { return !feed->posts().empty(); });
  const std::string caption = "Linen in the rain";
  const auto stored = [&] {
    return count("SELECT count(*) FROM posts WHERE title = ? AND user_id = ?",
                 {caption, std::stoll(member_->id)});
  };

  auto editor = photoEditor();
  editor->captionTextView()->setText(caption);
  relay_->dropReplies(true);
  editor->postButtonTapped();
  waitFor([&] {
    settle();
    return alert() != nullptr;
  });
  // No answer came: the alert says only what is known.
  EXPECT_EQ(alert()->alertTitle(), "Post not confirmed");
  EXPECT_EQ(alert()->message(),
            "The service has not confirmed your post, so it may still appear in the feed. Send "
            "Again stores it only once.");
  EXPECT_GE(relay_->dropped(), 1);
  EXPECT_EQ(stored(), 1) << "the service stored the post whose reply was lost";

  relay_->dropReplies(false);
  driver().tapAlertAction("Send Again");
  waitFor([&] {
    settle();
    return shown(*feed, caption) > 0;
  });
  EXPECT_EQ(stored(), 1) << "sent again, it is the same post";
  EXPECT_EQ(shown(*feed, caption), 1u);

  // Another post with the same words is another post.
  auto second = photoEditor();
  second->captionTextView()->setText(caption);
  second->postButtonTapped();
  waitFor([&] {
    settle();
    return shown(*feed, caption) == 2;
  });
  EXPECT_EQ(stored(), 2);
}

TEST_F(LostReplyJourneyTest, ACommentSentAgainAfterItsReplyWasLostIsStoredOnce) {
  const auto postID = count("SELECT min(id) FROM posts", {});
  auto post = std::make_shared<tavlin::Post>(std::to_string(postID));
  auto comments = push(std::make_shared<tavlin::CommentVC>(post));
  waitFor([&] {
    settle();
    return !comments->comments().empty();
  });
  const std::string text = "Where is the coat from?";
  const auto stored = [&] {
    return count("SELECT count(*) FROM comments WHERE post_id = ? AND comment = ?", {postID, text});
  };

  relay_->dropReplies(true);
  screen().type(By::identifier(tavlin::CommentVC::kTextViewIdentifier), text);
  screen().tap(By::identifier(tavlin::CommentVC::kPostButtonIdentifier));
  waitFor([&] {
    settle();
    return alert() != nullptr;
  });
  EXPECT_EQ(stored(), 1) << "the service stored the comment whose reply was lost";
  driver().tapAlertAction("OK");
  settle();

  // The text is still in the box; the person sends it again.
  relay_->dropReplies(false);
  screen().tap(By::identifier(tavlin::CommentVC::kPostButtonIdentifier));
  const auto listed = [&] {
    std::size_t found = 0;
    for (const auto& shown : comments->comments())
      found += shown->caption == text;
    return found;
  };
  waitFor([&] {
    settle();
    return listed() > 0;
  });
  EXPECT_EQ(stored(), 1) << "sent again, it is the same comment";
  EXPECT_EQ(listed(), 1u);

  // The same words sent once more, after they were stored, are a new comment.
  screen().type(By::identifier(tavlin::CommentVC::kTextViewIdentifier), text);
  screen().tap(By::identifier(tavlin::CommentVC::kPostButtonIdentifier));
  waitFor([&] {
    settle();
    return listed() == 2;
  });
  EXPECT_EQ(stored(), 2);
}

// A comment whose answer never came was stored all the same: sent again, edited or not, it goes
// under its key, the service answers with what the key stored, the thread shows it, and nothing is
// stored twice; the edit is stored only once posted again.
TEST_F(LostReplyJourneyTest, ACommentStoredAfterItsTimeOutIsStoredOnceWhateverIsSentNext) {
  const auto postID = count("SELECT min(id) FROM posts", {});
  const auto stored = [&](const std::string& words) {
    return count("SELECT count(*) FROM comments WHERE post_id = ? AND comment = ?",
                 {postID, words});
  };
  struct Case {
    const char* name;
    std::string text;
    bool editedFirst;
  };
  const Case cases[] = {{"sent again unchanged", "Where is the coat from?", false},
                        {"edited, then sent", "Is the hem lined?", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& text = c.text;
    const std::string edited = text + " Lovely cut";
    const bool editedFirst = c.editedFirst;
    auto post = std::make_shared<tavlin::Post>(std::to_string(postID));
    auto thread = push(std::make_shared<tavlin::CommentVC>(post));
    waitFor([&] {
      settle();
      return !thread->comments().empty();
    });
    const auto listed = [&](const std::string& words) {
      std::size_t found = 0;
      for (const auto& shown : thread->comments())
        found += shown->caption == words;
      return found;
    };
    auto& box = *thread->commentTextView();

    relay_->withholdReplies(true);
    const int withheld = relay_->withheld();
    screen().type(box, text);
    screen().tap(*thread->postButton());
    waitFor([&] { return relay_->withheld() > withheld; });  // stored, its answer held back
    clock().advance(tavlin::ApiRequest::kWatchdogSeconds);
    waitFor([&] {
      settle();
      return alert() != nullptr;
    });
    EXPECT_EQ(alert()->alertTitle(), "Comment not confirmed");
    relay_->withholdReplies(false);
    driver().tapAlertAction("Cancel");
    settle();
    EXPECT_EQ(stored(text), 1);
    EXPECT_EQ(listed(text), 0u) << "nothing told the thread yet";

    if (editedFirst)
      screen().type(box, " Lovely cut");
    screen().tap(*thread->postButton());
    waitFor([&] {
      settle();
      return listed(text) == 1 && !thread->commentTextView()->text().empty() == editedFirst &&
             box.isEditable();
    });
    EXPECT_EQ(stored(text), 1) << "the stored comment is not stored again";
    EXPECT_EQ(stored(edited), 0) << "the edit is not published beside it unseen";
    EXPECT_EQ(listed(text), 1u);
    if (editedFirst) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->alertTitle(), "Comment already posted");
      EXPECT_EQ(alert()->message(),
                "Your earlier comment reached the service after all and is now shown. The text "
                "in the box was not sent: tap Post to send it as well.");
      driver().tapAlertAction("OK");
      EXPECT_EQ(box.text(), edited);
      // Sent now, knowingly, it is a comment of its own.
      screen().tap(*thread->postButton());
      waitFor([&] {
        settle();
        return listed(edited) == 1;
      });
      EXPECT_EQ(stored(edited), 1);
      EXPECT_EQ(listed(text), 1u);
    } else {
      EXPECT_FALSE(alert());
      EXPECT_EQ(box.text(), "");
    }
    thread->backButtonTapped(*thread->postButton());
    settle();
  }
}

TEST_F(LostReplyJourneyTest, ALookbookSavedAgainAfterItsReplyWasLostIsStoredOnce) {
  const std::string title = "Weekend in linen";
  const auto stored = [&] {
    return count("SELECT count(*) FROM folios WHERE title = ? AND user_id = ?",
                 {title, std::stoll(member_->id)});
  };
  const auto firstItem = count("SELECT min(id) FROM items", {});
  auto item = [](std::int64_t id) {
    return std::make_shared<tavlin::ClothItem>(std::to_string(id), "Piece", 10, "EUR");
  };
  const auto save = [&](tavlin::FolioEditSession& session) {
    std::optional<tavlin::FolioEditSession::SaveResult> result;
    session.save(title, [&](auto outcome, auto) { result = outcome; });
    waitFor([&] { return result.has_value(); });
    return *result;
  };

  tavlin::FolioEditSession session(nullptr);
  ASSERT_EQ(session.add(item(firstItem)), tavlin::FolioEditSession::AddResult::added);
  ASSERT_EQ(session.add(item(firstItem + 1)), tavlin::FolioEditSession::AddResult::added);
  relay_->dropReplies(true);
  EXPECT_EQ(save(session), tavlin::FolioEditSession::SaveResult::failed);
  EXPECT_EQ(stored(), 1) << "the service stored the lookbook whose reply was lost";

  relay_->dropReplies(false);
  EXPECT_EQ(save(session), tavlin::FolioEditSession::SaveResult::created);
  EXPECT_EQ(stored(), 1) << "saved again, it is the same lookbook";
  EXPECT_EQ(session.folio()->id,
            std::to_string(count("SELECT id FROM folios WHERE title = ?", {title})));

  // Another lookbook of the same title and items is another lookbook.
  tavlin::FolioEditSession another(nullptr);
  another.add(item(firstItem));
  another.add(item(firstItem + 1));
  EXPECT_EQ(save(another), tavlin::FolioEditSession::SaveResult::created);
  EXPECT_EQ(stored(), 2);
}

}  // namespace
