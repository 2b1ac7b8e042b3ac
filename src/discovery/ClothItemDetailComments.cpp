// The comments page of the item screen: the list, the comment box and the keyboard.

#include <algorithm>
#include <cmath>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/CommentService.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Comment.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/User.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/ui/CommentBox.hpp"

namespace tavlin {

// Builds the hidden comment section. It must run before `setEditingComment` and the
// unconfirmed-comment logic use these views, and `shared_from_this` needs the screen owned by a
// `shared_ptr`.
void ClothItemDetailVC::buildCommentBox() {
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  commentsSectionView_ = std::make_shared<kit::View>();
  commentsSectionView_->accessibilityIdentifier = kCommentsSectionIdentifier;
  commentsSectionView_->setBackgroundColor(kit::Color::white());
  // Starts hidden at zero alpha; `showCommentBox` fades it in.
  commentsSectionView_->setAlpha(0);
  commentsSectionView_->setHidden(true);
  view()->addSubview(commentsSectionView_);
  commentTextView_ = std::make_shared<KelbrinTextView>();
  commentTextView_->accessibilityIdentifier = kCommentTextIdentifier;
  commentTextView_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 14));
  commentTextView_->setCornerRadius(6);
  commentTextView_->setBorderWidth(0.5);
  commentTextView_->setBorderColor(kit::Color(0.8, 0.8, 0.8, 1));
  commentTextView_->setTextContainerInset(kit::EdgeInsets(6, 6, 6, 6));
  commentTextView_->setPlaceholder(std::string(CommentBox::kPlaceholder));
  commentTextView_->setDelegate(self);
  commentsSectionView_->addSubview(commentTextView_);
  postButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  postButton_->accessibilityIdentifier = kPostButtonIdentifier;
  postButton_->setTitleColor(accentColor, kit::ControlState::normal);
  postButton_->setTitleColor(accentColor.withAlphaComponent(0.35), kit::ControlState::disabled);
  postButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  // Posting stays off until `textViewDidChange` sees text that is not blank.
  postButton_->setEnabled(false);
  postButton_->addTarget(self, &ClothItemDetailVC::postButtonTapped,
                         kit::ControlEvent::touchUpInside);
  commentsSectionView_->addSubview(postButton_);
  cancelEditButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  cancelEditButton_->accessibilityIdentifier = kCancelEditButtonIdentifier;
  cancelEditButton_->setTitle("Cancel", kit::ControlState::normal);
  cancelEditButton_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  cancelEditButton_->addTarget(self, &ClothItemDetailVC::cancelEditButtonTapped,
                               kit::ControlEvent::touchUpInside);
  commentsSectionView_->addSubview(cancelEditButton_);
  commentSending_.attach(*commentsSectionView_, [this] { viewDidLayoutSubviews(); });
  kelbrin::UIUtil::addShadowTo(*commentsSectionView_, std::nullopt, kelbrin::ShadowPosition::top,
                               screenSide(), 2, kit::Color::black());
  // Puts the box in its new-comment state: cancel hidden, the post title, empty text.
  setEditingComment(nullptr);
  // `unconfirmedComment_` gets the views and each step it needs as callbacks. `create` sends the
  // text with its time and key, `ask` reloads the list, and `list` puts one comment in through
  // `add`.
  unconfirmedComment_.attach(
      {.screen = this,
       .text = commentTextView_.get(),
       .post = postButton_.get(),
       .sending = &commentSending_,
       .failedMessage = kCommentFailedMessage,
       .textChanged = [this] { textViewDidChange(*commentTextView_); },
       .postTapped = [this] { postButtonTapped(*postButton_); },
       .create =
           [this](const std::string& text, double timestamp, const std::string& key,
                  CommentService::CommentCompletion done) {
             CommentService::addCommentToItem(clothItem_->id, text, timestamp, std::move(done),
                                              key);
           },
       .listed = [this] { return comments_.all(); },
       .ask = [this](std::function<void()> done) { loadComments(true, std::move(done)); },
       .list = [this](const std::shared_ptr<Comment>& comment) { add(comment); }});
}

void ClothItemDetailVC::setEditingComment(std::shared_ptr<Comment> comment) {
  editingComment_ = std::move(comment);
  cancelEditButton_->setHidden(!editingComment_);
  // While editing, the text moves right to make room for the Cancel button.
  commentTextLeading_ = editingComment_ ? 66 : 8;
  postButton_->setTitle(editingComment_ ? kSaveTitle : kPostTitle, kit::ControlState::normal);
  // Editing puts the comment's caption in the box; a comment without a caption gives an empty box.
  commentTextView_->setText(editingComment_ ? editingComment_->caption.value_or("") : "");
}

void ClothItemDetailVC::showCommentBox(bool shown) {
  // The hide call runs every time, but only a change of state re-lays out the page.
  kelbrin::UIUtil::hide(!shown, *commentsSectionView_, kAnimationDuration, true);
  if (commentBoxShown_ == shown)
    return;
  commentBoxShown_ = shown;
  animateLayout(kAnimationDuration);  // the room the box leaves the comments page
}

void ClothItemDetailVC::loadComments(bool again, std::function<void()> loaded) {
  // A first load hides the status line, while a reload keeps the listed comments showing until the
  // answer comes.
  if (!again)
    commentsLine_.hide();
  // Each request gets a number, and only the answer to the latest one changes the list, so an
  // older answer arriving late is dropped there.
  const int request = ++commentsRequest_;
  // Marks where the box's unconfirmed comments stood when this request went out.
  const auto asked = unconfirmedComment_.asking();
  CommentService::getCommentsForItem(
      clothItem_->id,
      replies_.wrap([this, request, asked, again, loaded = std::move(loaded)](
                        auto, auto, bool success, std::vector<std::shared_ptr<Comment>> comments) {
        if (request == commentsRequest_) {
          // An answer takes the place of the list, but for the box's comments stored since it
          // was asked, which it may not hold.
          std::vector<std::shared_ptr<Comment>> kept;
          // Only a successful reload replaces the list. The comments stored since asking are kept
          // aside, then the list is emptied and the table reloaded before the answer's comments go
          // in.
          if (again && success) {
            kept = unconfirmedComment_.listedSince(asked, comments_.all());
            comments_.clear();
            commentTableView_->reloadData();
          }
          // `add` drops duplicates, so an answer that repeats comments already listed adds no row
          // twice.
          for (const auto& comment : comments)
            add(comment);
          for (const auto& comment : kept)
            add(comment);
          // A failure says so only over an empty page; comments posted meanwhile stay listed.
          if (success || comments_.size() > 0)
            commentsLine_.loaded(comments_.size());
          else
            commentsLine_.failed(kCommentsFailureText);
        }
        // Every answer, stale or not, goes to `unconfirmedComment_` and then to the caller's
        // callback.
        unconfirmedComment_.answered(success, comments);
        if (loaded)
          loaded();
      }));
}

void ClothItemDetailVC::add(const std::shared_ptr<Comment>& comment) {
  // The sorted position `comments_` returns is the row inserted, keeping table and list in step; a
  // duplicate inserts nothing.
  const auto index = comments_.add(comment);
  if (!index)
    return;
  commentTableView_->insertRows({kit::IndexPath{0, static_cast<int>(*index)}},
                                kit::TableView::RowAnimation::none);
  commentsLine_.rowsChanged(comments_.size());
}

std::shared_ptr<kit::TableViewCell> ClothItemDetailVC::commentCell(kit::TableView& table,
                                                                   const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CommentTableCell>(
      table.dequeueReusableCell(kCommentCellIdentifier, path));
  const auto row = static_cast<std::size_t>(path.row);
  // A cell of another type, or a row past the list, gives a plain empty cell instead of indexing
  // out of range.
  if (!cell || row >= comments_.size())
    return std::make_shared<kit::TableViewCell>();
  cell->config(comments_.all()[row]);
  cell->selectionStyle = kit::TableViewCellSelectionStyle::none;
  return cell;
}

// --- Typing ---

void ClothItemDetailVC::textViewDidBeginEditing(kit::TextView&) {
  setDetailViewExpanded(true);
}

void ClothItemDetailVC::textViewDidChange(kit::TextView& textView) {
  // Tells the unconfirmed comment that the text changed before the post button is re-enabled.
  unconfirmedComment_.edited();
  postButton_->setEnabled(!kit::Text::trimmingWhitespacesAndNewlines(textView.text()).empty());
  const double width = textView.bounds().width();
  const double content = textView.sizeThatFits({width, 0}).height;
  // The height is the fitted text height plus padding, held between the minimum and maximum.
  commentBoxHeight_ = std::max(kCommentBoxMinHeight,
                               std::min(content + kCommentBoxTextPadding, kCommentBoxMaxHeight));
  viewDidLayoutSubviews();
}

bool ClothItemDetailVC::textViewShouldChangeText(kit::TextView& textView,
                                                 kit::TextRange range,
                                                 const std::string& replacementText) {
  // `CommentBox` applies `kCommentLimit` to the change.
  return CommentBox::shouldChangeText(textView, range, replacementText, kCommentLimit);
}

// --- Posting ---

void ClothItemDetailVC::postButtonTapped(kit::Button&) {
  view()->endEditing(true);
  const auto text = CommentBox::textToSend(
      commentTextView_->text(), *this, {kSignedOutTitle, kSignedOutMessage, kEmptyCommentMessage});
  // `textToSend` gives none when the text is not to be sent, and nothing happens here then.
  if (!text)
    return;
  // The text stays in the box until the service has stored it, so a failure loses nothing;
  // the button stays off meanwhile so that it is not sent twice.
  unconfirmedComment_.post(*text);
}

// --- Keyboard ---

void ClothItemDetailVC::keyboardWillShow(const kit::Notification& notification) {
  // Ignored unless the screen's view is loaded and in a window.
  if (!isViewLoaded() || !view()->window()) {
    kelbrin::Log::log("view is not visible", kelbrin::Log::Level::trace, "keyboardWillShow(_:)");
    return;
  }
  const auto frame = kit::Keyboard::frame(notification);
  if (!frame)
    return;
  // The box rises by the keyboard height less what the tab bar and the bottom safe area already
  // cover: a 336 keyboard, 49 tab bar and 34 inset give 253.
  const double target =
      std::max(0.0, frame->height() - enclosingTabBarHeight() - view()->safeAreaInsets().bottom);
  // An unchanged height skips the animation.
  if (commentSectionBottom_ == target)
    return;
  commentSectionBottom_ = target;
  kit::View::animate(kKeyboardAnimationDuration, 0, kit::AnimationOptions::curveEaseIn,
                     [this] { viewDidLayoutSubviews(); });
}

void ClothItemDetailVC::keyboardWillHide(const kit::Notification&) {
  if (!isViewLoaded() || !view()->window()) {
    kelbrin::Log::log("view is not visible", kelbrin::Log::Level::trace, "keyboardWillHide(_:)");
    return;
  }
  // Already down, so there is nothing to animate.
  if (commentSectionBottom_ == 0)
    return;
  commentSectionBottom_ = 0;
  kit::View::animate(kKeyboardAnimationDuration, 0, kit::AnimationOptions::curveEaseIn,
                     [this] { viewDidLayoutSubviews(); });
}

}  // namespace tavlin
