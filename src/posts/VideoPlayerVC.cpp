/*
 * Builds and runs the full-screen player of a stream recording. loadView gives a black root the
 * size of the screen; viewDidLoad lays the video view over all of it and places the thumbnail,
 * title, author, age and close button on top, filling them from liveStream when it is set.
 * Playback waits for the first viewDidAppear, and taps on the video then toggle pause.
 * isPlayableAddress screens both the recording address and the thumbnail address before either is
 * handed to the player or the image cache.
 */
#include "src/posts/VideoPlayerVC.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/Screen.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

namespace {

constexpr double kVideoPlayerVCMargin = 16;
constexpr double kProfileSize = 40;

// L defaults to a plain label; the remaining arguments go to L's constructor, which for TimeLabel
// is the function that turns a time into text.
template <class L = kit::Label, class... Args>
std::shared_ptr<L> overlayLabel(const char* identifier, const kit::Font& font, Args&&... args) {
  auto label = std::make_shared<L>(std::forward<Args>(args)...);
  label->accessibilityIdentifier = identifier;
  label->setFont(font);
  label->setTextColor(kit::Color::white());
  return label;
}

}  // namespace

VideoPlayerVC::VideoPlayerVC(std::string videoUrlString)
    : videoUrlString_(std::move(videoUrlString)) {}

VideoPlayerVC::~VideoPlayerVC() {
  kelbrin::Log::log("VideoPlayerVC", kelbrin::Log::Level::trace, "destroy-instance-log");
  // The destructor stops playback, so releasing the screen silences it.
  if (previewView_)
    previewView_->stop();
}

bool VideoPlayerVC::isPlayableAddress(const std::string& address) {
  const auto scheme = address.find("://");
  if (scheme == std::string::npos || scheme == 0 || scheme + 3 >= address.size())
    return false;
  if (!std::isalpha(static_cast<unsigned char>(address[0])))
    return false;
  return std::none_of(address.begin(), address.end(),
                      [](unsigned char c) { return std::isspace(c) || c < 0x20; });
}

void VideoPlayerVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::black());
  setView(root);
}

void VideoPlayerVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  const kit::Size size = root.bounds().size;
  // A shared pointer to this screen, used as the target of the tap and of the close button.
  auto self = sharedAs<VideoPlayerVC>();

  previewView_ = std::make_shared<kit::VideoPlayerView>(root.bounds());
  previewView_->accessibilityIdentifier = kPreviewIdentifier;
  previewView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                    kit::AutoresizingMask::flexibleHeight);
  root.addSubview(previewView_);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &VideoPlayerVC::previewTapped);
  previewView_->addGestureRecognizer(tap);

  // Example: on a 375-wide screen, textLeft = 16 + 40 + 10 = 66 and textWidth = 375 − 66 − 60 =
  // 249; the username gets 199, the age sits at 265 to 315, and the close button at 323 to 367,
  // leaving 8 on its right.
  const double top = root.safeAreaInsets().top + 8;
  profileButton_ = std::make_shared<kit::Button>(
      kit::Rect{kVideoPlayerVCMargin, top, kProfileSize, kProfileSize});
  profileButton_->accessibilityIdentifier = kProfileIdentifier;
  profileButton_->layer().cornerRadius = kProfileSize / 2;
  profileButton_->layer().masksToBounds = true;
  profileButton_->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  // Interaction is off, so touches on the thumbnail pass to nothing and the picture cannot be
  // opened from here.
  profileButton_->setUserInteractionEnabled(false);
  const double textLeft = kVideoPlayerVCMargin + kProfileSize + 10;
  const double textWidth = size.width - textLeft - 60;
  titleLabel_ = overlayLabel(kTitleIdentifier, kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  titleLabel_->setFrame({textLeft, top, textWidth, 20});
  usernameLabel_ =
      overlayLabel(kUsernameIdentifier, kit::Font::namedOrSystem("AvenirNext-Regular", 13));
  usernameLabel_->setFrame({textLeft, top + 21, textWidth - 50, 18});
  timestampLabel_ = overlayLabel<TimeLabel>(
      kTimestampIdentifier, kit::Font::namedOrSystem("AvenirNext-Regular", 13),
      [](double time) { return AppUtil::compactRelativeTimeText(time); });
  timestampLabel_->setFrame({textLeft + textWidth - 50, top + 21, 50, 18});
  timestampLabel_->setTextAlignment(kit::TextAlignment::right);
  closeButton_ = std::make_shared<kit::Button>(kit::Rect{size.width - 52, top - 2, 44, 44});
  closeButton_->accessibilityIdentifier = kCloseIdentifier;
  closeButton_->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin);
  BarControls::showClose(*closeButton_, BarInk::light);
  closeButton_->addTarget(self, &VideoPlayerVC::closeButtonTapped,
                          kit::ControlEvent::touchUpInside);
  // Added after the video view, so they sit above it.
  for (const auto& overlay : std::initializer_list<std::shared_ptr<kit::View>>{
           profileButton_, titleLabel_, usernameLabel_, timestampLabel_, closeButton_})
    root.addSubview(overlay);

  // Without a stream the thumbnail is hidden and the labels stay empty; only the close button and
  // the video show.
  if (!liveStream) {
    profileButton_->setHidden(true);
    return;
  }
  // A thumbnail address failing isPlayableAddress is never asked for, and the round button keeps
  // no image.
  if (liveStream->thumbUrl && isPlayableAddress(*liveStream->thumbUrl))
    kit::ImageCache::shared().setImage(profileButton_, kit::ControlState::normal,
                                       liveStream->thumbUrl);
  titleLabel_->setText(liveStream->title);
  usernameLabel_->setText(liveStream->username);
  timestampLabel_->setTime(liveStream->startedTimestamp);
}

void VideoPlayerVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Later appearances, such as after a screen laid over this one goes, leave the player as it was.
  if (!viewFirstAppear_)
    return;
  viewFirstAppear_ = false;
  previewView_->setMuted(false);
  // An address that fails the check is never played, and the screen stays black.
  if (isPlayableAddress(videoUrlString_))
    previewView_->play(videoUrlString_, false);
}

void VideoPlayerVC::previewTapped(kit::GestureRecognizer&) {
  // Only a playing or paused player reacts; while it is in any other state, a tap does nothing.
  switch (previewView_->status()) {
    case kit::VideoPlayerView::Status::playing:
      previewView_->pause();
      break;
    case kit::VideoPlayerView::Status::paused:
      previewView_->resume();
      break;
    default:
      break;
  }
}

void VideoPlayerVC::closeButtonTapped(kit::Button&) {
  dismiss(true);
}

}  // namespace tavlin
