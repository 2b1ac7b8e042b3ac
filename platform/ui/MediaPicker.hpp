#pragma once
// The photo and video picker: a navigation stack whose first screen shows the pictures or videos
// of the library folder (a folder on the desktop, from the setting "media.library_folder", by
// default ~/Pictures) as a grid of thumbnails, and lets the person select up to a limit, in the
// order tapped. Selecting
// past the limit shows the configured warning; a video longer than the configured maximum is
// refused. Done decodes the chosen pictures (or takes the video's file address) off the main
// thread and hands them to the finishing handler on the main queue; Cancel hands over nothing
// with the cancelled flag. The owner may push its own screens onto the picker's stack.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"

namespace kit {

class MediaPicker;

struct MediaPickerConfiguration {
  enum class Screen { library, photo, video };
  enum class Media { photos, videos, photosAndVideos };

  Screen startOnScreen = Screen::photo;
  bool showsPhotoFilters = true;
  std::vector<std::string> filters;
  Media libraryMediaType = Media::photos;
  int maxNumberOfItems = 1;
  // Photos are handed over cut to their middle square.
  bool onlySquareImagesFromLibrary = false;
  // Seconds; a longer video is refused.
  double libraryVideoMaximumDuration = 60;
  double trimmerMaxDuration = 60;
  // Shown when a selection passes the limit; "%d" stands for the limit.
  std::string maxNumberWarningText = "The limit is %d";
  // The folder listed; empty: the setting "media.library_folder", else ~/Pictures.
  std::filesystem::path libraryFolder;
};

struct MediaPickerItem {
  enum class Kind { photo, video };
  Kind kind = Kind::photo;
  std::shared_ptr<Image> image;  // a photo
  std::string videoURL;          // a video's file path
};

class MediaPickerDelegate {
 public:
  virtual ~MediaPickerDelegate() = default;
  virtual void pickerDidFindNoItems(MediaPicker&) {}
  virtual bool pickerShouldAddToSelection(MediaPicker&, std::size_t /*index*/) { return true; }
};

class MediaPicker : public NavigationController {
 public:
  static constexpr char kLibraryGridIdentifier[] = "MediaPicker.library";
  static constexpr char kDoneIdentifier[] = "MediaPicker.done";
  static constexpr char kCancelIdentifier[] = "MediaPicker.cancel";
  static constexpr char kSettingFolder[] = "media.library_folder";

  using FinishHandler = std::function<void(std::vector<MediaPickerItem> items, bool cancelled)>;

  static std::shared_ptr<MediaPicker> make(MediaPickerConfiguration configuration);

  std::weak_ptr<MediaPickerDelegate> delegate;
  void didFinishPicking(FinishHandler handler) { finish_ = std::move(handler); }

  const MediaPickerConfiguration& configuration() const { return configuration_; }
  // The files offered, in name order.
  const std::vector<std::filesystem::path>& files() const { return files_; }
  // Indexes into files(), in the order selected.
  const std::vector<std::size_t>& selection() const { return selection_; }
  // Selects or unselects the file `index`, as a tap on its thumbnail does.
  void toggle(std::size_t index);
  void done();
  void cancel();
  // The warning text with the limit in place of "%d".
  std::string limitWarning() const;
  // Whether the library takes the file at `path` for a video (by its extension).
  static bool isVideoFile(const std::filesystem::path& path);
  // The length in seconds of the video file at `path`; none when it cannot be read.
  static std::optional<double> videoDuration(const std::filesystem::path& path);

  explicit MediaPicker(MediaPickerConfiguration configuration);

 private:
  void listFolder();
  void showWarning(const std::string& text);

  MediaPickerConfiguration configuration_;
  std::vector<std::filesystem::path> files_;
  std::vector<std::size_t> selection_;
  FinishHandler finish_;
  bool finished_ = false;
  std::shared_ptr<ViewController> library_;
};

}  // namespace kit
