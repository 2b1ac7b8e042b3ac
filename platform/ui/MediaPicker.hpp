#pragma once
// The photo and video picker: a navigation stack whose first screen shows the pictures or videos
// of the library folder (a folder on the desktop, from the setting "media.library_folder", by
// default ~/Pictures) as a grid of thumbnails, and lets the person select up to a limit, in the
// order tapped. Selecting
// past the limit shows the configured warning; a video is opened as the player opens it, off the
// main thread, so a tap on a video selects it once that is done: one the app cannot play (no
// regular file, a container it does not play such as a playlist, no video stream it can decode)
// or one longer or larger than the configured maximum is refused with a warning, one whose
// length its container does not tell is taken. Done decodes the chosen pictures (or takes
// the video's file address) off the main thread, one at a time and no wider than a post needs,
// and hands them to the finishing handler on the main queue; should any picture not be read (not
// a whole PNG or JPEG, over the image budget), the picker says which instead, takes them out of
// the selection and stays. While they are read the library shows which one of how many, and
// takes no taps but Cancel's. Cancel hands over nothing with the cancelled flag; during Done's
// reading it first tells the reads to stop and drops what they still find. All file work is on
// the picker's own readers, which the main thread never waits for: closing the picker stops them
// and drops what they still find. The owner may push its own screens onto the picker's stack.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/MediaReader.hpp"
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
  // Bytes; a larger video file is refused with videoTooLargeWarningText. None: any size.
  std::optional<std::uint64_t> libraryVideoMaximumBytes;
  std::string videoTooLargeWarningText = "The video is too large.";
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
  std::string path;              // the file it was read from, which tells one pick from another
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
  // The cover over the library while Done's pictures are read.
  static constexpr char kReadingIdentifier[] = "MediaPicker.reading";
  static constexpr char kSettingFolder[] = "media.library_folder";
  // Photos are handed over at most this many pixels wide (a square one, or one cut to its middle
  // square, at most this many a side), decoded that small: what a post or a profile picture
  // shows, with room to spare.
  static constexpr int kLargestPhotoWidth = 1080;
  // The longest opening a tapped video may take, in seconds; past it the video is refused.
  static constexpr double kVideoReadTimeLimit = 10;
  // Shown when a tapped video is none the app can play.
  static constexpr char kUnplayableVideoWarning[] = "The video cannot be played.";

  using FinishHandler = std::function<void(std::vector<MediaPickerItem> items, bool cancelled)>;

  static std::shared_ptr<MediaPicker> make(MediaPickerConfiguration configuration);

  std::weak_ptr<MediaPickerDelegate> delegate;
  void didFinishPicking(FinishHandler handler) { finish_ = std::move(handler); }

  const MediaPickerConfiguration& configuration() const { return configuration_; }
  // The files offered, in name order.
  const std::vector<std::filesystem::path>& files() const { return files_; }
  // Indexes into files(), in the order selected.
  const std::vector<std::size_t>& selection() const { return selection_; }
  // Selects or unselects the file `index`, as a tap on its thumbnail does. A video is selected
  // once its length is read; a second tap meanwhile does nothing.
  void toggle(std::size_t index);
  // Hands over the selection; while a tapped video's length is still being read, once it is.
  void done();
  // Hands over nothing, with the cancelled flag; gives up Done's reading if it is under way.
  void cancel();
  // Whether Done's pictures are being read.
  bool isReading() const { return reading_; }
  // The warning text with the limit in place of "%d".
  std::string limitWarning() const;
  // Whether the library takes the file at `path` for a video (by its extension).
  static bool isVideoFile(const std::filesystem::path& path);
  // Whether the app can play the video file at `path` and its length, read within
  // kVideoReadTimeLimit. Reads the file: not on the main thread.
  static MediaReader::VideoCheck checkVideo(const std::filesystem::path& path);
  // A file name as the library shows it: whole on one line (line breaks as spaces), bytes that
  // are not UTF-8 as U+FFFD.
  static std::string displayName(const std::filesystem::path& path);

  explicit MediaPicker(MediaPickerConfiguration configuration);

 private:
  void listFolder();
  void showWarning(const std::string& text);
  void select(std::size_t index);
  void videoChecked(std::size_t index,
                    const std::filesystem::path& path,
                    const MediaReader::VideoCheck& check);
  // Says that the photos at `refused` cannot be read and takes them out of the selection.
  void photosRefused(const std::vector<std::filesystem::path>& refused);
  // Shows that the `at`th of `total` chosen files is being read, while read `read` goes on.
  void readingProgress(std::uint64_t read, std::size_t at, std::size_t total);
  // Takes away what shows that Done's files are read.
  void readingEnded();

  MediaPickerConfiguration configuration_;
  std::vector<std::filesystem::path> files_;
  std::vector<std::size_t> selection_;
  FinishHandler finish_;
  // Whether Done's files are being read, and which reading counts: one given up gets a new
  // number, so that what it still finds is dropped.
  bool reading_ = false;
  std::uint64_t readID_ = 0;
  // Videos whose length is being read, and whether Done waits for them.
  std::vector<std::size_t> checking_;
  bool doneWhenChecked_ = false;
  std::shared_ptr<ViewController> library_;
  // Last, so that it is told to stop before the members above go.
  std::unique_ptr<MediaReader> reader_ = std::make_unique<MediaReader>();
};

}  // namespace kit
