#include "platform/ui/VideoPlayerView.hpp"

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

// Frame times are sums of small steps on a clock counted in seconds since 1970: compare them
// with some slack.
constexpr double kSlack = 1e-4;
// Sound is handed to the device this far ahead of the pictures, so that it never runs dry
// between two frames.
constexpr double kAudioLead = 0.2;

}  // namespace

VideoPlayerView::VideoPlayerView() {
  initialize();
}

VideoPlayerView::VideoPlayerView(const Rect& frame) : View(frame) {
  initialize();
}

void VideoPlayerView::initialize() {
  link_ = std::make_shared<VideoPlayerView*>(this);
  imageView_ = std::make_shared<ImageView>(bounds());
  imageView_->setContentMode(ContentMode::scaleAspectFit);
  imageView_->setAutoresizingMask(AutoresizingMask::flexibleWidth |
                                  AutoresizingMask::flexibleHeight);
  imageView_->markInternal();
  addSubview(imageView_);
}

VideoPlayerView::~VideoPlayerView() {
  pending_.cancel();
  decoder_.reset();
}

void VideoPlayerView::layoutSubviews() {
  imageView_->setFrame(bounds());
}

std::string VideoPlayerView::stateDescription() const {
  static constexpr const char* kNames[] = {"idle", "playing", "paused", "failed"};
  std::ostringstream s;
  s << kNames[static_cast<int>(status_)];
  if (muted_)
    s << " muted";
  return s.str();
}

void VideoPlayerView::play(std::string address, bool muted) {
  resetPlayback();
  imageView_->setImage(nullptr);
  address_ = std::move(address);
  muted_ = muted;
  error_.clear();
  status_ = Status::playing;
  queue_ = MainQueue::shared();
  std::weak_ptr<VideoPlayerView*> link = link_;
  // Weakly: a player's thread never keeps a finished queue alive.
  auto news = [weakQueue = std::weak_ptr<MainQueue>(queue_), link, session = session_] {
    if (auto queue = weakQueue.lock())
      queue->async([link, session] {
        if (auto view = link.lock(); view && (*view)->session_ == session)
          (*view)->update();
      });
  };
  decoder_ = std::make_unique<VideoDecoder>(address_, VideoDecoder::Options{}, std::move(news));
}

void VideoPlayerView::pause() {
  if (status_ != Status::playing)
    return;
  heldPosition_ = currentTime();
  status_ = Status::paused;
  pending_.cancel();
  if (audio_)
    audio_->setPaused(true);
}

void VideoPlayerView::resume() {
  if (status_ != Status::paused || ended_)
    return;
  status_ = Status::playing;
  if (anchored_ && !starved_)
    anchor(heldPosition_);
  if (audio_)
    audio_->setPaused(false);
  update();
}

void VideoPlayerView::stop() {
  resetPlayback();
  imageView_->setImage(nullptr);
  status_ = Status::idle;
}

void VideoPlayerView::seekToStart() {
  if (!decoder_)
    return;
  pending_.cancel();
  decoder_->seekToStart();
  anchored_ = starved_ = ended_ = false;
  heldPosition_ = shownUntil_ = 0;
  if (audio_)
    audio_->clear();
  update();
}

void VideoPlayerView::setMuted(bool muted) {
  muted_ = muted;
  if (muted_ && audio_)
    audio_->clear();
}

double VideoPlayerView::currentTime() const {
  if (status_ == Status::playing && anchored_ && !starved_)
    return anchorPosition_ + (queue_->now() - anchorTime_);
  return heldPosition_;
}

void VideoPlayerView::anchor(double position) {
  anchored_ = true;
  starved_ = false;
  anchorPosition_ = position;
  anchorTime_ = queue_->now();
}

void VideoPlayerView::resetPlayback() {
  ++session_;
  pending_.cancel();
  scope_.invalidate();
  decoder_.reset();
  if (audio_)
    audio_->clear();
  audio_.reset();
  anchored_ = starved_ = ended_ = false;
  heldPosition_ = shownUntil_ = 0;
}

void VideoPlayerView::update() {
  if (!decoder_ || status_ == Status::failed)
    return;
  pending_.cancel();
  const auto state = decoder_->state();
  if (state == VideoDecoder::State::failed)
    return fail(decoder_->error());
  if (state == VideoDecoder::State::ended && !anchored_ && !decoder_->nextFrameTime())
    return fail("the video has no pictures");

  if (status_ == Status::paused) {
    // After a seek the first frame is shown while the player waits to be resumed.
    if (!anchored_ && !ended_) {
      if (auto frame = decoder_->takeFrame()) {
        show(*frame);
        anchored_ = true;
        heldPosition_ = frame->time;
      }
    }
    return;
  }
  if (status_ != Status::playing)
    return;

  auto next = decoder_->nextFrameTime();
  if (next && (!anchored_ || starved_))
    anchor(*next);
  else if (starved_ && decoder_->state() == VideoDecoder::State::ended)
    anchor(heldPosition_);  // no frame is coming: time goes on to the end of the sound
  if (!anchored_)
    return;  // the first frame is not there yet: the decoder's news comes back here
  const double position = currentTime();

  std::optional<VideoDecoder::Frame> due;
  while ((next = decoder_->nextFrameTime()) && *next <= position + kSlack)
    due = decoder_->takeFrame();  // a frame that is already late is skipped
  if (due)
    show(*due);
  deliverAudio(position);

  if (next)
    return scheduleUpdate(*next - position);
  if (decoder_->state() == VideoDecoder::State::ended) {
    const double end = std::max(shownUntil_, decoder_->endTime());
    if (position + kSlack >= end)
      return finish();
    return scheduleUpdate(end - position);
  }
  if (position + kSlack < shownUntil_)
    return scheduleUpdate(shownUntil_ - position);
  // The next frame is late: the playback clock waits for it.
  starved_ = true;
  heldPosition_ = shownUntil_;
}

void VideoPlayerView::show(const VideoDecoder::Frame& frame) {
  imageView_->setImage(frame.image);
  shownUntil_ = frame.time + frame.duration;
}

void VideoPlayerView::deliverAudio(double position) {
  auto chunks = decoder_->takeAudio(position + kAudioLead);
  if (chunks.empty() || muted_)
    return;
  const auto window = this->window();
  auto output = window ? window->audioOutput() : nullptr;
  if (!output)
    return;
  if (!audio_ || audioOwner_.lock() != output) {
    audio_ = output->openStream();
    audioOwner_ = output;
  }
  if (!audio_)
    return;
  for (const auto& chunk : chunks) {
    // Sound that is already late is dropped rather than played out of step.
    if (chunk.time + chunk.duration >= position)
      audio_->enqueue(chunk.samples);
  }
}

void VideoPlayerView::scheduleUpdate(double delay) {
  // A little early rather than late: a deadline rounded up by the clock's last bit would wait
  // for the next turn.
  pending_ =
      queue_->asyncAfter(std::max(delay - kSlack / 2, 0.0), scope_.wrap([this] { update(); }));
}

void VideoPlayerView::finish() {
  ended_ = true;
  heldPosition_ = std::max(shownUntil_, decoder_->endTime());
  status_ = Status::paused;
  if (audio_)
    audio_->setPaused(true);
  NotificationCenter::defaultCenter().post(kDidPlayToEndNotification, sharedAs<View>());
}

void VideoPlayerView::fail(std::string error) {
  resetPlayback();
  error_ = std::move(error);
  status_ = Status::failed;
  NotificationCenter::defaultCenter().post(kDidFailNotification, sharedAs<View>(),
                                           {{kErrorKey, error_}});
}

}  // namespace kit
