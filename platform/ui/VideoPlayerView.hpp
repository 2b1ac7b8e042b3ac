#pragma once
// A view that plays a video from a file or an http/https address, muted or with sound. A
// kit::VideoDecoder decodes on its own thread; this view shows each frame when its time comes on
// the main queue's clock (so on a virtual clock frames move on only as the clock does) and hands
// the sound to the window's audio output, if the window has one, in step with the pictures. When
// frames come late, time stands still until the next one is there. The end of the video and a
// failure are posted as notifications with this view as their object.
//
// Stopping the player or releasing the view stops the decoder's thread, and nothing the thread
// sent afterwards reaches the view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/AudioOutput.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class VideoPlayerView : public View {
 public:
  enum class Status { idle, playing, paused, failed };

  // Posted when the video has played to its end; the player is then paused on its last frame.
  static constexpr char kDidPlayToEndNotification[] = "kit.VideoPlayerView.didPlayToEnd";
  // Posted when the video cannot be opened or read; the user info's kErrorKey holds why.
  static constexpr char kDidFailNotification[] = "kit.VideoPlayerView.didFail";
  static constexpr char kErrorKey[] = "error";

  VideoPlayerView();
  explicit VideoPlayerView(const Rect& frame);
  ~VideoPlayerView() override;

  // Starts playing `address` from its beginning, replacing what played before.
  void play(std::string address, bool muted = false);
  void pause();
  // Goes on from where pause() stopped; nothing once the video has ended (seek first).
  void resume();
  // Ends playback and lets the decoder go; the view shows nothing.
  void stop();
  // Goes back to the first frame, keeping the player playing or paused as it was.
  void seekToStart();

  bool isMuted() const { return muted_; }
  void setMuted(bool muted);

  Status status() const { return status_; }
  bool isPlaying() const { return status_ == Status::playing; }
  const std::string& address() const { return address_; }
  // Why the video failed, once it has.
  const std::string& error() const { return error_; }
  // Seconds into the video of what is being shown.
  double currentTime() const;
  // The frame on screen, or none.
  const std::shared_ptr<Image>& currentFrame() const { return imageView_->image(); }

  void layoutSubviews() override;
  std::string kindName() const override { return "VideoPlayerView"; }
  std::string stateDescription() const override;

 private:
  void initialize();
  // Called for the decoder's news and on timers: shows what is due and plans the next call.
  void update();
  void show(const VideoDecoder::Frame& frame);
  void deliverAudio(double position);
  void scheduleUpdate(double delay);
  void anchor(double position);
  void finish();
  void fail(std::string error);
  void resetPlayback();

  std::shared_ptr<ImageView> imageView_;
  std::string address_;
  std::string error_;
  bool muted_ = false;
  Status status_ = Status::idle;
  std::shared_ptr<MainQueue> queue_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<AudioOutput::Stream> audio_;
  std::weak_ptr<AudioOutput> audioOwner_;
  // The playback clock: `anchorPosition_` seconds into the video at `anchorTime_` on the queue's
  // clock. Unanchored until the first frame is there; starved while waiting for a late frame.
  bool anchored_ = false;
  bool starved_ = false;
  double anchorPosition_ = 0;
  double anchorTime_ = 0;
  // The position while paused or starved.
  double heldPosition_ = 0;
  // When the frame on screen stops being current.
  double shownUntil_ = 0;
  bool ended_ = false;
  TaskHandle pending_;
  // Counts play() and stop() calls: news from an earlier decoder is ignored.
  std::uint64_t session_ = 0;
  // Lives as long as this view; the decoder's thread holds it weakly.
  std::shared_ptr<VideoPlayerView*> link_;
  CallbackScope scope_;  // last: timers stop before the members above go
};

}  // namespace kit
