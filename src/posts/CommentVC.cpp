/*
 * Runs the comment thread of one post: a header with the post's author and caption, the comment
 * list, a user-suggestion list that fades in over it while a mention is typed, and a composer held
 * above the keyboard. viewDidLoad builds the views and wires both tables and the text view to this
 * controller. It then hands the composer to unconfirmed_, which sends the text and puts the stored
 * comment in through add. commentsRequest_ lets only the latest list request replace rows.
 * comments_ stays sorted by timestamp and free of repeats, and each change to it is mirrored row
 * by row in the table.
 */
#include "src/posts/CommentVC.hpp"

#include <algorithm>
#include <limits>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/ArrayHelpers.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/CommentService.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/CommentBox.hpp"

namespace tavlin {

using kelbrin::Log;

namespace {

// The header's height; both lists start this far below the title bar.
constexpr double kHeaderHeight = 76;
constexpr double kCommentVCMargin = 12;
constexpr double kHeaderAvatarSize = 40;
constexpr double kPostButtonWidth = 56;
constexpr double kSuggestionRowHeight = 56;

// The same comment twice: the same id by the same writer (two unknown writers count as one).
bool sameComment(const Comment& a, const Comment& b) {
  // Used by add() and by the post's own comment list, so both agree on what counts as already
  // held.
  return a.id == b.id && a.byUserID == b.byUserID;
}

std::shared_ptr<kit::Label> headerLabel(const char* identifier,
                                        const kit::Font& font,
                                        kit::Color colour) {
  auto label = std::make_shared<kit::Label>();
  label->accessibilityIdentifier = identifier;
  label->setFont(font);
  label->setTextColor(colour);
  return label;
}

}  // namespace

CommentVC::CommentVC(std::shared_ptr<Post> post) : post_(std::move(post)) {}

// Finds the word being typed after an at sign: the last space-separated word, cut after its last
// "@". "hi @an" gives "an", "hi @" gives empty, "a@b@cd" gives "cd" and "hi an" gives empty.
std::string CommentVC::mentionKeyword(std::string_view text) {
  const auto space = text.rfind(' ');
  const std::string_view lastWord = space == std::string_view::npos ? text : text.substr(space + 1);
  const auto at = lastWord.rfind('@');
  if (at == std::string_view::npos)
    return {};
  // Everything after the last at sign holds none, so this is what follows it.
  return std::string(lastWord.substr(at + 1));
}

// Replaces everything after the last at sign of the trimmed text with the chosen name and a space:
// "Love @an" with "ana_b" gives "Love @ana_b ". Text with no at sign comes back only trimmed.
std::string CommentVC::completingMention(std::string_view text, const std::string& username) {
  std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(text);
  const auto at = trimmed.rfind('@');
  if (at == std::string::npos)
    return trimmed;
  return trimmed.substr(0, at) + "@" + username + " ";
}

// Reads the composer's current text; the result is empty before the composer is built.
std::string CommentVC::mentionKeyword() const {
  return commentTextView_ ? mentionKeyword(commentTextView_->text()) : std::string();
}

// The root fills the main screen's bounds, and the frames set in viewDidLoad are computed from it.
void CommentVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void CommentVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  auto self = sharedAs<CommentVC>();

  titleBar_.emplace(root, kTitle, "CommentVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(self, &CommentVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  buildHeader(root, titleBar_->bottom());
  // Both lists start here; layoutComposer ends them at the composer's top.
  listsTop_ = titleBar_->bottom() + kHeaderHeight;

  commentTableView_ = std::make_shared<kit::TableView>();
  commentTableView_->accessibilityIdentifier = kCommentTableIdentifier;
  commentTableView_->setTableFooterView(std::make_shared<kit::View>());
  commentTableView_->registerCell<CommentTableCell>(CommentTableCell::kReuseIdentifier);
  // Rows size themselves, and 50 is only the estimate used before they are measured.
  commentTableView_->rowHeight = kit::TableView::automaticDimension;
  commentTableView_->estimatedRowHeight = 50;
  root.addSubview(commentTableView_);
  // The empty line shows kNoCommentsText on the comment table. loadComments and every insert or
  // delete keep it told of the row count.
  emptyLine_.attach(*commentTableView_, kNoCommentsText, kEmptyIdentifier);

  userTableView_ = std::make_shared<kit::TableView>();
  userTableView_->accessibilityIdentifier = kUserTableIdentifier;
  userTableView_->setTableFooterView(std::make_shared<kit::View>());
  userTableView_->setBackgroundColor(kit::Color::white());
  // Suggestions start invisible; searchUsers fades them in and hideSuggestions fades them out.
  userTableView_->setAlpha(0);
  const auto& seams = Screens::shared();
  // The shell may supply the user row; without one, a subtitle row is used.
  if (seams.makeUserTableCell)
    userTableView_->registerCell(kUserCellIdentifier, seams.makeUserTableCell);
  else
    userTableView_->registerCell(kUserCellIdentifier, [] {
      return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle,
                                                  kUserCellIdentifier);
    });
  root.addSubview(userTableView_);

  buildComposer(root);

  // Both tables share this controller as source and delegate, and each callback tells them apart
  // by comparing the table's address.
  for (const auto& table : {commentTableView_, userTableView_}) {
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  }
  commentTextView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
  postButton_->addTarget(self, &CommentVC::postButtonTapped, kit::ControlEvent::touchUpInside);
  // Puts the composer into new-comment mode with an empty box before unconfirmed_ starts watching
  // it.
  resetComposer(true);
  // The hooks given to unconfirmed_: create stores a comment on the post, ask reloads the list,
  // listed reads it and list shows one stored comment. When each is called is up to unconfirmed_.
  unconfirmed_.attach(
      {.screen = this,
       .text = commentTextView_.get(),
       .post = postButton_.get(),
       .sending = &sending_,
       .failedMessage = kSendFailedMessage,
       .textChanged = [this] { textViewDidChange(*commentTextView_); },
       .postTapped = [this] { postButtonTapped(*postButton_); },
       .create =
           [this](const std::string& text, double timestamp, const std::string& key,
                  CommentService::CommentCompletion done) {
             // A screen without a post sends an empty id.
             CommentService::addCommentToFeedPost(post_ ? post_->id : std::string(), text,
                                                  timestamp, std::move(done), key);
           },
       .listed = [this] { return comments_; },
       .ask = [this](std::function<void()> done) { loadComments(true, std::move(done)); },
       .list =
           [this](const std::shared_ptr<Comment>& comment) {
             // The post keeps each of its comments once, as the list does.
             if (post_ && std::none_of(post_->comments.begin(), post_->comments.end(),
                                       [&](const auto& held) {
                                         return held && sameComment(*held, *comment);
                                       }))
               post_->comments.push_back(comment);
             // add() also drops repeats, so a comment the reload already brought is not listed
             // twice.
             add(comment);
           }});

  auto& center = kit::NotificationCenter::defaultCenter();
  // Keyboard notifications move the composer, and a change to the blocked users reloads the list
  // from the service.
  keyboardShowObserver_ = center.addObserver(
      kit::Keyboard::willShowNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillShow(notification); });
  keyboardHideObserver_ = center.addObserver(
      kit::Keyboard::willHideNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillHide(notification); });
  blockedUsersObserver_ =
      center.addObserver(NotificationName::didUpdateBlockedUsers, nullptr,
                         [this](const kit::Notification&) { loadComments(true); });

  // Lays out once before the first load, so the lists have frames when rows arrive.
  layoutComposer();
  // The first load passes again as false, so its answer adds to the list without clearing it.
  loadComments();
}

void CommentVC::buildHeader(kit::View& root, double top) {
  const double width = root.bounds().size.width;
  // Frames are fixed from the root's width; only the header and its bottom rule stretch with it.
  headerView_ = std::make_shared<kit::View>(kit::Rect{0, top, width, kHeaderHeight});
  headerView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  root.addSubview(headerView_);

  profileImageButton_ = std::make_shared<RoundedButton>(
      kit::Rect{kCommentVCMargin, kCommentVCMargin, kHeaderAvatarSize, kHeaderAvatarSize});
  profileImageButton_->accessibilityIdentifier = kAuthorImageIdentifier;
  profileImageButton_->setCornerRadius(kHeaderAvatarSize / 2);
  profileImageButton_->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  profileImageButton_->setUserInteractionEnabled(false);
  const double textLeading = kCommentVCMargin * 2 + kHeaderAvatarSize;
  usernameLabel_ =
      headerLabel(kAuthorNameIdentifier, kit::Font::namedOrSystem("AvenirNext-DemiBold", 15),
                  kit::Color::black());
  // The name leaves 96 points on the right for the age.
  usernameLabel_->setFrame({textLeading, kCommentVCMargin, width - textLeading - 96, 20});
  timestampLabel_ = std::make_shared<TimeLabel>(
      [](double time) { return kit::Text::lowercased(AppUtil::relativeTimeText(time)); });
  timestampLabel_->accessibilityIdentifier = kPostAgeIdentifier;
  timestampLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 11));
  timestampLabel_->setTextColor(kit::Color::gray());
  timestampLabel_->setTextAlignment(kit::TextAlignment::right);
  // The age fills the last 96 points less the margin, 84 wide, right-aligned.
  timestampLabel_->setFrame({width - 96, kCommentVCMargin, 96 - kCommentVCMargin, 20});
  captionLabel_ =
      headerLabel(kCaptionIdentifier, kit::Font::namedOrSystem("AvenirNext-Regular", 14),
                  kit::Color::darkGray());
  // The caption shows at most two lines in its 36-point height.
  captionLabel_->setNumberOfLines(2);
  captionLabel_->setFrame(
      {textLeading, kCommentVCMargin + 22, width - textLeading - kCommentVCMargin, 36});
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           profileImageButton_, usernameLabel_, timestampLabel_, captionLabel_})
    headerView_->addSubview(view);
  // A half-point rule along the header's bottom edge.
  auto line = std::make_shared<kit::View>(kit::Rect{0, kHeaderHeight - 0.5, width, 0.5});
  line->setBackgroundColor(kit::Color::lightGray());
  line->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  headerView_->addSubview(line);

  captionLabel_->setText(post_ && post_->caption ? *post_->caption : std::string());
  usernameLabel_->setText(post_ && post_->byUsername ? *post_->byUsername : std::string());
  timestampLabel_->setTime(post_ ? post_->timestamp : std::nullopt);
  const auto placeholder = kit::Image::named(CommentTableCell::kAvatarImageName);
  // An empty address is treated as none, which leaves the placeholder.
  std::optional<std::string> address = post_ ? post_->byUserImageURL : std::nullopt;
  if (address && address->empty())
    address.reset();
  kit::ImageCache::shared().setImage(profileImageButton_, kit::ControlState::normal, address,
                                     placeholder);
}

void CommentVC::buildComposer(kit::View& root) {
  commentsSectionView_ = std::make_shared<kit::View>();
  commentsSectionView_->accessibilityIdentifier = kComposerIdentifier;
  commentsSectionView_->setBackgroundColor(kit::Color::white(0.97));
  root.addSubview(commentsSectionView_);
  auto line = std::make_shared<kit::View>(kit::Rect{0, 0, root.bounds().size.width, 0.5});
  line->setBackgroundColor(kit::Color::lightGray());
  line->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  commentsSectionView_->addSubview(line);

  commentTextView_ = std::make_shared<KelbrinTextView>();
  commentTextView_->accessibilityIdentifier = kTextViewIdentifier;
  commentTextView_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 15));
  commentTextView_->setCornerRadius(6);
  commentTextView_->setBorderWidth(0.5);
  commentTextView_->setBorderColor(kit::Color::lightGray());
  commentTextView_->setBackgroundColor(kit::Color::white());
  commentTextView_->setTextContainerInset({8, 4, 8, 4});
  commentsSectionView_->addSubview(commentTextView_);
  commentTextView_->setPlaceholder(std::string(kPlaceholder));

  postButton_ = std::make_shared<kit::Button>();
  postButton_->accessibilityIdentifier = kPostButtonIdentifier;
  postButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  postButton_->setTitleColor(accentColor, kit::ControlState::normal);
  // A disabled Post shows the accent colour at 35% opacity. It starts disabled until
  // textViewDidChange sees text that is not blank.
  postButton_->setTitleColor(accentColor.withAlphaComponent(0.35), kit::ControlState::disabled);
  postButton_->setEnabled(false);
  commentsSectionView_->addSubview(postButton_);

  // Kept hidden: the composer only ever writes a new comment.
  cancelEditButton_ = std::make_shared<kit::Button>();
  cancelEditButton_->setHidden(true);
  commentsSectionView_->addSubview(cancelEditButton_);
  // sending_ calls layoutComposer back, so its line's height is taken into the composer's frame.
  sending_.attach(*commentsSectionView_, [this] { layoutComposer(); });
}

void CommentVC::viewDidLayoutSubviews() {
  layoutComposer();
}

void CommentVC::layoutComposer() {
  // Does nothing until the view and the composer exist.
  if (!isViewLoaded() || !commentsSectionView_)
    return;
  const kit::Size size = view()->bounds().size;
  // The composer stands on the safe area's bottom edge, lifted by the keyboard's offset.
  // A comment on its way takes a line at the composer's top, above the box.
  const double line = sending_.lineHeight();
  // Example: an 800-tall view with a 34 bottom inset, no keyboard offset, a 50 box and no sending
  // line puts the top at 716.
  const double composerTop = size.height - view()->safeAreaInsets().bottom - commentSectionBottom_ -
                             commentTextSectionViewHeight_ - line;
  commentsSectionView_->setFrame(
      {0, composerTop, size.width, commentTextSectionViewHeight_ + line});
  sending_.layout(size.width);
  // The Post button keeps 56 points and an 8-point gap at the right; the text view takes the rest
  // after its leading.
  const double buttonLeft = size.width - kPostButtonWidth - 8;
  commentTextView_->setFrame({commentTextViewLeading_, line + kComposerPadding / 2,
                              std::max(0.0, buttonLeft - commentTextViewLeading_ - 8),
                              commentTextSectionViewHeight_ - kComposerPadding});
  // The 44-point button sits 3 points above the box's bottom, so it stays at the bottom as the box
  // grows.
  postButton_->setFrame(
      {buttonLeft, line + commentTextSectionViewHeight_ - 44 - 3, kPostButtonWidth, 44});
  // Both lists share one frame from under the header to the composer's top, so they shrink as the
  // keyboard rises; the suggestion list lies over the comment list.
  const kit::Rect lists{0, listsTop_, size.width, std::max(0.0, composerTop - listsTop_)};
  commentTableView_->setFrame(lists);
  userTableView_->setFrame(lists);
}

void CommentVC::loadComments(bool again, std::function<void()> loaded) {
  // Each call bumps the counter. Only the answer whose number is still current changes rows, so a
  // slow earlier answer cannot overwrite a later one.
  const int request = ++commentsRequest_;
  // Notes where the box's stored comments stand now, so those stored while this request is out can
  // be kept.
  const auto asked = unconfirmed_.asking();
  CommentService::getCommentsForFeedPost(
      post_ ? post_->id : std::string(), 0,
      replies_.wrap([this, request, asked, again, loaded = std::move(loaded)](
                        std::optional<ApiError>, std::optional<std::string>, bool success,
                        std::vector<std::shared_ptr<Comment>> comments) {
        if (request == commentsRequest_) {
          // An answer takes the place of the list, but for the box's comments stored since it
          // was asked, which it may not hold.
          std::vector<std::shared_ptr<Comment>> kept;
          // A first load or a failed reload only adds to the list. A successful reload clears the
          // list and the table before adding back.
          if (again && success) {
            kept = unconfirmed_.listedSince(asked, comments_);
            comments_.clear();
            commentTableView_->reloadData();
          }
          // add() drops repeats and sorts, so the answer's order and its overlap with kept do not
          // matter.
          for (const auto& comment : comments)
            add(comment);
          for (const auto& comment : kept)
            add(comment);
          emptyLine_.loaded(comments_.size());
        }
        // Runs for stale answers too, so unconfirmed_ hears every answer.
        unconfirmed_.answered(success, comments);
        // The caller's callback runs for every answer, stale or failed.
        if (loaded)
          loaded();
      }));
}

void CommentVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // unconfirmed_ is told on every appearance; the focus happens only on the first.
  unconfirmed_.shown(true);
  if (!firstDidAppear_)
    return;
  firstDidAppear_ = false;
  if (shouldShowEditModeOnFirstAppear)
    commentTextView_->becomeFirstResponder();
}

void CommentVC::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  unconfirmed_.shown(false);
}

void CommentVC::add(const std::shared_ptr<Comment>& comment) {
  if (!comment)
    return;
  // A linear scan: a comment already listed with the same id and writer is logged and ignored.
  for (const auto& listed : comments_) {
    if (sameComment(*listed, *comment)) {
      Log::log("comment already existed...", Log::Level::warning, "add(comment:)");
      return;
    }
  }
  // The index comes from kelbrin::insertionIndexOf with a timestamp order in which a missing
  // timestamp counts as 0.
  const auto index = kelbrin::insertionIndexOf(
      comments_, comment, [](const std::shared_ptr<Comment>& a, const std::shared_ptr<Comment>& b) {
        return a->timestamp.value_or(0) < b->timestamp.value_or(0);
      });
  comments_.insert(comments_.begin() + static_cast<std::ptrdiff_t>(index), comment);
  // add can run before the view is loaded; then only the array changes.
  if (commentTableView_)
    commentTableView_->insertRows({kit::IndexPath{0, static_cast<int>(index)}},
                                  kit::TableView::RowAnimation::none);
  emptyLine_.rowsChanged(comments_.size());
}

void CommentVC::resetComposer(bool emptyText) {
  // Back to new-comment mode: the cancel button is hidden and the leading and the Post title are
  // reset. The text is cleared only when emptyText asks for it.
  cancelEditButton_->setHidden(true);
  commentTextViewLeading_ = kTextViewLeading;
  postButton_->setTitle(kPostTitle, kit::ControlState::normal);
  if (emptyText)
    commentTextView_->setText("");
  layoutComposer();
}

void CommentVC::hideSuggestions() {
  kelbrin::UIUtil::hide(true, *userTableView_, kSuggestionFadeDuration, true);
}

int CommentVC::numberOfRowsInSection(kit::TableView& tableView, int) {
  // Any table other than the comment list is the suggestion list.
  if (&tableView == commentTableView_.get())
    return static_cast<int>(comments_.size());
  return static_cast<int>(suggestUsers_.size());
}

std::shared_ptr<kit::TableViewCell> CommentVC::cellForRowAt(kit::TableView& tableView,
                                                            const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (&tableView == commentTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<CommentTableCell>(
        tableView.dequeueReusableCell(CommentTableCell::kReuseIdentifier, path));
    // A row beyond the list, or a cell of another kind, gets a blank row.
    if (cell && row < comments_.size()) {
      cell->config(comments_[row]);
      return cell;
    }
    return std::make_shared<kit::TableViewCell>();
  }
  auto cell = tableView.dequeueReusableCell(kUserCellIdentifier, path);
  if (!cell || row >= suggestUsers_.size())
    return std::make_shared<kit::TableViewCell>();
  const auto& user = suggestUsers_[row];
  const auto& seams = Screens::shared();
  // The shell's configurator gets the user and true; without it, the subtitle row shows the user
  // name and the full name.
  if (seams.configUserTableCell) {
    seams.configUserTableCell(*cell, user, true);
  } else {
    cell->textLabel()->setText(user ? user->username : std::string());
    cell->detailTextLabel()->setText(user && user->fullName ? *user->fullName : std::string());
  }
  return cell;
}

std::optional<double> CommentVC::heightForRowAt(kit::TableView& tableView, const kit::IndexPath&) {
  // Comments size themselves, while suggestion rows are a fixed 56 points.
  if (&tableView == commentTableView_.get())
    return kit::TableView::automaticDimension;
  return kSuggestionRowHeight;
}

void CommentVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (&tableView == userTableView_.get()) {
    tableView.deselectRow(path, true);
    if (row >= suggestUsers_.size() || !suggestUsers_[row])
      return;
    const auto& user = suggestUsers_[row];
    Log::log(user->username + " is selected", Log::Level::trace, "tableView(_:didSelectRowAt:)");
    // Picking a user completes the mention in the box: "Love @an" becomes "Love @ana_b ".
    commentTextView_->setText(completingMention(commentTextView_->text(), user->username));
    hideSuggestions();
    return;
  }

  // A tap on a comment closes the keyboard first.
  view()->endEditing(true);
  // The composer goes back to writing a new comment, but keeps what was typed.
  resetComposer(false);
  // When nobody is signed in, or the row is past the list, the selection is only cleared.
  if (row >= comments_.size() || !currentUser) {
    tableView.deselectRow(path, false);
    return;
  }
  // The comment is read from the row shown, which config() keeps.
  auto cell = std::dynamic_pointer_cast<CommentTableCell>(tableView.cellForRow(path));
  if (!cell)
    return;
  const auto& comment = cell->assocatedComment();
  // Only the signed-in user's own comments offer deletion; any other row is deselected.
  if (!comment || !comment->byUserID || *comment->byUserID != currentUser->id) {
    tableView.deselectRow(path, true);
    return;
  }
  offerDeletion(comment, path);
}

void CommentVC::offerDeletion(const std::shared_ptr<Comment>& comment, const kit::IndexPath& path) {
  auto sheet = kit::AlertController::make(std::nullopt, std::nullopt,
                                          kit::AlertControllerStyle::actionSheet);
  std::weak_ptr<kit::TableView> table = commentTableView_;
  // The sheet holds the table weakly and deselects the tapped row on either choice.
  auto deselect = [table, path] {
    if (auto list = table.lock())
      list->deselectRow(path, true);
  };
  sheet->addAction(std::make_shared<kit::AlertAction>(
      kDeleteTitle, kit::AlertActionStyle::destructive,
      replies_.wrap([this, deselect, comment](kit::AlertAction&) {
        deselect();
        deleteComment(comment);
      })));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      kCancelTitle, kit::AlertActionStyle::cancel, [deselect](kit::AlertAction&) { deselect(); }));
  present(sheet, true);
}

void CommentVC::deleteComment(const std::shared_ptr<Comment>& comment) {
  // A comment whose delete is on its way stays listed until the answer; deleting it again from
  // its row meanwhile sends nothing.
  auto mark = InFlight::begin("delete-comment:" + comment->id);
  if (!mark)
    return;
  // On success, the row is found by id rather than by position, because the list may have changed
  // while the request was out; a comment already gone is left alone. A failed delete changes
  // nothing.
  auto onScreen = replies_.wrap([this, id = comment->id](bool success, std::optional<std::string>) {
    if (!success)
      return;
    unconfirmed_.serviceAnswered();
    const auto at = std::find_if(comments_.begin(), comments_.end(),
                                 [&](const auto& listed) { return listed->id == id; });
    if (at == comments_.end())
      return;
    const int row = static_cast<int>(at - comments_.begin());
    comments_.erase(at);
    commentTableView_->deleteRows({kit::IndexPath{0, row}}, kit::TableView::RowAnimation::none);
    emptyLine_.rowsChanged(comments_.size());
  });
  // The mark ends before the screen handles the answer, so the comment can be deleted again after
  // a failure.
  CommentService::deleteFeedPostComment(
      comment->id, [mark, onScreen](bool success, std::optional<std::string> message) {
        mark->end();
        onScreen(success, std::move(message));
      });
}

void CommentVC::textViewDidChange(kit::TextView& textView) {
  if (&textView != commentTextView_.get())
    return;
  unconfirmed_.edited();
  // Text that is blank or only whitespace keeps Post disabled.
  postButton_->setEnabled(!kit::Text::trimmingWhitespacesAndNewlines(textView.text()).empty());
  const std::string keyword = mentionKeyword();
  // A mention being typed starts a user search; otherwise the suggestions fade out and are
  // emptied.
  if (!keyword.empty()) {
    searchUsers(keyword);
  } else {
    hideSuggestions();
    suggestUsers_.clear();
    userTableView_->reloadData();
  }
  const double width = commentTextView_->bounds().size.width;
  const double contentHeight =
      commentTextView_->sizeThatFits({width, std::numeric_limits<double>::max()}).height;
  // The box grows with its text between kMinimumComposerHeight and kMaximumComposerHeight, padding
  // included.
  commentTextSectionViewHeight_ = std::min(
      std::max(contentHeight + kComposerPadding, kMinimumComposerHeight), kMaximumComposerHeight);
  layoutComposer();
}

void CommentVC::searchUsers(const std::string& keyword) {
  UserService::getUserListByKeyword(
      0, keyword,
      replies_.wrap([this, keyword](std::optional<ApiError>, std::optional<std::string>,
                                    bool success, std::vector<std::shared_ptr<User>> users) {
        // Any successful service answer is reported to unconfirmed_, even one that is no longer
        // shown.
        if (success)
          unconfirmed_.serviceAnswered();
        // Only the answer for the word being typed now is shown.
        if (!success || keyword != mentionKeyword())
          return;
        suggestUsers_ = std::move(users);
        userTableView_->reloadData();
        // Fades the suggestion list in over the comments.
        kelbrin::UIUtil::hide(false, *userTableView_, kSuggestionFadeDuration, true);
      }));
}

bool CommentVC::textViewShouldChangeText(kit::TextView& textView,
                                         kit::TextRange range,
                                         const std::string& replacementText) {
  // CommentBox decides each edit, given kMaximumCharacters as the limit.
  return CommentBox::shouldChangeText(textView, range, replacementText,
                                      static_cast<std::size_t>(kMaximumCharacters));
}

void CommentVC::postButtonTapped(kit::Button&) {
  view()->endEditing(true);
  // Returns no text when the comment is not to be sent; the signed-out and empty-comment texts are
  // passed in for it to show.
  const auto typed = CommentBox::textToSend(
      commentTextView_->text(), *this, {kSignedOutTitle, kSignedOutMessage, kEmptyCommentMessage});
  if (!typed)
    return;
  // The suggestions are emptied and hidden once the comment goes out.
  suggestUsers_.clear();
  userTableView_->reloadData();
  hideSuggestions();
  // The text stays in the box until the service has stored it.
  unconfirmed_.post(*typed);
}

void CommentVC::keyboardWillShow(const kit::Notification& notification) {
  // Notifications arrive while the screen is off the window too; only a shown screen moves its
  // composer.
  if (!isViewLoaded() || !view()->window()) {
    Log::log("view is not visible", Log::Level::trace, "keyboardWillShow(_:)");
    return;
  }
  const auto frame = kit::Keyboard::frame(notification);
  if (!frame)
    return;
  // The composer lifts by the keyboard's height less what already lies under it: a 336 keyboard
  // over a 49 tab bar and a 34 bottom inset gives 253.
  double offset = frame->size.height;
  if (auto tabs = tabBarController(); tabs && tabs->tabBar())
    offset -= tabs->tabBar()->frame().size.height;
  offset -= view()->safeAreaInsets().bottom;
  // Clamped at 0 in case the tab bar and the inset together exceed the keyboard.
  setComposerBottom(std::max(0.0, offset));
}

void CommentVC::keyboardWillHide(const kit::Notification&) {
  if (!isViewLoaded() || !view()->window()) {
    Log::log("view is not visible", Log::Level::trace, "keyboardWillHide(_:)");
    return;
  }
  setComposerBottom(0);
}

void CommentVC::setComposerBottom(double offset) {
  // An unchanged offset starts no animation.
  if (offset == commentSectionBottom_)
    return;
  commentSectionBottom_ = offset;
  // The frame change runs inside the animation, so the composer and the lists slide with the
  // keyboard.
  kit::View::animate(kKeyboardAnimationDuration, 0, kit::AnimationOptions::curveEaseIn,
                     [this] { layoutComposer(); });
}

void CommentVC::backButtonTapped(kit::Button&) {
  // Closes the keyboard before leaving the screen.
  view()->endEditing(true);
  goBack(*this, true);
}

}  // namespace tavlin
