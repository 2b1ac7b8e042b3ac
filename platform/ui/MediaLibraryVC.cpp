/*
 * Builds the library grid, its cells and the reading cover, and feeds the grid from the picker it
 * holds weakly. The data source counts and configures cells from the picker's files and selection.
 * Taps toggle the selection through the picker, which then calls reload(). thumbnail() returns a
 * cached image or queues a single read on the worker, whose result goes to the visible cells that
 * still show that path. showReading() and hideReading() add and remove the cover and switch
 * scrolling and Done off and on together.
 */
#include "platform/ui/MediaLibraryVC.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/LineIcon.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace kit {

namespace {

constexpr double kCaptionHeight = 18;
constexpr double kBadgeSide = 22;
constexpr double kBadgeMargin = 5;
constexpr double kSelectedBorder = 3;
constexpr Color kTileColor{0.9, 0.9, 0.92, 1};
constexpr Color kSelectedColor = Color::systemBlue();
constexpr Color kReadingDim{1, 1, 1, 0.6};
constexpr Color kReadingPanelColor{0.12, 0.12, 0.13, 0.9};
constexpr Size kReadingPanelSize{180, 110};

// Shared setup for the caption and badge labels: white single-line text, truncated in the middle,
// so a long file name keeps both its start and its end.
std::shared_ptr<Label> cellLabel(double size, TextAlignment alignment) {
  auto label = std::make_shared<Label>();
  label->setFont(Font::systemFont(size));
  label->setTextColor(Color::white());
  label->setTextAlignment(alignment);
  label->setNumberOfLines(1);
  label->setLineBreakMode(LineBreakMode::byTruncatingMiddle);
  return label;
}

}  // namespace

MediaLibraryCell::MediaLibraryCell(std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier)),
      thumbnailView_(std::make_shared<ImageView>()),
      videoMark_(std::make_shared<ImageView>(playMark())),
      caption_(cellLabel(11, TextAlignment::center)),
      badge_(cellLabel(12, TextAlignment::center)),
      badgeCheck_(std::make_shared<ImageView>(TableViewCell::checkmark())) {
  // Clipping keeps the aspect-filled thumbnail inside the tile.
  setClipsToBounds(true);
  thumbnailView_->setContentMode(ContentMode::scaleAspectFill);
  thumbnailView_->setClipsToBounds(true);
  thumbnailView_->setBackgroundColor(kTileColor);
  videoMark_->setContentMode(ContentMode::center);
  videoMark_->setTintColor(Color::white(0.25));
  caption_->accessibilityIdentifier = kCaptionIdentifier;
  caption_->setBackgroundColor(Color::black().withAlphaComponent(0.45));
  badge_->accessibilityIdentifier = kBadgeIdentifier;
  badge_->setFont(Font::boldSystemFont(12));
  // Half the side makes the square badge a circle.
  badge_->layer().cornerRadius = kBadgeSide / 2;
  badge_->layer().borderWidth = 1.5;
  badge_->layer().borderColor = Color::white();
  badge_->setClipsToBounds(true);
  badgeCheck_->setContentMode(ContentMode::center);
  badgeCheck_->setTintColor(Color::white());
  // The check mark sits inside the badge, so it shares the badge's frame and circle.
  badge_->addSubview(badgeCheck_);
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{thumbnailView_, videoMark_, caption_, badge_})
    contentView()->addSubview(view);
}

void MediaLibraryCell::configure(const std::filesystem::path& path,
                                 bool video,
                                 int order,
                                 bool numbered,
                                 std::shared_ptr<Image> thumbnail) {
  // Stored so that showThumbnail() can tell whether a thumbnail arriving late still belongs to the
  // file this reused cell shows.
  path_ = path.string();
  accessibilityLabel = MediaPicker::displayName(path);
  // Set every time, null included, so a reused cell does not keep the picture of the file it
  // showed before.
  thumbnailView_->setImage(std::move(thumbnail));
  videoMark_->setHidden(!video);
  caption_->setText(accessibilityLabel);
  // For example, third in the selection with numbered places shows "3" and no check. When places
  // are not numbered, a selected tile shows an empty blue badge with the check mark.
  const bool selected = order > 0;
  badge_->setText(selected && numbered ? std::to_string(order) : "");
  badgeCheck_->setHidden(!selected || numbered);
  badge_->setBackgroundColor(selected ? kSelectedColor : Color::black().withAlphaComponent(0.2));
  // Set on every configure, so a reused cell loses the border when its new file is unselected.
  layer().borderWidth = selected ? kSelectedBorder : 0;
  layer().borderColor = kSelectedColor;
}

void MediaLibraryCell::showThumbnail(const std::string& path, std::shared_ptr<Image> thumbnail) {
  // Compared against the stored path string, so a cell reused for another file ignores a thumbnail
  // read for its old one.
  if (path == path_)
    thumbnailView_->setImage(std::move(thumbnail));
}

void MediaLibraryCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const Rect b = contentView()->bounds();
  thumbnailView_->setFrame(b);
  // The play mark is centred in the area above the caption strip.
  videoMark_->setFrame({b.minX(), b.minY(), b.width(), b.height() - kCaptionHeight});
  caption_->setFrame({b.minX(), b.maxY() - kCaptionHeight, b.width(), kCaptionHeight});
  // Top-right corner, inset 5 points. On a 120-point tile the badge spans x 93 to 115 and y 5 to
  // 27.
  badge_->setFrame(
      {b.maxX() - kBadgeSide - kBadgeMargin, b.minY() + kBadgeMargin, kBadgeSide, kBadgeSide});
  badgeCheck_->setFrame(badge_->bounds());
}

std::shared_ptr<Image> MediaLibraryCell::playMark() {
  // One stroke as wide as the triangle is deep fills it, its corners rounded.
  static const std::shared_ptr<Image> mark =
      lineIcon({26, 28}, {{{7, 7}, {7, 21}, {19, 14}, {7, 7}}}, 8);
  return mark;
}

MediaReadingCover::MediaReadingCover()
    : panel_(std::make_shared<View>(Rect({0, 0}, kReadingPanelSize))),
      spinner_(std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::large)),
      line_(std::make_shared<Label>()) {
  accessibilityIdentifier = MediaPicker::kReadingIdentifier;
  // The translucent white fill dims the grid beneath.
  setBackgroundColor(kReadingDim);
  panel_->setBackgroundColor(kReadingPanelColor);
  panel_->layer().cornerRadius = 10;
  addSubview(panel_);
  spinner_->color = Color::white();
  panel_->addSubview(spinner_);
  line_->setFont(Font::systemFont(15));
  line_->setTextColor(Color::white());
  line_->setTextAlignment(TextAlignment::center);
  line_->setNumberOfLines(1);
  panel_->addSubview(line_);
}

void MediaReadingCover::show(std::size_t at, std::size_t total) {
  line_->setText("Reading " + std::to_string(at) + " of " + std::to_string(total));
  accessibilityLabel = line_->text();
  // Checked so that repeated progress updates do not restart the spinner.
  if (!spinner_->isAnimating())
    spinner_->startAnimating();
}

// Returns true for every recognizer, so the grid's own gestures do not take touches that land on
// the cover.
bool MediaReadingCover::overridesAncestorGesture(const GestureRecognizer&) const {
  return true;
}

void MediaReadingCover::layoutSubviews() {
  // The panel keeps its fixed size and is centred. The spinner occupies the band from 18 to 62 in
  // panel coordinates, and the line sits below it at 72.
  panel_->setCenter(bounds().center());
  const Rect p = panel_->bounds();
  spinner_->setFrame({0, 18, p.width(), 44});
  line_->setFrame({8, 72, p.width() - 16, 22});
}

MediaLibraryVC::MediaLibraryVC(std::weak_ptr<MediaPicker> picker)
    : picker_(std::move(picker)), worker_(std::make_unique<MediaReader>()) {}

MediaLibraryVC::~MediaLibraryVC() = default;

// The grid is the root view, so the empty-state line and the reading cover are added as subviews
// of the grid.
void MediaLibraryVC::loadView() {
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->minimumLineSpacing = kSpacing;
  layout->minimumInteritemSpacing = kSpacing;
  grid_ = std::make_shared<CollectionView>(Screen::main().bounds(), layout);
  grid_->accessibilityIdentifier = MediaPicker::kLibraryGridIdentifier;
  grid_->setBackgroundColor(Color::white());
  grid_->alwaysBounceVertical = true;
  emptyLine_ = std::make_shared<Label>();
  emptyLine_->accessibilityIdentifier = kEmptyLineIdentifier;
  emptyLine_->setFont(Font::systemFont(15));
  emptyLine_->setTextColor(Color::gray());
  emptyLine_->setTextAlignment(TextAlignment::center);
  emptyLine_->setNumberOfLines(0);
  emptyLine_->setHidden(true);
  grid_->addSubview(emptyLine_);
  setView(grid_);
}

void MediaLibraryVC::viewDidLoad() {
  // The controller hands itself to the grid as a shared pointer, once as data source and once as
  // delegate.
  auto self = sharedAs<MediaLibraryVC>();
  grid_->registerCell<MediaLibraryCell>(MediaLibraryCell::kReuseIdentifier);
  grid_->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
  grid_->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
  // The buttons capture the picker weakly, so a tap after the picker has gone does nothing.
  std::weak_ptr<MediaPicker> picker = picker_;
  navigationItem().setTitle("Library");
  auto cancel =
      std::make_shared<BarButtonItem>("Cancel", BarButtonItem::Style::plain, [picker](auto&) {
        if (auto owner = picker.lock())
          owner->cancel();
      });
  cancel->accessibilityIdentifier = MediaPicker::kCancelIdentifier;
  navigationItem().setLeftBarButtonItem(std::move(cancel));
  auto done = std::make_shared<BarButtonItem>("Done", BarButtonItem::Style::done, [picker](auto&) {
    if (auto owner = picker.lock())
      owner->done();
  });
  done->accessibilityIdentifier = MediaPicker::kDoneIdentifier;
  navigationItem().setRightBarButtonItem(std::move(done));
  // Shows whatever the picker has already listed, including the empty-state text.
  reload();
}

void MediaLibraryVC::viewWillLayoutSubviews() {
  // The reading cover covers what the grid shows, which does not scroll meanwhile.
  if (readingCover_)
    readingCover_->setFrame(grid_->bounds());
  // Tiles follow the width; the empty-state line sits near the top of the (empty) grid.
  const double width = grid_->bounds().width();
  // Only a width change lays the tiles out again, because cellSide() depends on the width alone.
  // laidOutWidth_ starts at -1, so the first pass always runs.
  if (width == laidOutWidth_)
    return;
  laidOutWidth_ = width;
  emptyLine_->setFrame({24, 40, std::max(0.0, width - 48), 60});
  grid_->collectionViewLayout()->invalidateLayout();
}

void MediaLibraryVC::reload() {
  // listFolder() can call this before the view has loaded; the first full reload then comes from
  // viewDidLoad().
  if (!grid_)
    return;
  auto picker = picker_.lock();
  // A picker that has gone counts as empty, but the text is only written while the picker exists.
  const bool empty = !picker || picker->files().empty();
  emptyLine_->setHidden(!empty);
  if (empty && picker) {
    const auto media = picker->configuration().libraryMediaType;
    // For example, videos only gives "No videos in " followed by the folder path.
    const char* what = media == MediaPickerConfiguration::Media::photos   ? "photos"
                       : media == MediaPickerConfiguration::Media::videos ? "videos"
                                                                          : "photos or videos";
    emptyLine_->setText(std::string("No ") + what + " in " +
                        picker->configuration().libraryFolder.string());
  }
  grid_->reloadData();
}

void MediaLibraryVC::showReading(std::size_t at, std::size_t total) {
  if (!grid_)
    return;
  // Only the first call builds the cover and turns off scrolling and Done; later calls just update
  // its line.
  if (!readingCover_) {
    readingCover_ = std::make_shared<MediaReadingCover>();
    readingCover_->setFrame(grid_->bounds());
    grid_->addSubview(readingCover_);
    // The cover stays over what it covers.
    grid_->setScrollEnabled(false);
    setDoneEnabled(false);
  }
  readingCover_->show(at, total);
}

void MediaLibraryVC::hideReading() {
  if (!readingCover_)
    return;
  // Reverses everything the first showReading() call did: removes the cover and turns scrolling
  // and Done back on.
  readingCover_->removeFromSuperview();
  readingCover_.reset();
  grid_->setScrollEnabled(true);
  setDoneEnabled(true);
}

void MediaLibraryVC::setDoneEnabled(bool enabled) {
  // Does nothing when there is no Done button or it already has the wanted state.
  auto done = navigationItem().rightBarButtonItem();
  if (!done || done->isEnabled == enabled)
    return;
  done->isEnabled = enabled;
  // Set again, so that the bar shows it as it is now.
  navigationItem().setRightBarButtonItem(std::move(done));
}

double MediaLibraryVC::cellSide() const {
  const double width = grid_ ? grid_->bounds().width() : 0;
  // Three columns with two gaps of 2: a 320-point grid gives floor((320 − 4) / 3) = 105. The floor
  // of 1 keeps a zero-width grid at a usable size.
  return std::max(1.0, std::floor((width - (kColumns - 1) * kSpacing) / kColumns));
}

int MediaLibraryVC::numberOfItemsInSection(CollectionView&, int) {
  auto picker = picker_.lock();
  return picker ? static_cast<int>(picker->files().size()) : 0;
}

std::shared_ptr<CollectionViewCell> MediaLibraryVC::cellForItemAt(CollectionView& grid,
                                                                  const IndexPath& path) {
  auto cell = std::static_pointer_cast<MediaLibraryCell>(
      grid.dequeueReusableCell(MediaLibraryCell::kReuseIdentifier, path));
  auto picker = picker_.lock();
  const auto index = static_cast<std::size_t>(path.item());
  // An index beyond the picker's files returns the dequeued cell unconfigured.
  if (!picker || index >= picker->files().size())
    return cell;
  const auto& file = picker->files()[index];
  const auto& selection = picker->selection();
  const auto at = std::find(selection.begin(), selection.end(), index);
  // The order is the position in the selection plus one. A selection of 4, 0, 7 gives item 0 order
  // 2 and item 5 order 0.
  const int order = at == selection.end() ? 0 : static_cast<int>(at - selection.begin()) + 1;
  const bool video = MediaPicker::isVideoFile(file);
  // Videos get no thumbnail read; their tile shows the play mark over the tile colour.
  cell->configure(file, video, order, picker->configuration().maxNumberOfItems > 1,
                  video ? nullptr : thumbnail(file));
  return cell;
}

void MediaLibraryVC::didSelectItemAt(CollectionView& grid, const IndexPath& path) {
  // Deselected at once, because the badge shows the picker's selection, redrawn by the reload that
  // the picker's toggle triggers.
  grid.deselectItem(path, false);
  if (auto picker = picker_.lock())
    picker->toggle(static_cast<std::size_t>(path.item()));
}

std::optional<Size> MediaLibraryVC::sizeForItemAt(CollectionView&,
                                                  CollectionViewLayout&,
                                                  const IndexPath&) {
  const double side = cellSide();
  return Size{side, side};
}

std::shared_ptr<Image> MediaLibraryVC::thumbnail(const std::filesystem::path& path) {
  // The path string is the key for the cache, for the pending set, and for the match in
  // showThumbnail().
  const std::string key = path.string();
  if (const auto found = thumbnails_.find(key); found != thumbnails_.end())
    return found->second;
  // asked_ holds keys whose read is pending or has failed, so no file is read twice at the same
  // time and a failed one is not retried.
  if (!asked_.insert(key).second)
    return nullptr;
  // Read and decoded on the worker; the screen hears of it on the main queue, if it is still there.
  const double pixels = std::ceil(cellSide() * Screen::main().scale());
  std::weak_ptr<MediaLibraryVC> weak = sharedAs<MediaLibraryVC>();
  worker_->async(
      [path, key, pixels, queue = MainQueue::shared(), weak](const std::atomic<bool>& stop) {
        auto image = MediaReader::readPicture(path, Size{pixels, pixels}, stop);
        // A stopped read sends nothing to the main queue.
        if (stop)
          return;
        queue->async([weak, key, image = std::move(image)]() mutable {
          auto self = weak.lock();
          if (!self)
            return;
          // A file that cannot be read is not asked for again; its tile stays blank.
          if (!image)
            return;
          // Cleared only on success, so after eviction from the cache the file can be read again.
          self->asked_.erase(key);
          self->keep(key, image);
          // Only visible cells are updated; cells that appear later take the cached image through
          // cellForItemAt().
          for (const auto& cell : self->grid_->visibleCells())
            std::static_pointer_cast<MediaLibraryCell>(cell)->showThumbnail(key, image);
        });
      });
  return nullptr;
}

void MediaLibraryVC::keep(const std::string& path, std::shared_ptr<Image> image) {
  // A path that is already cached keeps its place in keptOrder_, so eviction follows when an entry
  // was first kept, not when it was last used.
  if (thumbnails_.insert_or_assign(path, std::move(image)).second)
    keptOrder_.push_back(path);
  // With the limit of 120, keeping a 121st thumbnail evicts the oldest one from both the map and
  // the order.
  while (keptOrder_.size() > kKeptThumbnails) {
    thumbnails_.erase(keptOrder_.front());
    keptOrder_.pop_front();
  }
}

}  // namespace kit
