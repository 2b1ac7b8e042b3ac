/*
 * Builds the category carousel. The cell owns a horizontal flow-layout collection whose data
 * source and delegate is a separate Slides object that reads the cell's feedCategorySlides_.
 * setFeedCategorySlides replaces that list and reloads, and layoutSubviews keeps the collection
 * filling the content view. A tap reaches Slides, which hands the slide to the cell's weakly held
 * delegate.
 */
#include "src/discovery/ItemSlideCollectionCell.hpp"

#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Color.hpp"
#include "src/discovery/SimpleItemCollectionCell.hpp"

namespace tavlin {

// The carousel's data source and delegate, apart from the cell so that the list can hold it
// weakly from the start.
class ItemSlideCollectionCell::Slides : public kit::CollectionViewDataSource,
                                        public kit::CollectionViewDelegateFlowLayout {
 public:
  // Holds the owning cell by reference; the cell keeps this object in slides_.
  explicit Slides(ItemSlideCollectionCell& owner) : owner_(owner) {}

  int numberOfItemsInSection(kit::CollectionView&, int section) override {
    // Only section 0 has tiles; any other section is empty.
    return section == 0 ? static_cast<int>(owner_.feedCategorySlides_.size()) : 0;
  }

  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override {
    auto tile = std::static_pointer_cast<SimpleItemCollectionCell>(
        collection.dequeueReusableCell(SimpleItemCollectionCell::kReuseIdentifier, path));
    // A row outside the list leaves the dequeued tile as it was.
    if (const auto* slide = slideAt(path.row))
      tile->configure(slide->imageUrl, slide->name);
    return tile;
  }

  std::optional<kit::Size> sizeForItemAt(kit::CollectionView&,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override {
    // Every tile has the same fixed size.
    return kit::Size{kSlideWidth, kCellHeight};
  }
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int) override {
    // The side insets pad the first and last tiles. For example, three tiles take 16 + 3×110 + 2×4
    // + 16 = 370 points of content width.
    return kit::EdgeInsets{0, kSideInset, 0, kSideInset};
  }
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override {
    return kSlideSpacing;
  }
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override {
    return 0.0;
  }

  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override {
    // The delegate is held weakly; when it is gone or the row is out of range, the tap is ignored.
    const auto listener = owner_.delegate.lock();
    const auto* slide = slideAt(path.row);
    if (listener && slide)
      listener->didSelectCategorySlide(*slide);
  }

 private:
  const FeedCategorySlide* slideAt(int row) const {
    const auto& slides = owner_.feedCategorySlides_;
    // Bounds-checks the row and returns a pointer into the vector, which stays valid until the
    // list is next replaced.
    return row >= 0 && static_cast<std::size_t>(row) < slides.size()
               ? &slides[static_cast<std::size_t>(row)]
               : nullptr;
  }

  ItemSlideCollectionCell& owner_;
};

ItemSlideCollectionCell::ItemSlideCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(kit::Color::white());
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::horizontal;
  itemCollectionView_ = std::make_shared<kit::CollectionView>(kit::Rect{}, layout);
  itemCollectionView_->accessibilityIdentifier = kListIdentifier;
  itemCollectionView_->setBackgroundColor(kit::Color::white());
  itemCollectionView_->showsHorizontalScrollIndicator = false;
  itemCollectionView_->registerCell<SimpleItemCollectionCell>(
      SimpleItemCollectionCell::kReuseIdentifier);
  // Created after the collection exists and held strongly by the cell, then given to the
  // collection as both its data source and its delegate.
  slides_ = std::make_shared<Slides>(*this);
  itemCollectionView_->setDataSource(slides_);
  itemCollectionView_->setDelegate(slides_);
  contentView()->addSubview(itemCollectionView_);
}

ItemSlideCollectionCell::~ItemSlideCollectionCell() = default;

void ItemSlideCollectionCell::setFeedCategorySlides(std::vector<FeedCategorySlide> slides) {
  feedCategorySlides_ = std::move(slides);
  // Reloads so the carousel shows the new list straight away.
  itemCollectionView_->reloadData();
}

void ItemSlideCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  // On each layout pass the carousel fills the content view's bounds.
  itemCollectionView_->setFrame(contentView()->bounds());
}

}  // namespace tavlin
