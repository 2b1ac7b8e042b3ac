/*
 * Lays out a collection as columns of equal width for each section, reading each section's header
 * height, insets, column count, spacings and item sizes from the delegate when it is a waterfall
 * delegate, and from the layout's own fields otherwise. prepare() walks the sections from top to
 * bottom, stacking header, insets and items. It stores their attributes in sections_, with each
 * section's frame, reach and column width, plus the total contentSize_. The query methods only
 * read that cache, so they show the collection as it was at the last prepare(). Until then they
 * find nothing and columnWidth() gives 0.
 */
#include "platform/ui/CollectionViewWaterfallLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDelegateWaterfallLayout.hpp"

namespace kit {

namespace {

// A number a delegate gave, or 0 when it is not one.
double finiteOrZero(double value) {
  // NaN and infinities become 0, so one bad answer cannot spread into every later frame and into
  // the content size.
  return std::isfinite(value) ? value : 0;
}

}  // namespace

double CollectionViewWaterfallLayout::columnWidth(int section) const {
  // An out-of-range section, including a negative one, gives 0 rather than failing; the sign is
  // checked before the cast to size_t.
  if (section < 0 || static_cast<std::size_t>(section) >= sections_.size())
    return 0;
  return sections_[static_cast<std::size_t>(section)].columnWidth;
}

void CollectionViewWaterfallLayout::prepare() {
  // The cache is emptied first, so a layout without a collection reports no elements and a zero
  // content size.
  sections_.clear();
  contentSize_ = {};
  CollectionView* view = collectionView();
  if (!view)
    return;
  // The cast yields null when there is no delegate or it is of another kind; each lookup below
  // then falls back to the layout's own property.
  const auto delegate =
      std::dynamic_pointer_cast<CollectionViewDelegateWaterfallLayout>(view->delegate());
  const EdgeInsets outer = view->contentInset();
  // Elements span the bounds minus the content inset's sides, never less than 0; bounds 320 wide
  // with insets 10 and 10 give a width of 300.
  const double width = std::max(0.0, view->bounds().width() - outer.left - outer.right);

  double top = 0;
  const int count = view->numberOfSections();
  for (int s = 0; s < count; ++s) {
    Section section;
    const double start = top;
    const double header =
        finiteOrZero((delegate ? delegate->heightForHeaderInSection(*view, *this, s) : std::nullopt)
                         .value_or(headerHeight));
    // A header of 0 or less, or a non-finite one, means no header at all, and its header insets
    // are skipped too.
    if (header > 0) {
      top += headerInset.top;
      CollectionViewLayoutAttributes attributes;
      attributes.category = CollectionViewLayoutAttributes::Category::supplementaryView;
      attributes.representedElementKind = CollectionView::elementKindSectionHeader;
      attributes.indexPath = IndexPath{s, 0};
      // The header spans the width less the header's side insets, at least 0; a width of 300 with
      // insets 16 and 16 gives 268.
      attributes.frame = Rect(headerInset.left, top,
                              std::max(0.0, width - headerInset.left - headerInset.right), header);
      section.header = attributes;
      top += header + headerInset.bottom;
    }

    const EdgeInsets inset =
        (delegate ? delegate->insetForSectionAt(*view, *this, s) : std::nullopt)
            .value_or(sectionInset);
    // A section always has at least one column, so no width is ever divided by zero.
    const int columns =
        std::max(1, (delegate ? delegate->columnCountForSection(*view, *this, s) : std::nullopt)
                        .value_or(columnCount));
    const double columnSpacing = finiteOrZero(
        (delegate ? delegate->minimumColumnSpacingForSectionAt(*view, *this, s) : std::nullopt)
            .value_or(minimumColumnSpacing));
    const double itemSpacing = finiteOrZero(
        (delegate ? delegate->minimumInteritemSpacingForSectionAt(*view, *this, s) : std::nullopt)
            .value_or(minimumInteritemSpacing));
    // A width of 300, insets 10 and 10, 3 columns and a spacing of 10 give (300 - 20 - 20) / 3 =
    // 86.67 per column; a negative result is clamped to 0.
    section.columnWidth =
        std::max(0.0, (width - inset.left - inset.right - (columns - 1) * columnSpacing) / columns);

    top += inset.top;
    // Where the next item of each column goes, and how far down the section's items reach.
    std::vector<double> columnTops(static_cast<std::size_t>(columns), top);
    // bottom tracks the lowest item edge; with no items it stays at the top inset, so an empty
    // section still takes its insets.
    double bottom = top;
    const int items = view->numberOfItemsInSection(s);
    // A negative item count is treated as 0 for the reservation, and the loop below then runs no
    // times.
    section.items.reserve(static_cast<std::size_t>(std::max(0, items)));
    for (int item = 0; item < items; ++item) {
      const IndexPath path{s, item};
      // The given size only sets a ratio. A 200 by 100 item in an 86.67 column gets 100 * 86.67 /
      // 200 = 43.33. A width of 0 or less keeps the given height, and a negative or non-finite
      // result becomes 0.
      const Size size = (delegate ? delegate->sizeForItemAt(*view, *this, path) : std::nullopt)
                            .value_or(itemSize);
      // The item keeps its proportions at the column's width; an item without a width keeps
      // the height it asked for.
      const double height =
          std::max(0.0, finiteOrZero(size.width > 0 ? size.height * section.columnWidth / size.width
                                                    : size.height));
      // min_element returns the first of equal minima, so ties go to the leftmost column; column
      // tops of 40, 30 and 30 pick column 1.
      const auto shortest = std::min_element(columnTops.begin(), columnTops.end());
      const auto column = static_cast<double>(shortest - columnTops.begin());
      CollectionViewLayoutAttributes attributes;
      attributes.indexPath = path;
      // x steps by one column width plus the spacing for each column index; y is that column's
      // current top.
      attributes.frame = Rect(inset.left + column * (section.columnWidth + columnSpacing),
                              *shortest, section.columnWidth, height);
      // The section ends under its tallest column. The column's next top adds the item spacing,
      // which bottom leaves out, so no gap is counted after the last item.
      bottom = std::max(bottom, *shortest + height);
      *shortest += height + itemSpacing;
      section.items.push_back(attributes);
    }
    // The bottom inset follows the tallest column, and top becomes where the next section starts.
    top = bottom + inset.bottom;
    section.frame = Rect(0, start, width, top - start);
    // Negative insets can move elements out of the section's band; queries look at both.
    section.reach = section.frame;
    if (section.header)
      section.reach = section.reach.unionWith(section.header->frame);
    for (const auto& attributes : section.items)
      section.reach = section.reach.unionWith(attributes.frame);
    sections_.push_back(std::move(section));
  }
  // The content is as wide as the layout width and as tall as the last section's end, never less
  // than 0.
  contentSize_ = {width, std::max(0.0, top)};
}

std::vector<CollectionViewLayoutAttributes>
CollectionViewWaterfallLayout::layoutAttributesForElements(const Rect& rect) const {
  std::vector<CollectionViewLayoutAttributes> found;
  for (const Section& section : sections_) {
    // The reach test skips a whole section whose frame and elements all miss the rect, before any
    // test of single elements.
    if (!section.reach.intersects(rect))
      continue;
    // Results come section by section, the header before the items, and the items in index order.
    if (section.header && section.header->frame.intersects(rect))
      found.push_back(*section.header);
    for (const auto& item : section.items) {
      if (item.frame.intersects(rect))
        found.push_back(item);
    }
  }
  return found;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewWaterfallLayout::layoutAttributesForItem(const IndexPath& path) const {
  // Any index outside the prepared sections or their items gives nothing instead of failing.
  if (path.section < 0 || static_cast<std::size_t>(path.section) >= sections_.size())
    return std::nullopt;
  const auto& items = sections_[static_cast<std::size_t>(path.section)].items;
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= items.size())
    return std::nullopt;
  return items[static_cast<std::size_t>(path.row)];
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewWaterfallLayout::layoutAttributesForSupplementaryView(const std::string& kind,
                                                                    const IndexPath& path) const {
  // Only headers are laid out, so any other kind gives nothing. A section without a header also
  // gives nothing, as its stored optional is empty. The path's row is not looked at.
  if (kind != CollectionView::elementKindSectionHeader || path.section < 0 ||
      static_cast<std::size_t>(path.section) >= sections_.size())
    return std::nullopt;
  return sections_[static_cast<std::size_t>(path.section)].header;
}

bool CollectionViewWaterfallLayout::shouldInvalidateLayoutForBoundsChange(
    const Size& oldSize,
    const Size& newSize) const {
  // Only the width shapes the columns; scrolling never needs a new layout.
  return oldSize.width != newSize.width;
}

}  // namespace kit
