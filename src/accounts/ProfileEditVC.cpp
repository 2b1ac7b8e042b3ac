/*
 * A grouped table editor for one user's profile, placed inside a container that supplies the user
 * and the done button. viewDidLoad builds every cell once (three under PROFILE, five under MORE)
 * and fills them from the user; the table data source then hands back those same cells. Every edit
 * runs checkUserInfoModified, which compares each trimmed value with the user's, colours the
 * field, and keeps updateUserInfo holding only the changed, acceptable values under their service
 * keys. Done sends that map with one in-flight key per user. On success the accepted values are
 * written into the user and the signed-in user, and the editor leaves.
 */
#include "src/accounts/ProfileEditVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "kelbrin/Util.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/accounts/AccountForms.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr double kProfileEditVCRowHeight = 56;
constexpr double kBioRowHeight = 130;
constexpr double kLabelWidth = 100;
// The distance a row moves when it shakes at a refused edit.
constexpr double kShakiness = 5;
// The title alpha the done button uses while it is disabled.
constexpr double kDisabledDoneAlpha = 0.35;
constexpr kit::Color kGroupedBackground{0.937, 0.937, 0.957, 1.0};
constexpr kit::Color kSystemRed{1.0, 59.0 / 255, 48.0 / 255, 1.0};

// The order in which values are compared and collected: user name, full name, bio, web site,
// location, Facebook, Instagram, Twitter.
enum Index : std::size_t {
  // These indexes must stay in the same order as the kFields entries and the cases of trimmedText
  // and setTextColor, because hasUnsavedChanges and checkUserInfoModified use one index for all
  // three.
  username,
  fullName,
  bio,
  mainURL,
  location,
  facebook,
  instagram,
  twitter
};

}  // namespace

// The grouped style gives the two titled sections, PROFILE and MORE.
ProfileEditVC::ProfileEditVC() : kit::TableViewController(kit::TableView::Style::grouped) {}

ProfileEditVC::~ProfileEditVC() {
  // A banner still showing when the editor goes is taken down without animation.
  if (messageBanner)
    messageBanner->dismiss(false);
}

std::shared_ptr<User> ProfileEditVC::user() const {
  // The container is held weakly. Once it is gone this returns null, and every caller checks for
  // that.
  auto frame = container.lock();
  return frame ? frame->user : nullptr;
}

std::shared_ptr<kit::Button> ProfileEditVC::doneButton() const {
  auto frame = container.lock();
  return frame ? frame->doneButton() : nullptr;
}

std::shared_ptr<kit::TextField> ProfileEditVC::makeField(const char* identifier,
                                                         const std::string& placeholder) {
  auto field = std::make_shared<kit::TextField>();
  field->setPlaceholder(placeholder);
  field->accessibilityIdentifier = identifier;
  field->clearButtonMode = kit::TextFieldViewMode::whileEditing;
  return field;
}

std::shared_ptr<kit::TableViewCell> ProfileEditVC::makeCell(const std::string& title,
                                                            const std::shared_ptr<kit::View>& input,
                                                            double height) {
  auto cell = std::make_shared<kit::TableViewCell>();
  // Cells are laid out for a fixed width of 375 points.
  cell->setFrame({0, 0, 375, height});
  cell->selectionStyle = kit::TableViewCellSelectionStyle::none;
  auto label = std::make_shared<kit::Label>();
  // The title keeps the standard row height even in the 130-point bio cell, so "Bio" sits at the
  // top.
  label->setFrame({16, 0, kLabelWidth, kProfileEditVCRowHeight});
  label->setText(title);
  label->setFont(kit::Font::systemFont(15));
  label->setTextColor(kit::Color::gray());
  cell->contentView()->addSubview(label);
  // The input starts after the label at x = 116, is 375 - 32 - 100 = 243 wide, and is inset 8
  // points top and bottom: 40 high in a 56-point row, 114 high in the bio row.
  input->setFrame({16 + kLabelWidth, 8, 375 - 32 - kLabelWidth, height - 16});
  cell->contentView()->addSubview(input);
  return cell;
}

void ProfileEditVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  const auto self = sharedAs<ProfileEditVC>();
  // The word beside each field names it; a placeholder gives an example, or nothing.
  usernameTextField_ = makeField(kUsernameFieldIdentifier, "");
  fullNameTextField_ = makeField(kFullNameFieldIdentifier, "");
  mainURLTextField_ = makeField(kMainURLFieldIdentifier, "yoursite.com");
  locationTextField_ = makeField(kLocationFieldIdentifier, "City, country");
  facebookURLTextField_ = makeField(kFacebookFieldIdentifier, "facebook.com/yourname");
  instagramURLTextField_ = makeField(kInstagramFieldIdentifier, "instagram.com/yourname");
  twitterURLTextField_ = makeField(kTwitterFieldIdentifier, "twitter.com/yourname");
  bioTextView_ = std::make_shared<KelbrinTextView>();
  bioTextView_->accessibilityIdentifier = kBioIdentifier;
  // The bio reads in the same type as the fields above and below it.
  bioTextView_->setFont(usernameTextField_->font());
  bioTextView_->placeholderLabel()->setText("Tell people about your style");
  bioCharactersCountLabel_ = std::make_shared<kit::Label>();
  bioCharactersCountLabel_->accessibilityIdentifier = kBioCountIdentifier;
  bioCharactersCountLabel_->setFont(kit::Font::systemFont(12));
  bioCharactersCountLabel_->setTextColor(kit::Color::gray());

  profileCells_ = {makeCell("Username", usernameTextField_, kProfileEditVCRowHeight),
                   makeCell("Full name", fullNameTextField_, kProfileEditVCRowHeight),
                   makeCell("Bio", bioTextView_, kBioRowHeight)};
  // The counter sits in the left column under "Bio": y = 130 - 28 = 102.
  bioCharactersCountLabel_->setFrame({16, kBioRowHeight - 28, kLabelWidth, 20});
  // Index 2 of profileCells_ is the bio cell; heightForRowAt relies on the same position.
  profileCells_[2]->contentView()->addSubview(bioCharactersCountLabel_);
  moreCells_ = {makeCell("Website", mainURLTextField_, kProfileEditVCRowHeight),
                makeCell("Location", locationTextField_, kProfileEditVCRowHeight),
                makeCell("Facebook", facebookURLTextField_, kProfileEditVCRowHeight),
                makeCell("Instagram", instagramURLTextField_, kProfileEditVCRowHeight),
                makeCell("Twitter", twitterURLTextField_, kProfileEditVCRowHeight)};

  // The done button stays in the container's bar; here only its disabled look is set.
  if (auto done = doneButton())
    done->setTitleColor(kit::Color::black().withAlphaComponent(kDisabledDoneAlpha),
                        kit::ControlState::disabled);
  const std::shared_ptr<kit::TextField> fields[] = {
      usernameTextField_,    fullNameTextField_,     mainURLTextField_,   locationTextField_,
      facebookURLTextField_, instagramURLTextField_, twitterURLTextField_};
  for (const auto& field : fields)
    field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  bioTextView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
  loadUserInfo();
  for (const auto& field : fields)
    field->addTarget(self, &ProfileEditVC::textFieldDidChange, kit::ControlEvent::editingChanged);
  tableView()->setTableFooterView(std::make_shared<kit::View>(kit::Rect{0, 0, 375, 20}));
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &ProfileEditVC::viewTapped);
  // Taps still reach the cells and fields underneath; the recognizer only adds the end of editing.
  tap->cancelsTouchesInView = false;
  tableView()->addGestureRecognizer(tap);
  // checkUserInfoModified follows the fill-in, so the colours and the done button's state match
  // the loaded values from the start.
  tableView()->reloadData();
  checkUserInfoModified();
}

// --- Values ---

std::string ProfileEditVC::trimmedText(std::size_t index) const {
  switch (index) {
    case username:
      return kit::Text::trimmingWhitespacesAndNewlines(usernameTextField_->text());
    case fullName:
      return kit::Text::trimmingWhitespacesAndNewlines(fullNameTextField_->text());
    case bio:
      return kit::Text::trimmingWhitespacesAndNewlines(bioTextView_->text());
    case mainURL:
      return kit::Text::trimmingWhitespacesAndNewlines(mainURLTextField_->text());
    case location:
      return kit::Text::trimmingWhitespacesAndNewlines(locationTextField_->text());
    case facebook:
      return kit::Text::trimmingWhitespacesAndNewlines(facebookURLTextField_->text());
    case instagram:
      return kit::Text::trimmingWhitespacesAndNewlines(instagramURLTextField_->text());
    case twitter:
      return kit::Text::trimmingWhitespacesAndNewlines(twitterURLTextField_->text());
  }
  // An index past twitter gives an empty string.
  return {};
}

void ProfileEditVC::setTextColor(std::size_t index, kit::Color color) {
  switch (index) {
    case username:
      return usernameTextField_->setTextColor(color);
    case fullName:
      return fullNameTextField_->setTextColor(color);
    case bio:
      return bioTextView_->setTextColor(color);
    case mainURL:
      return mainURLTextField_->setTextColor(color);
    case location:
      return locationTextField_->setTextColor(color);
    case facebook:
      return facebookURLTextField_->setTextColor(color);
    case instagram:
      return instagramURLTextField_->setTextColor(color);
    case twitter:
      return twitterURLTextField_->setTextColor(color);
  }
}

namespace {

struct Field {
  const char* key;
  // A missing value reads as nullopt, which the comparisons treat as "". The user name is always
  // present on User, so it is wrapped.
  std::optional<std::string> (*read)(const User&);
  void (*write)(User&, std::string);
};

// The values in comparison order, each with the key it is sent under.
const Field kFields[] = {
    {"username", [](const User& u) { return std::optional(u.username); },
     [](User& u, std::string v) { u.username = std::move(v); }},
    {"name", [](const User& u) { return u.fullName; },
     [](User& u, std::string v) { u.fullName = std::move(v); }},
    {"about", [](const User& u) { return u.bio; },
     [](User& u, std::string v) { u.bio = std::move(v); }},
    {"url", [](const User& u) { return u.mainURL; },
     [](User& u, std::string v) { u.mainURL = std::move(v); }},
    {"location", [](const User& u) { return u.location; },
     [](User& u, std::string v) { u.location = std::move(v); }},
    {"facebook_profile_URL", [](const User& u) { return u.fbURL; },
     [](User& u, std::string v) { u.fbURL = std::move(v); }},
    {"instagram_profile_URL", [](const User& u) { return u.igURL; },
     [](User& u, std::string v) { u.igURL = std::move(v); }},
    {"twitter_profile_URL", [](const User& u) { return u.twitterURL; },
     [](User& u, std::string v) { u.twitterURL = std::move(v); }},
};

// The in-flight key of a profile save: one at a time per person, whichever editor sends it.
std::string saveKey(const std::string& userID) {
  // For user id "42" the key is "update-profile:42".
  return "update-profile:" + userID;
}

// Writes into `user` the values the service accepted: only the keys that were sent, as sent. A
// field left out (unchanged, or a user name that broke its rule) keeps what the user had.
void writeAccepted(User& user, const nlohmann::json& sent) {
  for (const auto& field : kFields) {
    const auto value = sent.find(field.key);
    // Keys missing from the sent map, or holding a value that is not a string, leave the user's
    // value untouched.
    if (value != sent.end() && value->is_string())
      field.write(user, value->get<std::string>());
  }
}

}  // namespace

void ProfileEditVC::loadUserInfo() {
  auto edited = user();
  // With no user the fields stay empty.
  if (!edited)
    return;
  usernameTextField_->setText(edited->username);
  fullNameTextField_->setText(edited->fullName.value_or(""));
  mainURLTextField_->setText(edited->mainURL.value_or(""));
  locationTextField_->setText(edited->location.value_or(""));
  facebookURLTextField_->setText(edited->fbURL.value_or(""));
  instagramURLTextField_->setText(edited->igURL.value_or(""));
  twitterURLTextField_->setText(edited->twitterURL.value_or(""));
  bioTextView_->setText(edited->bio.value_or(""));
  // The counter shows the trimmed length over the limit: a bio of "hi  " reads "2/" followed by
  // the limit.
  bioCharactersCountLabel_->setText(
      std::to_string(kit::Text::characterCount(
          kit::Text::trimmingWhitespacesAndNewlines(bioTextView_->text()))) +
      "/" + std::to_string(bioCharactersLimit));
}

bool ProfileEditVC::hasUnsavedChanges() const {
  auto edited = user();
  if (!edited)
    return false;
  for (std::size_t i = 0; i < std::size(kFields); ++i)
    if (trimmedText(i) != kFields[i].read(*edited).value_or(""))
      return true;
  return false;
}

void ProfileEditVC::checkUserInfoModified() {
  auto edited = user();
  // Both the signed-in user and the edited user must exist. Otherwise nothing is coloured and the
  // done button keeps its state.
  if (!currentUser || !edited) {
    kelbrin::Log::log("Local user is nil", kelbrin::Log::Level::error, "checkUserInfoModified()");
    return;
  }
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const auto text = trimmedText(i);
    const char* key = kFields[i].key;
    // A value that only gained spaces, such as "  Paris " against "Paris", trims to the same text:
    // it is drawn black and not sent.
    if (text == kFields[i].read(*edited).value_or("")) {
      setTextColor(i, kit::Color::black());
      updateUserInfo.erase(key);
    } else if (i == username && !kelbrin::Util::check(text, kUsernameCharacters)) {
      setTextColor(i, kSystemRed);
      updateUserInfo.erase(key);
    } else {
      setTextColor(i, likedGreen());
      // The map keeps the trimmed text, not what the field shows.
      updateUserInfo[key] = text;
    }
  }
  if (auto done = doneButton())
    done->setEnabled(hasUnsavedChanges());
}

// --- Editing ---

void ProfileEditVC::shakeRow(int row) {
  // Only section 0 rows are shaken. A row without a cell on screen has nothing to shake.
  if (auto cell = tableView()->cellForRow({0, row}))
    kelbrin::UIUtil::shake(*cell, kShakiness);
}

bool ProfileEditVC::textFieldShouldChangeCharacters(kit::TextField& field,
                                                    kit::TextRange range,
                                                    const std::string& replacementString) {
  const auto lengthAfter = [&](const std::string& replacement) {
    // The length the field's text would have once the replacement is applied to the range.
    return kit::Utf16::characterCountReplacing(field.text(), range, replacement);
  };
  if (&field == usernameTextField_.get()) {
    // User names are checked and stored in lower case: typing "A" becomes "a".
    const auto lowered = kit::Text::lowercased(replacementString);
    // An empty replacement is a deletion, so it skips the character rule and goes on to the length
    // check.
    if (!lowered.empty() && !kelbrin::Util::check(lowered, kUsernameCharacters)) {
      shakeRow(0);
      showErrorBanner(kUsernameCharactersText);
      checkUserInfoModified();
      return false;
    }
    // The length limit is checked against the lowered text, which is the text that would be
    // inserted.
    if (lengthAfter(lowered) > kUsernameMaxLength) {
      shakeRow(0);
      showErrorBanner(kUsernameLengthText);
      return false;
    }
    // When lowering changed nothing, the field applies the edit itself.
    if (lowered == replacementString)
      return true;
    // Otherwise the lowered text is put in by hand and the typed one is refused, so the comparison
    // is rerun here.
    AccountForms::replaceTyped(field, range, lowered);
    checkUserInfoModified();
    return false;
  }
  // The full name has only a length limit; its row is 1.
  if (&field == fullNameTextField_.get() && lengthAfter(replacementString) > kFullNameMaxLength) {
    shakeRow(1);
    showErrorBanner(kFullNameLengthText);
    return false;
  }
  return true;
}

void ProfileEditVC::textFieldDidChange(kit::TextField&) {
  checkUserInfoModified();
}

void ProfileEditVC::textFieldDidEndEditing(kit::TextField&) {
  checkUserInfoModified();
}

bool ProfileEditVC::textFieldShouldReturn(kit::TextField& field) {
  field.resignFirstResponder();
  // Returning false means the return key only ends editing.
  return false;
}

bool ProfileEditVC::textViewShouldChangeText(kit::TextView& textView,
                                             kit::TextRange range,
                                             const std::string& replacementText) {
  // Only a replacement that is exactly one newline ends editing; longer pasted text goes on to the
  // length check.
  if (replacementText == "\n") {
    textView.resignFirstResponder();
    return false;
  }
  // The limit is inclusive: a bio of exactly bioCharactersLimit characters is accepted.
  if (kit::Utf16::characterCountReplacing(textView.text(), range, replacementText) <=
      static_cast<std::size_t>(bioCharactersLimit))
    return true;
  showErrorBanner(kBioLengthText);
  return false;
}

void ProfileEditVC::textViewDidChange(kit::TextView& textView) {
  // While typing, the counter counts the text as typed, untrimmed.
  bioCharactersCountLabel_->setText(std::to_string(kit::Text::characterCount(textView.text())) +
                                    "/" + std::to_string(bioCharactersLimit));
  checkUserInfoModified();
}

void ProfileEditVC::showErrorBanner(const std::string& message) {
  // Only one banner shows at a time; the earlier one is taken down without animation.
  if (messageBanner) {
    messageBanner->dismiss(false);
    messageBanner.reset();
  }
  auto banner = std::make_shared<kit::Banner>("", message, kSystemRed);
  banner->detailLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  banner->setTextColor(kit::Color::white());
  messageBanner = banner;
  banner->show(nullptr, kBannerDuration);
}

void ProfileEditVC::viewTapped(kit::TapGestureRecognizer& recognizer) {
  // The end of editing waits until the tap is recognized as ended.
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    view()->endEditing(true);
}

// --- Leaving ---

void ProfileEditVC::leave() {
  // Going back starts from the container while it still exists, and from this controller
  // otherwise.
  if (auto frame = container.lock())
    goBack(*frame, true);
  else
    goBack(*this, true);
}

void ProfileEditVC::backButtonTapped(kit::Button&) {
  view()->endEditing(true);
  // With nothing changed the editor leaves without asking.
  if (!hasUnsavedChanges()) {
    leave();
    return;
  }
  // The alert's callback holds the editor weakly; if the editor has gone, Discard does nothing.
  std::weak_ptr<ProfileEditVC> weak = sharedAs<ProfileEditVC>();
  // Stay is the answer that backs out, so it is the cancel action and its button the bold one, as
  // in every other question; Discard throws the edits away and no key takes it.
  const auto alert = kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kUnsavedTitle, kUnsavedMessage, "Stay", kit::AlertActionStyle::cancel, "Discard", this, {},
      [weak] {
        if (auto screen = weak.lock())
          screen->leave();
      });
  if (const auto discard = alert ? alert->action("Discard") : nullptr)
    discard->discardsWork = true;
}

void ProfileEditVC::doneButtonTapped(kit::Button&) {
  view()->endEditing(true);
  auto edited = user();
  // The done button sits in the container's bar, above the progress overlay: while the profile
  // is on its way, or once it was accepted and the editor is leaving, a tap does nothing.
  if (saved_ || (edited && InFlight::contains(saveKey(edited->id))))
    return;
  // Nothing acceptable to send, for example when only an invalid user name changed, means the
  // editor leaves without a request.
  if (updateUserInfo.empty() || !edited) {
    kelbrin::Log::log("update user info is empty", kelbrin::Log::Level::warning,
                      "doneButtonTapped(_:)");
    leave();
    return;
  }
  auto mark = InFlight::begin(saveKey(edited->id));
  // A null mark means another save for this user holds the key, so the tap is ignored.
  if (!mark)
    return;
  UIUtil::showProgress(view());
  // A snapshot of the map, so later edits cannot change what is written back on success.
  const nlohmann::json sent = updateUserInfo;
  auto onScreen = replies_.wrap([this, edited, sent](bool success, const std::string& message) {
    if (!success) {
      kelbrin::AlertStore::okayAlertWithTitle(
          "Error", kelbrin::AlertStore::messageOr(message, UserService::kProfileUpdateFailureText),
          this);
      return;
    }
    kelbrin::Log::log("updated profile: " + message, kelbrin::Log::Level::trace,
                      "doneButtonTapped(_:)");
    // Set before leaving, so any tap during the way out returns early.
    saved_ = true;
    writeAccepted(*edited, sent);
    // The accepted profile survives a restart.
    if (currentUser && currentUser->id == edited->id) {
      // When the signed-in user is the same object as the edited one, it is written once, not
      // twice.
      if (currentUser != edited)
        writeAccepted(*currentUser, sent);
      saveCurrentUser(currentUser);
    }
    if (auto told = delegate.lock())
      told->profileEditVCDidSaveUserInfo(*this);
    leave();
  });
  UserService::updateProfile(edited->id, sent, [onScreen, mark](bool success, std::string message) {
    // The key is released and the progress hidden on every reply, even when the editor's part no
    // longer runs.
    mark->end();
    UIUtil::hideProgress();
    onScreen(success, message);
  });
}

// --- Table ---

int ProfileEditVC::numberOfRowsInSection(kit::TableView&, int section) {
  // Any section other than 0 is counted as MORE.
  return section == 0 ? static_cast<int>(profileCells_.size())
                      : static_cast<int>(moreCells_.size());
}

std::shared_ptr<kit::TableViewCell> ProfileEditVC::cellForRowAt(kit::TableView&,
                                                                const kit::IndexPath& path) {
  // A path out of range gets a blank cell rather than an error.
  if (path.section == 0 && path.row >= 0 && path.row < static_cast<int>(profileCells_.size()))
    return profileCells_.at(static_cast<std::size_t>(path.row));
  if (path.section == 1 && path.row >= 0 && path.row < static_cast<int>(moreCells_.size()))
    return moreCells_.at(static_cast<std::size_t>(path.row));
  return std::make_shared<kit::TableViewCell>();
}

std::optional<double> ProfileEditVC::heightForRowAt(kit::TableView&, const kit::IndexPath& path) {
  // Only row 2 of section 0, the bio, is tall.
  return path.section == 0 && path.row == 2 ? kBioRowHeight : kProfileEditVCRowHeight;
}

std::shared_ptr<kit::View> ProfileEditVC::viewForHeaderInSection(kit::TableView&, int section) {
  auto label = std::make_shared<kit::Label>();
  label->setBackgroundColor(kGroupedBackground);
  label->setFont(kit::Font::namedOrSystem("AvenirNext-Bold", 17));
  // The leading spaces indent the header text from the table's edge.
  if (section == 0)
    label->setText("  PROFILE");
  else if (section == 1)
    label->setText("  MORE");
  return label;
}

std::shared_ptr<kit::View> ProfileEditVC::viewForFooterInSection(kit::TableView&, int) {
  auto footer = std::make_shared<kit::View>();
  // The footer is a plain view in the grouped background colour, with no content.
  footer->setBackgroundColor(kGroupedBackground);
  return footer;
}

}  // namespace tavlin
