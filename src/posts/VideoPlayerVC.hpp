#pragma once
// Plays the recording of a finished live stream full screen, with sound whatever the mute setting
// of post videos: the picture fills the screen, and when the stream is known its thumbnail,
// title, author and age sit over it. A tap on the picture pauses the recording and another goes
// on. The close button dismisses the screen; releasing it stops playback. The post feed presents
// it when the live-stream strip asks to play a stream.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/LiveStream.hpp"
#include "src/ui/TimeLabel.hpp"

namespace tavlin {

class VideoPlayerVC : public kit::ViewController {
 public:
  static constexpr char kPreviewIdentifier[] = "VideoPlayerVC.preview";
  static constexpr char kCloseIdentifier[] = "VideoPlayerVC.close";
  static constexpr char kProfileIdentifier[] = "VideoPlayerVC.profile";
  static constexpr char kTitleIdentifier[] = "VideoPlayerVC.title";
  static constexpr char kUsernameIdentifier[] = "VideoPlayerVC.username";
  static constexpr char kTimestampIdentifier[] = "VideoPlayerVC.timestamp";

  explicit VideoPlayerVC(std::string videoUrlString);
  ~VideoPlayerVC() override;

  // The stream; set by the opener before the view loads.
  std::optional<LiveStream> liveStream;

  // Whether `address` names something the player can open: a scheme with "://" and no blanks.
  static bool isPlayableAddress(const std::string& address);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void closeButtonTapped(kit::Button& sender);
  void previewTapped(kit::GestureRecognizer& recognizer);

  const std::string& videoUrlString() const { return videoUrlString_; }
  const std::shared_ptr<kit::VideoPlayerView>& previewView() const { return previewView_; }
  const std::shared_ptr<kit::Button>& profileButton() const { return profileButton_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<TimeLabel>& timestampLabel() const { return timestampLabel_; }

 private:
  std::string videoUrlString_;
  bool viewFirstAppear_ = true;
  std::shared_ptr<kit::VideoPlayerView> previewView_;
  std::shared_ptr<kit::Button> closeButton_;
  std::shared_ptr<kit::Button> profileButton_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<TimeLabel> timestampLabel_;
};

}  // namespace tavlin
