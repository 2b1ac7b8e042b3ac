#pragma once
// The full-screen frame of the profile editor: a status-bar strip and a bar with back and done,
// the editor embedded below. The profile screen sets `user` and `delegate`, then presents it.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/accounts/ProfileEditVC.hpp"
#include "src/model/User.hpp"

namespace tavlin {

class ProfileEditVCContainer : public kit::ViewController {
 public:
  static constexpr char kBackButtonIdentifier[] = "ProfileEditVCContainer.back";
  static constexpr char kTitleIdentifier[] = "ProfileEditVCContainer.title";
  static constexpr char kDoneButtonIdentifier[] = "ProfileEditVCContainer.done";
  static constexpr double kNavBarHeight = 44;

  ~ProfileEditVCContainer() override;
  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }
  // The embedded editor chooses the status bar's style.
  std::shared_ptr<kit::ViewController> childForStatusBarStyle() const override {
    return profileEditVC;
  }

  void backButtonTapped(kit::Button& sender);
  void doneButtonTapped(kit::Button& sender);

  std::shared_ptr<kit::Button> doneButton() const { return doneButton_; }
  std::shared_ptr<kit::View> statusBar() const { return statusBar_; }

  std::shared_ptr<ProfileEditVC> profileEditVC;
  // Must be set before the view loads: the editor takes it then.
  std::weak_ptr<ProfileEditVCDelegate> delegate;
  std::shared_ptr<User> user;

 private:
  std::shared_ptr<kit::Button> doneButton_;
  std::shared_ptr<kit::View> statusBar_;
  std::shared_ptr<kit::View> navBarView_;
};

}  // namespace tavlin
