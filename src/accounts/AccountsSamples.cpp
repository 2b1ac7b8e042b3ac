/*
 * Registers the account screens as named snapshot samples. Each entry gives a name, a description,
 * a factory that builds the root screen and an optional step that receives the window. The step
 * casts the window's root back to the screen type and does nothing when the cast fails. Otherwise
 * it drives the form into the described state and runs the main queue so the result gets drawn.
 * Some factories set the shared current user or the service URL setting. The steps then clear the
 * user and reload the settings after running the queue.
 */
#include "src/accounts/AccountsSamples.hpp"

#include <memory>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/Window.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/model/CurrentUser.hpp"

namespace tavlin {

void registerAccountsSamples() {
  // Only the first sample's name is checked, because all entries are added together. A second call
  // therefore adds no duplicates.
  if (kit::SnapshotCatalog::find("new-login"))
    return;
  kit::SnapshotCatalog::add({"new-login",
                             "the landing sign-in screen while nobody is signed in",
                             [] { return std::make_shared<NewLoginVC>(); },
                             {}});
  kit::SnapshotCatalog::add(
      {"login-form-validation", "the sign-in form sent without a user name",
       [] { return std::make_shared<LoginVC>(); },
       [](kit::Window& window) {
         // Both fields are empty here, so validationMessage returns the missing-identifier text
         // and signIn shows an alert instead of contacting the service.
         if (auto form = std::dynamic_pointer_cast<LoginVC>(window.rootViewController()))
           form->signIn();
         // Runs the main queue for a limit of 1 so that the alert gets presented before capture.
         kit::MainQueue::main().runFor(1);
       }});
  kit::SnapshotCatalog::add(
      {"sign-up-validation",
       "the e-mail sign-up form after a too short password, with its warning under the field",
       [] { return std::make_shared<SignUpVC>(); },
       [](kit::Window& window) {
         auto form = std::dynamic_pointer_cast<SignUpVC>(window.rootViewController());
         if (!form)
           return;
         form->emailTextField()->setText("ada@example.com");
         form->usernameTextField()->setText("ada_l");
         // Marks the user name as available, so the only warning on screen is the password's.
         form->didCheckUsername("ada_l", Availability::available);
         form->passwordTextField()->setText("secret");
         // Calls the delegate directly, as leaving the password field would, so the form checks
         // "secret" and shows its short-password warning under the field.
         form->textFieldDidEndEditing(*form->passwordTextField());
         kit::MainQueue::main().runFor(1);
       }});
  kit::SnapshotCatalog::add(
      {"profile-editor",
       "the profile editor with a changed location (green) and a user name being typed",
       [] {
         auto user = User::make("u-1", "ada");
         user->fullName = "Ada Lovelace";
         user->location = "London";
         user->bio = "Engines, lace and a good coat.";
         user->mainURL = "https://ada.example";
         // Set before the editor is built so that the editor can read it. The step clears it again
         // after the run.
         currentUser = user;
         auto frame = std::make_shared<ProfileEditVCContainer>();
         frame->user = user;
         return frame;
       },
       [](kit::Window& window) {
         auto frame =
             std::dynamic_pointer_cast<ProfileEditVCContainer>(window.rootViewController());
         if (!frame || !frame->profileEditVC)
           return;
         frame->profileEditVC->locationTextField()->setText("Paris");
         // The location now differs from the user's value, so the modified check marks that field
         // (green in the description).
         frame->profileEditVC->checkUserInfoModified();
         kit::MainQueue::main().runFor(1);
         currentUser = nullptr;
       }});
  kit::SnapshotCatalog::add(
      {"user-profile",
       "another user's profile with its header expanded, on the info tab",
       [] {
         // The lists it asks for go to a closed port on this machine and come back empty.
         auto& settings = kit::Settings::shared();
         settings.set(ApiConfig::kServiceURLSetting, "http://127.0.0.1:9");
         auto user = User::make("u-2", "grace");
         user->fullName = "Grace Hopper";
         user->numberOfPosts = 128;
         user->numberOfFollowers = 2048;
         user->isVerified = true;
         user->mainURL = "https://grace.example";
         user->location = "Arlington, Virginia";
         user->bio = "Navy rear admiral & compiler writer.\nKeeps a clock that runs backwards.";
         // The profile is built from the local user record; only the lists it requests go over the
         // network.
         return std::make_shared<UserProfileVC>(user);
       },
       [](kit::Window&) {
         kit::MainQueue::main().runFor(1);
         auto& settings = kit::Settings::shared();
         // Reloading the shared settings drops the service URL override set in the factory.
         settings.reload();
       }});
  kit::SnapshotCatalog::add(
      {"user-list",
       "a user's followers: the signed-in user without a button, one followed, two not",
       [] {
         kit::Settings::shared().set(ApiConfig::kServiceURLSetting, "http://127.0.0.1:9");
         currentUser = User::make("u-1", "ada");
         // The list belongs to u-9, while the signed-in user is u-1. The step later puts u-1 first
         // in the rows so that one row is the viewer's own.
         return std::make_shared<UserTableVC>(UserTableType::userFollowers("u-9"));
       },
       [](kit::Window& window) {
         auto list = std::dynamic_pointer_cast<UserTableVC>(window.rootViewController());
         if (list) {
           auto person = [](const char* id, const char* name, const char* full, bool following) {
             auto user = User::make(id, name);
             if (full)
               user->fullName = full;
             user->isFollowing = following;
             return user;
           };
           // The rows replace whatever the list loaded. The third has no full name, so its row
           // shows only the user name. Only the second is marked as followed.
           list->users = {person("u-1", "ada", "Ada Lovelace", false),
                          person("u-2", "grace", "Grace Hopper", true),
                          person("u-3", "linus", nullptr, false),
                          person("u-4", "margaret", "Margaret Hamilton", false)};
           // Index 1 is u-2, the followed row, which is also shown as verified.
           list->users[1]->isVerified = true;
           // The users vector was assigned directly, so the table must be reloaded to show it.
           list->userTableView()->reloadData();
         }
         kit::MainQueue::main().runFor(1);
         currentUser = nullptr;
         kit::Settings::shared().reload();
       }});
  kit::SnapshotCatalog::add(
      {"blocked-accounts-empty",
       "the blocked accounts of someone who has blocked nobody: the empty list says so",
       [] {
         // The list is asked of a closed port on this machine and comes back empty.
         kit::Settings::shared().set(ApiConfig::kServiceURLSetting, "http://127.0.0.1:9");
         currentUser = User::make("u-1", "ada");
         return std::make_shared<UserTableVC>(UserTableType::blockedList("u-1"));
       },
       [](kit::Window&) {
         // Real time for the refused connection to be reported.
         kit::MainQueue::main().runUntil([] { return false; }, 1);
         currentUser = nullptr;
         kit::Settings::shared().reload();
       }});
  kit::SnapshotCatalog::add({"sign-up-extras", "the sign-up extras with the birthday wheel open",
                             [] { return std::make_shared<SignUpExtraInfoVC>(); },
                             [](kit::Window& window) {
                               auto extras = std::dynamic_pointer_cast<SignUpExtraInfoVC>(
                                   window.rootViewController());
                               if (!extras)
                                 return;
                               // The delegate methods are called directly, and their return values
                               // are ignored. The birthday field is asked last.
                               extras->textFieldShouldBeginEditing(*extras->genderTextField());
                               extras->textFieldShouldBeginEditing(*extras->birthdayTextField());
                               kit::MainQueue::main().runFor(1);
                             }});
}

}  // namespace tavlin
