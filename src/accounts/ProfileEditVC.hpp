/*
 * Declares the profile editor and the delegate interface it reports to. The editor is three things
 * at once: the source and delegate of a two-section table, the delegate of its single-line fields,
 * and the delegate of the bio view. Links between the objects are one-way strong. The container
 * owns the editor through `profileEditVC`. The editor points back at the container and at its
 * delegate only weakly, so neither keeps the other alive. The per-field text, colour and shake
 * helpers are private, while the field getters and the event handlers are public for the container
 * to reach.
 */
#pragma once
// Edits the signed-in user's public profile: user name, full name, bio, web site, location and
// the Facebook, Instagram and Twitter addresses. Embedded by ProfileEditVCContainer, whose back
// and done buttons call backButtonTapped and doneButtonTapped. Changed fields turn green and are
// collected in `updateUserInfo`; saving sends only those, once at a time, writes what the service
// accepted into the user, stores the signed-in user and tells the delegate. Leaving with unsaved
// changes asks first.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/TextViewDelegate.hpp"
#include "src/model/User.hpp"
#include "src/ui/KelbrinTextView.hpp"

namespace tavlin {

// Declared ahead so the delegate interface below can name the editor before the class body
// appears.
class ProfileEditVC;
// Only declared here, because ProfileEditVCContainer.hpp includes this header; the editor can
// therefore reach its container only through a pointer, as the `container` field does.
class ProfileEditVCContainer;

// Told once a profile change was accepted by the service.
class ProfileEditVCDelegate {
 public:
  // Virtual, so a delegate destroyed through this interface runs its own type's destructor.
  virtual ~ProfileEditVCDelegate() = default;
  // Receives the editor that saved, so one delegate can serve more than one editor.
  virtual void profileEditVCDidSaveUserInfo(ProfileEditVC& editor) = 0;
};

class ProfileEditVC : public kit::TableViewController,
                      public kit::TextFieldDelegate,
                      public kit::TextViewDelegate,
                      private kelbrin::DisposeLog<ProfileEditVC> {
 public:
  // Identifiers follow the container's pattern of class name, a dot, then the control's role.
  static constexpr char kUsernameFieldIdentifier[] = "ProfileEditVC.username";
  static constexpr char kFullNameFieldIdentifier[] = "ProfileEditVC.fullName";
  static constexpr char kBioIdentifier[] = "ProfileEditVC.bio";
  static constexpr char kBioCountIdentifier[] = "ProfileEditVC.bioCount";
  static constexpr char kMainURLFieldIdentifier[] = "ProfileEditVC.mainURL";
  static constexpr char kLocationFieldIdentifier[] = "ProfileEditVC.location";
  static constexpr char kFacebookFieldIdentifier[] = "ProfileEditVC.facebook";
  static constexpr char kInstagramFieldIdentifier[] = "ProfileEditVC.instagram";
  static constexpr char kTwitterFieldIdentifier[] = "ProfileEditVC.twitter";

  // Each limit is restated inside a message below (500 for bio, 50 for user name and full name),
  // so changing a number means changing its text too.
  static constexpr int bioCharactersLimit = 500;
  static constexpr std::size_t kUsernameMaxLength = 50;
  static constexpr std::size_t kFullNameMaxLength = 50;
  // The set holds only lowercase letters, the ten digits and underscore, 37 characters in all.
  static constexpr char kUsernameCharacters[] = "abcdefghijklmnopqrstuvwxyz1234567890_";
  static constexpr char kUsernameCharactersText[] =
      "Only alphabet letters, underscore, and numbers are allowed for username.";
  static constexpr char kUsernameLengthText[] = "Username must not have more than 50 characters.";
  static constexpr char kFullNameLengthText[] = " Full name must not have more than 50 characters.";
  static constexpr char kBioLengthText[] = "Bio must not have more than 500 characters.";
  // Title and message of the question shown before leaving with changes in `updateUserInfo`.
  static constexpr char kUnsavedTitle[] = "Have Unsaved Changes";
  static constexpr char kUnsavedMessage[] = "If you go back now, your changes will be lost.";
  static constexpr double kBannerDuration = 5.0;

  ProfileEditVC();
  ~ProfileEditVC() override;

  void viewDidLoad() override;
  // Light content while the editor is on show.
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }

  bool hasUnsavedChanges() const;
  void showErrorBanner(const std::string& message);
  void loadUserInfo();
  void checkUserInfoModified();

  void backButtonTapped(kit::Button& sender);
  void doneButtonTapped(kit::Button& sender);
  void viewTapped(kit::TapGestureRecognizer& recognizer);
  void textFieldDidChange(kit::TextField& field);
  void textFieldDidEndEditing(kit::TextField& field) override;
  bool textFieldShouldReturn(kit::TextField& field) override;
  bool textFieldShouldChangeCharacters(kit::TextField& field,
                                       kit::TextRange range,
                                       const std::string& replacementString) override;
  void textViewDidChange(kit::TextView& textView) override;
  bool textViewShouldChangeText(kit::TextView& textView,
                                kit::TextRange range,
                                const std::string& replacementText) override;

  // Always two sections, whatever table asks.
  int numberOfSections(kit::TableView&) override { return 2; }
  int numberOfRowsInSection(kit::TableView&, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&, const kit::IndexPath&) override;
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override;
  // Every section header gets the same height of 44, whatever the section index.
  std::optional<double> heightForHeaderInSection(kit::TableView&, int) override { return 44; }
  std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView&, int section) override;
  std::shared_ptr<kit::View> viewForFooterInSection(kit::TableView&, int section) override;

  std::shared_ptr<kit::Banner> messageBanner;
  // Weak, so the editor never keeps its delegate alive; a delegate that is gone simply hears
  // nothing.
  std::weak_ptr<ProfileEditVCDelegate> delegate;
  // Weak because the container holds this editor through a strong pointer; a strong link back
  // would keep both alive forever.
  std::weak_ptr<ProfileEditVCContainer> container;
  // The changed values to send, by the service's keys.
  nlohmann::json updateUserInfo = nlohmann::json::object();

  std::shared_ptr<kit::TextField> usernameTextField() const { return usernameTextField_; }
  std::shared_ptr<kit::TextField> fullNameTextField() const { return fullNameTextField_; }
  std::shared_ptr<kit::TextField> mainURLTextField() const { return mainURLTextField_; }
  std::shared_ptr<kit::TextField> locationTextField() const { return locationTextField_; }
  std::shared_ptr<KelbrinTextView> bioTextView() const { return bioTextView_; }
  std::shared_ptr<kit::Label> bioCharactersCountLabel() const { return bioCharactersCountLabel_; }
  // The person being edited (the container's user).
  std::shared_ptr<User> user() const;

 private:
  std::shared_ptr<kit::Button> doneButton() const;
  std::string trimmedText(std::size_t index) const;
  void setTextColor(std::size_t index, kit::Color color);
  std::shared_ptr<kit::TextField> makeField(const char* identifier, const std::string& placeholder);
  std::shared_ptr<kit::TableViewCell> makeCell(const std::string& title,
                                               const std::shared_ptr<kit::View>& input,
                                               double height);
  void shakeRow(int row);
  void leave();

  std::shared_ptr<kit::TextField> usernameTextField_;
  std::shared_ptr<kit::TextField> fullNameTextField_;
  std::shared_ptr<kit::TextField> mainURLTextField_;
  std::shared_ptr<kit::TextField> locationTextField_;
  std::shared_ptr<kit::TextField> facebookURLTextField_;
  std::shared_ptr<kit::TextField> instagramURLTextField_;
  std::shared_ptr<kit::TextField> twitterURLTextField_;
  std::shared_ptr<KelbrinTextView> bioTextView_;
  std::shared_ptr<kit::Label> bioCharactersCountLabel_;
  // Built cells are kept in fixed arrays of three and five, eight in all; an index past those
  // sizes has no slot.
  std::array<std::shared_ptr<kit::TableViewCell>, 3> profileCells_;
  std::array<std::shared_ptr<kit::TableViewCell>, 5> moreCells_;
  bool saved_ = false;          // the service accepted the profile; the editor is leaving
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
