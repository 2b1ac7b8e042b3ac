#include "platform/ui/MediaPicker.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/FfmpegLibraries.hpp"
#include "platform/ui/MediaLibraryVC.hpp"

namespace kit {

namespace {

bool hasExtension(const std::filesystem::path& path,
                  std::initializer_list<const char*> extensions) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char* wanted) { return extension == wanted; });
}

bool isPhoto(const std::filesystem::path& path) {
  return hasExtension(path, {".jpg", ".jpeg", ".png"});
}

bool isVideo(const std::filesystem::path& path) {
  return hasExtension(path, {".mp4", ".mov", ".m4v", ".webm", ".mkv"});
}

std::filesystem::path defaultFolder() {
  if (auto folder = Settings::shared().value(MediaPicker::kSettingFolder);
      folder && !folder->empty())
    return *folder;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / "Pictures";
}

std::shared_ptr<Image> readImage(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  return Image::decode(bytes);
}

// The middle square of `image`, the side its shorter side; the image itself when already square.
std::shared_ptr<Image> middleSquare(const std::shared_ptr<Image>& image) {
  const int width = image->pixelWidth();
  const int height = image->pixelHeight();
  const int side = std::min(width, height);
  if (width == height || side <= 0)
    return image;
  const int left = (width - side) / 2;
  const int top = (height - side) / 2;
  const auto& source = image->rgba();
  std::vector<std::uint8_t> square(static_cast<std::size_t>(side) * side * 4);
  const auto rowBytes = static_cast<std::size_t>(side) * 4;
  for (int row = 0; row < side; ++row) {
    const auto from = (static_cast<std::size_t>(top + row) * width + left) * 4;
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                square.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
  }
  return std::make_shared<Image>(side, side, std::move(square), image->scale());
}

}  // namespace

std::shared_ptr<MediaPicker> MediaPicker::make(MediaPickerConfiguration configuration) {
  auto picker = std::make_shared<MediaPicker>(std::move(configuration));
  picker->library_ = std::make_shared<MediaLibraryVC>(picker);
  picker->setViewControllers({picker->library_}, false);
  picker->listFolder();
  return picker;
}

MediaPicker::MediaPicker(MediaPickerConfiguration configuration)
    : configuration_(std::move(configuration)) {
  if (configuration_.libraryFolder.empty())
    configuration_.libraryFolder = defaultFolder();
}

void MediaPicker::listFolder() {
  files_.clear();
  std::error_code error;
  for (std::filesystem::directory_iterator entry(configuration_.libraryFolder, error), end;
       !error && entry != end; entry.increment(error)) {
    const auto& path = entry->path();
    if (!entry->is_regular_file(error))
      continue;
    const bool wanted = configuration_.libraryMediaType == MediaPickerConfiguration::Media::photos
                            ? isPhoto(path)
                        : configuration_.libraryMediaType == MediaPickerConfiguration::Media::videos
                            ? isVideo(path)
                            : isPhoto(path) || isVideo(path);
    if (wanted)
      files_.push_back(path);
  }
  std::sort(files_.begin(), files_.end());
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->reload();
  if (files_.empty())
    MainQueue::main().async([weak = std::weak_ptr<MediaPicker>(sharedAs<MediaPicker>())] {
      auto self = weak.lock();
      if (!self)
        return;
      if (auto owner = self->delegate.lock())
        owner->pickerDidFindNoItems(*self);
    });
}

std::string MediaPicker::limitWarning() const {
  std::string text = configuration_.maxNumberWarningText;
  if (const auto at = text.find("%d"); at != std::string::npos)
    text.replace(at, 2, std::to_string(configuration_.maxNumberOfItems));
  return text;
}

void MediaPicker::showWarning(const std::string& text) {
  auto alert = AlertController::make(std::nullopt, text, AlertControllerStyle::alert);
  alert->addAction(std::make_shared<AlertAction>("OK", AlertActionStyle::default_));
  auto top = topMostPresentedViewController();
  (top ? top : sharedAs<ViewController>())->present(alert, true);
}

void MediaPicker::toggle(std::size_t index) {
  if (index >= files_.size() || finished_)
    return;
  const auto at = std::find(selection_.begin(), selection_.end(), index);
  if (at != selection_.end()) {
    selection_.erase(at);
  } else if (static_cast<int>(selection_.size()) >= configuration_.maxNumberOfItems) {
    showWarning(limitWarning());
    return;
  } else {
    if (isVideo(files_[index])) {
      const auto duration = videoDuration(files_[index]);
      if (duration && *duration > configuration_.libraryVideoMaximumDuration) {
        showWarning("The video is longer than " +
                    std::to_string(static_cast<int>(configuration_.libraryVideoMaximumDuration)) +
                    " seconds.");
        return;
      }
    }
    if (auto owner = delegate.lock(); owner && !owner->pickerShouldAddToSelection(*this, index))
      return;
    selection_.push_back(index);
  }
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->reload();
}

void MediaPicker::cancel() {
  if (finished_)
    return;
  if (finish_)
    finish_({}, true);
}

void MediaPicker::done() {
  if (finished_)
    return;
  std::vector<std::filesystem::path> chosen;
  for (const auto index : selection_)
    chosen.push_back(files_[index]);
  finished_ = true;
  // Pictures are read and decoded off the main thread; the handler runs on the main queue.
  std::weak_ptr<MediaPicker> weak = sharedAs<MediaPicker>();
  auto queue = MainQueue::shared();
  const bool square = configuration_.onlySquareImagesFromLibrary;
  BackgroundQueue::shared().async([weak, chosen = std::move(chosen), queue, square] {
    std::vector<MediaPickerItem> items;
    for (const auto& path : chosen) {
      MediaPickerItem item;
      if (isVideo(path)) {
        item.kind = MediaPickerItem::Kind::video;
        item.videoURL = std::filesystem::absolute(path).string();
      } else {
        item.image = readImage(path);
        if (!item.image)
          continue;
        if (square)
          item.image = middleSquare(item.image);
      }
      items.push_back(std::move(item));
    }
    queue->async([weak, items = std::move(items)]() mutable {
      auto self = weak.lock();
      if (!self)
        return;
      self->finished_ = false;
      if (self->finish_)
        self->finish_(std::move(items), false);
    });
  });
}

bool MediaPicker::isVideoFile(const std::filesystem::path& path) {
  return isVideo(path);
}

std::optional<double> MediaPicker::videoDuration(const std::filesystem::path& path) {
  const FfmpegLibraries* ffmpeg = FfmpegLibraries::get();
  if (!ffmpeg)
    return std::nullopt;
  AVFormatContext* context = nullptr;
  if (ffmpeg->avformat_open_input(&context, path.string().c_str(), nullptr, nullptr) != 0)
    return std::nullopt;
  std::optional<double> seconds;
  if (ffmpeg->avformat_find_stream_info(context, nullptr) >= 0 &&
      context->duration != AV_NOPTS_VALUE)
    seconds = static_cast<double>(context->duration) / AV_TIME_BASE;
  ffmpeg->avformat_close_input(&context);
  return seconds;
}

}  // namespace kit
