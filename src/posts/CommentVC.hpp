#pragma once
// The comment thread of one post: the post's author, age and caption at the top, its comments
// oldest first, and a composer at the bottom whose "Post" button sends a new comment. While the
// last word typed holds an at sign, a second list offers the people whose names match the text
// after it, and picking one completes the mention. A tap on one of the signed-in person's own
// comments offers to delete it.
//
// The post lists open it with CommentVC(post) and set shouldShowEditModeOnFirstAppear when the
// person tapped the comment button, so that the keyboard comes up at once.
//
// A comment is listed only once the service says it stored it (its status, not a comment in the
// reply). Until then its text stays in the box, locked, and a line says it is being sent when
// that takes a while; one that was not stored is the person's to edit or send again, so nothing
// typed is lost. One whose answer never came may be stored all the same: the box keeps its key
// through every send and edit until a send's answer says what the key stored, so it is stored
// once whatever is sent next, and meanwhile the thread asks for the comments by itself while it
// is in view and after a mention's names or a delete, so that a comment found stored shows (see
// CommentBox::UnconfirmedComment). Selecting a row never empties the text box.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/Comment.hpp"
#include "src/model/Post.hpp"
#include "src/model/User.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/CommentBox.hpp"
#include "src/ui/CommentSending.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/KelbrinTextView.hpp"
#include "src/ui/RoundedButton.hpp"
#include "src/ui/TimeLabel.hpp"

namespace tavlin {

class CommentVC : public kit::ViewController,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate,
                  public kit::TextViewDelegate,
                  private kelbrin::DisposeLog<CommentVC> {
 public:
  static constexpr char kTitle[] = "COMMENT";
  static constexpr char kPostTitle[] = "Post";
  static constexpr const char* kPlaceholder = CommentBox::kPlaceholder;
  static constexpr char kDeleteTitle[] = "Delete Comment";
  static constexpr char kCancelTitle[] = "Cancel";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  static constexpr char kEmptyCommentMessage[] = "Please enter a comment";
  static constexpr char kSendFailedMessage[] =
      "Your comment could not be posted. Please try again.";
  static constexpr char kUserCellIdentifier[] = "UserTableCell";

  static constexpr int kMaximumCharacters = 500;
  static constexpr double kComposerPadding = 13;
  static constexpr double kMaximumComposerHeight = 150;
  static constexpr double kMinimumComposerHeight = 50;
  static constexpr double kTextViewLeading = 8;
  static constexpr double kKeyboardAnimationDuration = 0.03;
  static constexpr double kSuggestionFadeDuration = 0.3;

  static constexpr char kTextViewIdentifier[] = "CommentVC.text";
  static constexpr char kPostButtonIdentifier[] = "CommentVC.post";
  static constexpr char kComposerIdentifier[] = "CommentVC.composer";
  static constexpr char kCommentTableIdentifier[] = "CommentVC.comments";
  static constexpr char kEmptyIdentifier[] = "CommentVC.empty";
  static constexpr char kNoCommentsText[] = "No comments yet";
  static constexpr char kUserTableIdentifier[] = "CommentVC.suggestions";
  static constexpr char kAuthorImageIdentifier[] = "CommentVC.authorImage";
  static constexpr char kAuthorNameIdentifier[] = "CommentVC.authorName";
  static constexpr char kPostAgeIdentifier[] = "CommentVC.postAge";
  static constexpr char kCaptionIdentifier[] = "CommentVC.caption";
  static constexpr char kBackIdentifier[] = "CommentVC.back";

  explicit CommentVC(std::shared_ptr<Post> post);

  // Set by the opener before the screen shows: bring the keyboard up on the first appearance.
  bool shouldShowEditModeOnFirstAppear = false;

  // The search keyword of the mention being typed in `text`: what follows the last at sign of
  // the last space-separated word, at signs removed; empty when that word has none.
  static std::string mentionKeyword(std::string_view text);
  // `text` trimmed, with everything from its last at sign replaced by "@", `username` and a
  // space; `text` trimmed and otherwise unchanged when it holds no at sign.
  static std::string completingMention(std::string_view text, const std::string& username);
  std::string mentionKeyword() const;

  // Lists one comment at its place by time (oldest first); one with the id and author of a
  // listed comment is skipped.
  void add(const std::shared_ptr<Comment>& comment);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);
  void postButtonTapped(kit::Button& sender);
  void keyboardWillShow(const kit::Notification& notification);
  void keyboardWillHide(const kit::Notification& notification);

  // kit::TableViewDataSource and kit::TableViewDelegate, for both lists.
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

  // kit::TextViewDelegate
  void textViewDidChange(kit::TextView& textView) override;
  bool textViewShouldChangeText(kit::TextView& textView,
                                kit::TextRange range,
                                const std::string& replacementText) override;

  const std::shared_ptr<Post>& post() const { return post_; }
  const std::vector<std::shared_ptr<Comment>>& comments() const { return comments_; }
  const std::vector<std::shared_ptr<User>>& suggestUsers() const { return suggestUsers_; }
  const std::shared_ptr<KelbrinTextView>& commentTextView() const { return commentTextView_; }
  const std::shared_ptr<kit::Button>& postButton() const { return postButton_; }
  const std::shared_ptr<kit::TableView>& commentTableView() const { return commentTableView_; }
  const std::shared_ptr<kit::TableView>& userTableView() const { return userTableView_; }
  const std::shared_ptr<kit::View>& commentsSectionView() const { return commentsSectionView_; }
  // How far the composer sits above the bottom (the keyboard's height over the content, or 0)
  // and its height.
  double commentSectionBottom() const { return commentSectionBottom_; }
  double commentTextSectionViewHeight() const { return commentTextSectionViewHeight_; }

 private:
  void buildHeader(kit::View& root, double top);
  void buildComposer(kit::View& root);
  // Asks for the comments and lists them. Asked `again` (after a block or unblock, or about a
  // comment whose send got no answer), the service's answer takes the place of what is shown, so
  // a blocked member's comments go; a failure leaves the list. Each answer, the latest or not,
  // goes to the unconfirmed comment, and then `loaded`, when given, runs.
  void loadComments(bool again = false, std::function<void()> loaded = {});
  void resetComposer(bool emptyText);
  void hideSuggestions();
  void searchUsers(const std::string& keyword);
  void offerDeletion(const std::shared_ptr<Comment>& comment, const kit::IndexPath& path);
  void deleteComment(const std::shared_ptr<Comment>& comment);
  void layoutComposer();
  void setComposerBottom(double offset);

  std::shared_ptr<Post> post_;
  std::vector<std::shared_ptr<Comment>> comments_;
  EmptyStateLine emptyLine_;
  std::vector<std::shared_ptr<User>> suggestUsers_;
  bool firstDidAppear_ = true;

  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::View> headerView_;
  std::shared_ptr<RoundedButton> profileImageButton_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<TimeLabel> timestampLabel_;
  std::shared_ptr<kit::Label> captionLabel_;
  std::shared_ptr<kit::TableView> commentTableView_;
  std::shared_ptr<kit::TableView> userTableView_;
  std::shared_ptr<kit::View> commentsSectionView_;
  std::shared_ptr<KelbrinTextView> commentTextView_;
  std::shared_ptr<kit::Button> postButton_;
  std::shared_ptr<kit::Button> cancelEditButton_;
  CommentSending sending_;
  CommentBox::UnconfirmedComment unconfirmed_;
  double commentSectionBottom_ = 0;
  double commentTextSectionViewHeight_ = kMinimumComposerHeight;
  double commentTextViewLeading_ = kTextViewLeading;
  double listsTop_ = 0;
  kit::ObserverToken keyboardShowObserver_;
  kit::ObserverToken keyboardHideObserver_;
  kit::ObserverToken blockedUsersObserver_;
  // Which request for the comments is the latest: an earlier one's answer is dropped.
  int commentsRequest_ = 0;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
