#pragma once
// The media picker's first screen: the library folder's pictures (and videos) as a grid of
// thumbnails, each captioned with its file name, the selected ones marked with their place in the
// selection. A tap (or a click) on a thumbnail selects or unselects it through the picker; the
// wheel scrolls. Thumbnails are read and decoded small on a reader of the screen's own, which the
// screen never waits for (one that arrives after the screen has gone is dropped), and a cell only
// ever shows the thumbnail of the file it shows now, however late that arrives. A file that cannot
// be read (not a regular file, larger than a picture can be, damaged) keeps a blank tile.
//
// While Done's pictures are read, a cover over the grid says which one of how many ("Reading 2
// of 5"); the grid neither scrolls nor takes taps and Done is greyed, and Cancel stays in reach.

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MediaReader.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class MediaPicker;

// One file of the library: its thumbnail (a mark for a video), its name along the bottom, and a
// badge with its place in the selection.
class MediaLibraryCell : public CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "MediaLibraryCell";
  static constexpr char kBadgeIdentifier[] = "MediaLibraryCell.badge";
  static constexpr char kCaptionIdentifier[] = "MediaLibraryCell.caption";

  explicit MediaLibraryCell(std::string reuseIdentifier = kReuseIdentifier);

  // Shows the file at `path`; `order` is its place in the selection from 1, 0 when unselected,
  // and `numbered` whether places are shown as numbers (else a check mark).
  void configure(const std::filesystem::path& path,
                 bool video,
                 int order,
                 bool numbered,
                 std::shared_ptr<Image> thumbnail);
  // Shows `thumbnail` when the cell still shows the file at `path`; does nothing otherwise.
  void showThumbnail(const std::string& path, std::shared_ptr<Image> thumbnail);

  const std::string& path() const { return path_; }
  const std::shared_ptr<ImageView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<Label>& caption() const { return caption_; }
  const std::shared_ptr<Label>& badge() const { return badge_; }
  // The check mark a selected tile shows in its badge when places are not numbered.
  const std::shared_ptr<ImageView>& badgeCheck() const { return badgeCheck_; }
  const std::shared_ptr<ImageView>& videoMark() const { return videoMark_; }

  // The mark a video's tile shows over its picture.
  static std::shared_ptr<Image> playMark();

  void layoutSubviews() override;
  std::string visibleText() const override { return caption_->text(); }

 private:
  std::string path_;
  std::shared_ptr<ImageView> thumbnailView_;
  std::shared_ptr<ImageView> videoMark_;
  std::shared_ptr<Label> caption_;
  std::shared_ptr<Label> badge_;
  std::shared_ptr<ImageView> badgeCheck_;
};

// What the library shows over its grid while Done's pictures are read: the grid dimmed, and in
// its middle a dark panel with a spinner and which picture is being read. Touches on it stay on
// it.
class MediaReadingCover : public View {
 public:
  MediaReadingCover();

  // Shows that the `at`th picture (from 1) of `total` is being read.
  void show(std::size_t at, std::size_t total);
  const std::shared_ptr<Label>& line() const { return line_; }
  const std::shared_ptr<ActivityIndicatorView>& spinner() const { return spinner_; }

  bool overridesAncestorGesture(const GestureRecognizer& recognizer) const override;
  void layoutSubviews() override;
  std::string kindName() const override { return "MediaReadingCover"; }

 private:
  std::shared_ptr<View> panel_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> line_;
};

class MediaLibraryVC : public ViewController,
                       public CollectionViewDataSource,
                       public CollectionViewDelegateFlowLayout {
 public:
  static constexpr char kEmptyLineIdentifier[] = "MediaLibraryVC.empty";
  static constexpr int kColumns = 3;
  static constexpr double kSpacing = 2;
  // Thumbnails kept decoded; those asked for longest ago go first.
  static constexpr std::size_t kKeptThumbnails = 120;

  explicit MediaLibraryVC(std::weak_ptr<MediaPicker> picker);
  ~MediaLibraryVC() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // Shows the picker's files and selection anew.
  void reload();
  // Shows that the `at`th of `total` pictures is being read, covering the grid and greying Done;
  // hideReading() takes the cover away.
  void showReading(std::size_t at, std::size_t total);
  void hideReading();
  // The cover while it shows, else none.
  const std::shared_ptr<MediaReadingCover>& readingCover() const { return readingCover_; }

  const std::shared_ptr<CollectionView>& grid() const { return grid_; }

  int numberOfItemsInSection(CollectionView&, int section) override;
  std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& grid,
                                                    const IndexPath& path) override;
  void didSelectItemAt(CollectionView& grid, const IndexPath& path) override;
  std::optional<Size> sizeForItemAt(CollectionView& grid,
                                    CollectionViewLayout&,
                                    const IndexPath&) override;

 private:
  // The decoded thumbnail of `path` if there is one; else asks the worker for it.
  std::shared_ptr<Image> thumbnail(const std::filesystem::path& path);
  void keep(const std::string& path, std::shared_ptr<Image> image);
  double cellSide() const;
  void setDoneEnabled(bool enabled);

  std::weak_ptr<MediaPicker> picker_;
  std::shared_ptr<CollectionView> grid_;
  std::shared_ptr<Label> emptyLine_;
  std::shared_ptr<MediaReadingCover> readingCover_;
  double laidOutWidth_ = -1;
  std::map<std::string, std::shared_ptr<Image>> thumbnails_;
  std::deque<std::string> keptOrder_;
  std::set<std::string> asked_;
  // Last, so that it is told to stop before the members above go.
  std::unique_ptr<MediaReader> worker_;
};

}  // namespace kit
