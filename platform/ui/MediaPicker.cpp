/*
 * Implements the picker. It lists the library folder's photo or video files by extension and keeps
 * the selection as indexes into that sorted list. A selected video is first checked on the
 * background reader and only added once the check passes, and Done waits for any pending checks.
 * Done then reads the chosen photos on the reader and reports progress to the library screen. It
 * finishes with the items, or drops refused photos from the selection and warns. readID_ numbers
 * each Done, so results from a cancelled reading are discarded.
 */
#include "platform/ui/MediaPicker.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/MediaLibraryVC.hpp"
#include "platform/ui/Utf16.hpp"

namespace kit {

namespace {

// Compares the lower-cased extension, dot included, so "IMG.JPG" matches ".jpg"; a name with no
// extension matches none.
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

// A non-empty folder saved in settings takes precedence. Otherwise the folder is Pictures under
// HOME, or under the current directory when HOME is unset.
std::filesystem::path defaultFolder() {
  if (auto folder = Settings::shared().value(MediaPicker::kSettingFolder);
      folder && !folder->empty())
    return *folder;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / "Pictures";
}

// The middle square of `image`, the side its shorter side; the image itself when already square.
std::shared_ptr<Image> middleSquare(const std::shared_ptr<Image>& image) {
  const int width = image->pixelWidth();
  const int height = image->pixelHeight();
  const int side = std::min(width, height);
  if (width == height || side <= 0)
    return image;
  // A 400 by 300 image gives side 300, left 50 and top 0.
  const int left = (width - side) / 2;
  const int top = (height - side) / 2;
  const auto& source = image->rgba();
  std::vector<std::uint8_t> square(static_cast<std::size_t>(side) * side * 4);
  const auto rowBytes = static_cast<std::size_t>(side) * 4;
  for (int row = 0; row < side; ++row) {
    // Each square row starts in source row top + row at column left, with 4 bytes per pixel.
    const auto from = (static_cast<std::size_t>(top + row) * width + left) * 4;
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                square.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
  }
  // The square keeps the source image's scale.
  return std::make_shared<Image>(side, side, std::move(square), image->scale());
}

// `image` with its pixels as they are at scale 1, so that its size tells how many it has: a
// photo decoded small reports the size it was decoded at, and whoever scales it works from that.
std::shared_ptr<Image> atScaleOne(std::shared_ptr<Image> image) {
  if (!image || image->scale() == 1)
    return image;
  const int width = image->pixelWidth();
  const int height = image->pixelHeight();
  // Copies whichever pixel storage the image has, premultiplied words or RGBA bytes, changing only
  // the scale to 1.
  if (const std::uint32_t* words = image->premultiplied()) {
    return std::make_shared<Image>(
        Image::PremultipliedTag{image->isOpaque()}, width, height,
        std::vector<std::uint32_t>(words, words + static_cast<std::size_t>(width) * height), 1);
  }
  return std::make_shared<Image>(width, height, image->rgba(), 1);
}

// The photo at `path` as handed over: decoded no wider than the picker hands photos over (its
// shorter side no longer than that when it is cut to a square).
std::shared_ptr<Image> readPhoto(const std::filesystem::path& path,
                                 bool square,
                                 const std::atomic<bool>& stop) {
  const double largest = MediaPicker::kLargestPhotoWidth;
  auto image =
      MediaReader::readPicture(path, square ? Size{largest, largest} : Size{largest, 1}, stop);
  if (!image)
    return nullptr;
  if (square)
    image = middleSquare(image);
  return atScaleOne(std::move(image));
}

}  // namespace

std::shared_ptr<MediaPicker> MediaPicker::make(MediaPickerConfiguration configuration) {
  // The library screen holds the picker weakly. The folder is listed only after the screen exists,
  // so listFolder() can reach it.
  auto picker = std::make_shared<MediaPicker>(std::move(configuration));
  picker->library_ = std::make_shared<MediaLibraryVC>(picker);
  picker->setViewControllers({picker->library_}, false);
  picker->listFolder();
  return picker;
}

MediaPicker::MediaPicker(MediaPickerConfiguration configuration)
    : configuration_(std::move(configuration)) {
  // An empty configured folder falls back to defaultFolder().
  if (configuration_.libraryFolder.empty())
    configuration_.libraryFolder = defaultFolder();
}

void MediaPicker::listFolder() {
  files_.clear();
  std::error_code error;
  // Errors end the listing without throwing, so an unreadable folder simply gives no files. An
  // error from is_regular_file also ends the loop at its next check.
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
  // Sorted by path, so the grid order and the selection indexes follow path order.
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
  // Only the first "%d" is replaced: a limit of 5 turns "Up to %d items" into "Up to 5 items".
  if (const auto at = text.find("%d"); at != std::string::npos)
    text.replace(at, 2, std::to_string(configuration_.maxNumberOfItems));
  return text;
}

void MediaPicker::showWarning(const std::string& text) {
  auto alert = AlertController::make(std::nullopt, text, AlertControllerStyle::alert);
  alert->addAction(std::make_shared<AlertAction>("OK", AlertActionStyle::default_));
  // The alert is presented from the top-most presented controller, so it shows above whatever
  // covers the picker.
  auto top = topMostPresentedViewController();
  (top ? top : sharedAs<ViewController>())->present(alert, true);
}

void MediaPicker::toggle(std::size_t index) {
  // Taps are ignored while Done's reading runs and for a video whose check is still pending.
  if (index >= files_.size() || reading_ ||
      std::find(checking_.begin(), checking_.end(), index) != checking_.end())
    return;
  const auto at = std::find(selection_.begin(), selection_.end(), index);
  if (at != selection_.end()) {
    selection_.erase(at);
  } else if (static_cast<int>(selection_.size() + checking_.size()) >=
             configuration_.maxNumberOfItems) {
    showWarning(limitWarning());
    return;
  } else if (isVideo(files_[index])) {
    // Its length is read on the reader; the selection waits for it, the main thread does not.
    checking_.push_back(index);
    std::weak_ptr<MediaPicker> weak = sharedAs<MediaPicker>();
    reader_->async([weak, index, path = files_[index],
                    queue = MainQueue::shared()](const std::atomic<bool>& stop) {
      const auto check = MediaReader::checkVideo(path, kVideoReadTimeLimit, stop);
      if (stop)
        return;
      // Results return through the main queue; videoChecked() checks the limit and the file's
      // identity again before selecting.
      queue->async([weak, index, path, check] {
        if (auto self = weak.lock())
          self->videoChecked(index, path, check);
      });
    });
    return;
  } else {
    select(index);
    return;
  }
  // Only the unselect branch reaches this point; select() reloads by itself, and the other
  // branches return.
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->reload();
}

void MediaPicker::select(std::size_t index) {
  // The delegate may refuse each addition; with no delegate, every addition goes through.
  if (auto owner = delegate.lock(); owner && !owner->pickerShouldAddToSelection(*this, index))
    return;
  selection_.push_back(index);
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->reload();
}

void MediaPicker::videoChecked(std::size_t index,
                               const std::filesystem::path& path,
                               const MediaReader::VideoCheck& check) {
  checking_.erase(std::remove(checking_.begin(), checking_.end(), index), checking_.end());
  // Applies only when no reading runs, the same file is still at that index, and it was not
  // selected in the meantime.
  const bool stillOffered =
      !reading_ && index < files_.size() && files_[index] == path &&
      std::find(selection_.begin(), selection_.end(), index) == selection_.end();
  if (stillOffered) {
    const auto& maxBytes = configuration_.libraryVideoMaximumBytes;
    // The checks run in order: limit, size, playability, then duration. The first one that fails
    // warns, and any warning cancels a pending Done.
    if (static_cast<int>(selection_.size()) >= configuration_.maxNumberOfItems) {
      doneWhenChecked_ = false;
      showWarning(limitWarning());
    } else if (maxBytes && check.bytes && *check.bytes > *maxBytes) {
      doneWhenChecked_ = false;
      showWarning(configuration_.videoTooLargeWarningText);
    } else if (!check.playable) {
      doneWhenChecked_ = false;
      showWarning(kUnplayableVideoWarning);
    } else if (check.seconds && *check.seconds > configuration_.libraryVideoMaximumDuration) {
      doneWhenChecked_ = false;
      // The limit is truncated for display, so 60.5 seconds shows as 60.
      showWarning("The video is longer than " +
                  std::to_string(static_cast<int>(configuration_.libraryVideoMaximumDuration)) +
                  " seconds.");
    } else {
      select(index);
    }
  }
  // A Done tapped while checks were pending runs once the last check returns, unless a warning
  // cleared it.
  if (doneWhenChecked_ && checking_.empty()) {
    doneWhenChecked_ = false;
    done();
  }
}

void MediaPicker::cancel() {
  if (reading_) {
    // Done's reading is given up: its reader is told to stop (a fresh one takes any later work,
    // and the old one's thread ends on its own), and what it still sends is dropped by number.
    ++readID_;
    reader_ = std::make_unique<MediaReader>();
    readingEnded();
  }
  // Also drops a Done that was waiting on video checks. The handler then gets no items and true.
  doneWhenChecked_ = false;
  if (finish_)
    finish_({}, true);
}

void MediaPicker::done() {
  if (reading_)
    return;
  if (!checking_.empty()) {
    doneWhenChecked_ = true;
    return;
  }
  std::vector<std::filesystem::path> chosen;
  // The paths are copied now, in selection order, so the reader works on its own list.
  for (const auto index : selection_)
    chosen.push_back(files_[index]);
  reading_ = true;
  const std::uint64_t read = ++readID_;
  const std::size_t total = chosen.size();
  // The first picture's progress shows at once; the rest are reported from the reader.
  if (total > 0)
    readingProgress(read, 1, total);
  // Pictures are read and decoded on the reader, one at a time and small, each told to the main
  // queue as it starts; the handler runs on the main queue, unless the picker has gone by then
  // or the reading was given up.
  std::weak_ptr<MediaPicker> weak = sharedAs<MediaPicker>();
  auto queue = MainQueue::shared();
  const bool square = configuration_.onlySquareImagesFromLibrary;
  reader_->async([weak, read, chosen = std::move(chosen), queue,
                  square](const std::atomic<bool>& stop) {
    std::vector<MediaPickerItem> items;
    std::vector<std::filesystem::path> refused;
    const std::size_t total = chosen.size();
    for (std::size_t at = 0; at < total; ++at) {
      // A stop between pictures ends the work without any reply.
      if (stop)
        return;
      if (at > 0)
        queue->async([weak, read, at, total] {
          if (auto self = weak.lock())
            self->readingProgress(read, at + 1, total);
        });
      const auto& path = chosen[at];
      MediaPickerItem item;
      item.path = std::filesystem::absolute(path).string();
      // Videos are not read here; they are handed over by absolute path.
      if (isVideo(path)) {
        item.kind = MediaPickerItem::Kind::video;
        item.videoURL = std::filesystem::absolute(path).string();
      } else {
        item.image = readPhoto(path, square, stop);
        // An unreadable photo is set aside, and reading continues so that every refusal can be
        // named in one warning.
        if (!item.image) {
          refused.push_back(path);
          continue;
        }
      }
      items.push_back(std::move(item));
    }
    if (stop)
      return;
    queue->async([weak, read, items = std::move(items), refused = std::move(refused)]() mutable {
      auto self = weak.lock();
      // A different readID_ means this reading was cancelled, so its result is dropped.
      if (!self || self->readID_ != read)
        return;
      self->readingEnded();
      // Any refusal keeps the picker open and skips the handler, even for the pictures that were
      // read.
      if (!refused.empty()) {
        self->photosRefused(refused);
        return;
      }
      if (self->finish_)
        self->finish_(std::move(items), false);
    });
  });
}

void MediaPicker::readingProgress(std::uint64_t read, std::size_t at, std::size_t total) {
  // Ignores progress from a reading that has ended or been replaced.
  if (!reading_ || readID_ != read)
    return;
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->showReading(at, total);
}

void MediaPicker::readingEnded() {
  reading_ = false;
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->hideReading();
}

void MediaPicker::photosRefused(const std::vector<std::filesystem::path>& refused) {
  // They leave the selection and the picker stays, so the person can pick others or go on
  // without them.
  std::erase_if(selection_, [&](std::size_t index) {
    // Removes every selected index whose file is among the refused paths.
    return std::find(refused.begin(), refused.end(), files_[index]) != refused.end();
  });
  if (auto library = std::static_pointer_cast<MediaLibraryVC>(library_))
    library->reload();
  std::string names;
  for (const auto& path : refused)
    names += (names.empty() ? "" : ", ") + displayName(path);
  std::ostringstream megapixels;
  // The limit is printed in millions of pixels, using the stream's default number formatting.
  megapixels << static_cast<double>(Image::maxPixels()) / 1e6;
  showWarning(
      (refused.size() == 1 ? "This photo can't be used: " : "These photos can't be used: ") +
      names + ". Photos must be whole JPEG or PNG pictures of at most " + megapixels.str() +
      " megapixels.");
}

bool MediaPicker::isVideoFile(const std::filesystem::path& path) {
  return isVideo(path);
}

MediaReader::VideoCheck MediaPicker::checkVideo(const std::filesystem::path& path) {
  // A stop flag that is never set, so this check runs until it finishes or hits its time limit.
  static const std::atomic<bool> never{false};
  return MediaReader::checkVideo(path, kVideoReadTimeLimit, never);
}

std::string MediaPicker::displayName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    // Utf16::decode returns one code point and moves at past it.
    const char32_t c = Utf16::decode(name, at);
    // Line breaks, tabs and Unicode line separators become spaces, so the name stays on one line.
    const bool lineBreak = c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f' ||
                           c == 0x85 || c == 0x2028 || c == 0x2029;
    // After CR has already become a space, the LF that follows it is dropped, so "a\r\nb" shows as
    // "a b".
    if (c == '\n' && !shown.empty() && shown.back() == ' ' && at >= 2 && name[at - 2] == '\r')
      continue;  // CR LF is one break
    Utf16::append(shown, lineBreak ? U' ' : c);
  }
  return shown;
}

}  // namespace kit
