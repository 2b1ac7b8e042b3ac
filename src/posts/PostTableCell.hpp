#pragma once
// The row that shows one post in every list of posts (the feed, a user's and a hashtag's posts,
// the home screen): the author's header, the media in a square (photos with shop tags, a looping
// video with a mute toggle, or a lookbook's items), the caption with tappable hashtags, the like,
// comment, share, more and contest buttons, the like count and the vote shares. It runs the like
// and the vote itself (PostRowActions) and reports every other tap to its host.
//
// Hosts: dequeue, set delegate, config(post, showSubmitToContest), observe(table); on display
// setCellIsDisplay(true) and playVideo(), off screen setCellIsDisplay(false) and pauseVideo().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "src/model/Post.hpp"
#include "src/posts/PostRowActions.hpp"
#include "src/posts/PostRowText.hpp"
#include "src/posts/PostTableCellDelegate.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "src/ui/RoundedButton.hpp"
#include "src/ui/TimeLabel.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class PostTableCell : public kit::TableViewCell, public ImageSlideViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "PostTableCell";
  static constexpr char kProfileImageIdentifier[] = "PostTableCell.profileImage";
  static constexpr char kUsernameIdentifier[] = "PostTableCell.username";
  static constexpr char kLocationIdentifier[] = "PostTableCell.location";
  static constexpr char kTimestampIdentifier[] = "PostTableCell.timestamp";
  static constexpr char kMediaIdentifier[] = "PostTableCell.media";
  static constexpr char kVideoIdentifier[] = "PostTableCell.video";
  static constexpr char kLikeIdentifier[] = "PostTableCell.like";
  static constexpr char kCommentIdentifier[] = "PostTableCell.comment";
  static constexpr char kShareIdentifier[] = "PostTableCell.share";
  static constexpr char kMoreIdentifier[] = "PostTableCell.more";
  static constexpr char kSubmitIdentifier[] = "PostTableCell.submitToContest";
  static constexpr char kLikeLabelIdentifier[] = "PostTableCell.likeLabel";
  static constexpr char kCaptionIdentifier[] = "PostTableCell.caption";
  static constexpr char kViewAllCommentsIdentifier[] = "PostTableCell.viewAllComments";
  static constexpr char kTagButtonIdentifier[] = "PostTableCell.tagButton";
  static constexpr char kPassIdentifier[] = "PostTableCell.pass";
  static constexpr char kDazzoIdentifier[] = "PostTableCell.dazzo";
  static constexpr char kMessageIdentifier[] = "PostTableCell.message";
  static constexpr char kAvatarPlaceholder[] = "default_avatar_user";
  // The comment and share buttons' pictures.
  static constexpr char kCommentIconName[] = "icon_comment";
  static constexpr char kShareIconName[] = "icon_share";
  static constexpr char kLikeIconName[] = "heart_white";
  static constexpr char kLikedIconName[] = "heart_white_selected";
  static constexpr char kVerifiedIconName[] = "icon_verified";
  static constexpr char kPhotoPlaceholder[] = "cloth_placeholder_large";
  static constexpr double kHeaderHeight = 56;
  static constexpr double kActionsHeight = 44;
  // How long the sound mark shows after a tap on the video turned the sound on or off.
  static constexpr double kAudioFadeDuration = 3.5;
  static constexpr double kVoteBarWidth = 5;
  static constexpr double kArrowWidth = 40;

  explicit PostTableCell(const std::string& reuseIdentifier = kReuseIdentifier);
  ~PostTableCell() override;

  // The word of `text` around UTF-16 index `index` (letters, marks, digits and underscores of any
  // script), or the word just before it when the index falls on what ends that word; empty when
  // there is none.
  static std::string wordAround(std::string_view text, std::size_t index);

  std::weak_ptr<PostTableCellDelegate> delegate;

  // Shows `post`, replacing everything the previous post left.
  void config(const std::shared_ptr<Post>& post, bool showSubmitToContest);
  // Follows the appear and disappear notifications of `tableView` (the first table only).
  void observe(const std::shared_ptr<kit::TableView>& tableView);

  // The like toggle and the vote (run by the row itself).
  void favoritePost(bool favorited);
  void vote(ReviewStatus status);
  bool reviewButtonsLocked() const { return actions_.reviewButtonsLocked(); }

  // Video: the host plays while the row is displayed and pauses when it leaves.
  void setCellIsDisplay(bool display) { cellIsDisplay_ = display; }
  bool cellIsDisplay() const { return cellIsDisplay_; }
  void playVideo();
  void pauseVideo();

  // Actions of the buttons and recognizers.
  void profileButtonTapped(kit::Button& sender);
  void submitToContestButtonTapped(kit::Button& sender);
  void moreButtonTapped(kit::Button& sender);
  void likeButtonTapped(kit::Button& sender);
  void commentButtonTapped(kit::Button& sender);
  void shareButtonTapped(kit::Button& sender);
  void tagButtonTapped(kit::Button& sender);
  void passButtonTapped(kit::Button& sender);
  void dazzoButtonTapped(kit::Button& sender);
  void usernameLabelTapped(kit::TapGestureRecognizer& recognizer);
  void allCommentsLabelTapped(kit::TapGestureRecognizer& recognizer);
  void likeLabelTapped(kit::TapGestureRecognizer& recognizer);
  void captionLabelTapped(kit::TapGestureRecognizer& recognizer);
  void captionTextViewTapped(kit::TapGestureRecognizer& recognizer);
  void videoContainerDidTap(kit::TapGestureRecognizer& recognizer);
  // Two taps on the media area do nothing.
  void doubleTappedPost(kit::TapGestureRecognizer&) {}

  // ImageSlideViewDelegate
  void imageSlideViewDidShowPage(ImageSlideView& view, int page) override;
  void imageSlideViewDidLayoutPicture(ImageSlideView& view) override;

  const std::shared_ptr<Post>& post() const { return post_; }
  const std::vector<CaptionHashtag>& hashtagRangeAndValueList() const { return hashtags_; }
  const std::shared_ptr<kit::Button>& profileImageButton() const { return profileImageButton_; }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<kit::Label>& locationLabel() const { return locationLabel_; }
  const std::shared_ptr<kit::Button>& verifiedButton() const { return verifiedButton_; }
  const std::shared_ptr<TimeLabel>& timestampLabel() const { return timestampLabel_; }
  const std::shared_ptr<kit::ImageView>& postImageView() const { return postImageView_; }
  const std::shared_ptr<kit::Label>& captionLabel() const { return captionLabel_; }
  const std::shared_ptr<kit::TextView>& captionTextView() const { return captionTextView_; }
  const std::shared_ptr<kit::View>& postContentContainer() const { return postContentContainer_; }
  const std::shared_ptr<kit::View>& videoContainer() const { return videoContainer_; }
  const std::shared_ptr<kit::Button>& audioButton() const { return audioButton_; }
  const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<kit::Button>& submitToContestButton() const {
    return submitToContestButton_;
  }
  const std::shared_ptr<kit::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<kit::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<kit::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<kit::Label>& likeLabel() const { return likeLabel_; }
  const std::shared_ptr<kit::View>& voteSectionContainer() const { return voteSectionContainer_; }
  const std::shared_ptr<kit::Label>& passStatsLabel() const { return passStatsLabel_; }
  const std::shared_ptr<kit::Label>& dazzoStatsLabel() const { return dazzoStatsLabel_; }
  const std::shared_ptr<RoundedButton>& passIndicatorButton() const { return passIndicator_; }
  const std::shared_ptr<RoundedButton>& dazzoIndicatorButton() const { return dazzoIndicator_; }
  const std::shared_ptr<kit::View>& passBar() const { return passBar_; }
  const std::shared_ptr<kit::View>& dazzoBar() const { return dazzoBar_; }
  double passArrowWidth() const { return passArrowWidth_; }
  double dazzoArrowWidth() const { return dazzoArrowWidth_; }
  double commentSectionHeight() const { return commentSectionHeight_; }
  const std::shared_ptr<kit::Label>& viewAllCommentLabel() const { return viewAllCommentLabel_; }
  const std::shared_ptr<kit::Label>& commentOneLabel() const { return commentOneLabel_; }
  const std::shared_ptr<kit::Label>& commentTwoLabel() const { return commentTwoLabel_; }
  const std::shared_ptr<kit::Button>& tagButton() const { return tagButton_; }
  const std::shared_ptr<ImageSlideView>& imageSlideView() const { return imageSlideView_; }
  const std::shared_ptr<ImageSlideView>& folioItemView() const { return folioItemView_; }
  const std::shared_ptr<kit::VideoPlayerView>& videoPlayer() const { return videoPlayer_; }
  const std::optional<std::string>& videoUrl() const { return videoUrl_; }

  void layoutSubviews() override;
  kit::Size sizeThatFits(kit::Size size) const override;
  std::string kindName() const override { return "PostTableCell"; }

 private:
  // Puts the TAGS button in the lower left corner of the photo shown.
  void layoutTagButton();
  void setUpHeader();
  void setUpMedia();
  void setUpActions();
  void setUpCaptionAndComments();
  void setUpVoteArea();
  void observeChanges();
  void wire();
  void drawLike(bool favorited, std::int64_t count);
  void drawCaption();
  void drawComments();
  // The post's age as of now, with every other age in a window; the label keeps it true while
  // it shows, and it is drawn again whenever the row's list appears.
  void drawAge();
  void drawVoteArea();
  void drawAvatar();
  void showPhotos();
  void showVideo();
  void showFolio();
  void detachVideo();
  void updateTagButton(int index);
  static void showVoteMessage(const std::string& subtitle);
  void didUpdateFavorite(const kit::Notification& notification);
  void didUpdateCaption(const kit::Notification& notification);
  void videoPlayerDidUpdateMute();
  void tableViewDidAppear();
  void tableViewDidDisappear();
  bool tapIsOnLabelText(kit::TapGestureRecognizer& recognizer) const;
  double captionHeight(double width) const;
  std::shared_ptr<PostTableCellDelegate> host() const { return delegate.lock(); }

  std::shared_ptr<kit::Button> profileImageButton_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<kit::Label> locationLabel_;
  std::shared_ptr<kit::Button> verifiedButton_;
  std::shared_ptr<TimeLabel> timestampLabel_;
  std::shared_ptr<kit::View> postContentContainer_;
  std::shared_ptr<kit::ImageView> postImageView_;
  std::shared_ptr<kit::View> videoContainer_;
  std::shared_ptr<kit::Button> audioButton_;
  std::shared_ptr<kit::Label> messageLabel_;
  std::shared_ptr<kit::Button> tagButton_;
  std::shared_ptr<kit::Button> submitToContestButton_;
  std::shared_ptr<kit::Button> moreButton_;
  std::shared_ptr<kit::Button> likeButton_;
  std::shared_ptr<kit::Button> commentButton_;
  std::shared_ptr<kit::Button> shareButton_;
  std::shared_ptr<kit::Label> likeLabel_;
  std::shared_ptr<kit::Label> captionLabel_;
  std::shared_ptr<kit::TextView> captionTextView_;
  std::shared_ptr<kit::Label> viewAllCommentLabel_;
  std::shared_ptr<kit::View> commentSection_;
  std::shared_ptr<kit::Label> commentOneLabel_;
  std::shared_ptr<kit::Label> commentTwoLabel_;
  std::shared_ptr<kit::View> voteSectionContainer_;
  std::shared_ptr<kit::Button> passButton_;
  std::shared_ptr<kit::Label> passStatsLabel_;
  std::shared_ptr<kit::Button> passArrowButton_;
  std::shared_ptr<RoundedButton> passIndicator_;
  std::shared_ptr<kit::Button> dazzoButton_;
  std::shared_ptr<kit::Label> dazzoStatsLabel_;
  std::shared_ptr<kit::Button> dazzoArrowButton_;
  std::shared_ptr<RoundedButton> dazzoIndicator_;
  std::shared_ptr<kit::View> passBar_;
  std::shared_ptr<kit::View> dazzoBar_;
  double passArrowWidth_ = kArrowWidth;
  double dazzoArrowWidth_ = kArrowWidth;
  double commentSectionHeight_ = 0;

  std::shared_ptr<Post> post_;
  std::shared_ptr<ImageSlideView> imageSlideView_;
  std::shared_ptr<ImageSlideView> folioItemView_;
  std::shared_ptr<kit::VideoPlayerView> videoPlayer_;
  std::optional<std::string> videoUrl_;
  std::vector<CaptionHashtag> hashtags_;
  PostRowActions actions_;
  bool cellIsDisplay_ = false;
  bool shouldObserveTableView_ = true;
  bool wired_ = false;
  kit::ObserverToken favoriteObserver_;
  kit::ObserverToken captionObserver_;
  kit::ObserverToken muteObserver_;
  // Hides the sound mark a tap on the video showed.
  kit::TaskHandle audioFade_;
  kit::ObserverToken appearObserver_;
  kit::ObserverToken disappearObserver_;
  kit::ObserverToken videoEndObserver_;
};

}  // namespace tavlin
