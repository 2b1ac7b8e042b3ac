/*
 * Lays a collection's items out in lines that wrap across the scrolling direction, then answers
 * frame queries from what it stored. prepare walks the sections in order and asks the flow
 * delegate, when the collection's delegate is one, for insets, spacings, header and footer sizes
 * and item sizes. For each section it keeps the header, items, footer and overall frame, and it
 * also keeps the content size. The queries only read these stored sections, so prepare must run
 * again after the data changes or the cross-scroll size changes.
 */
#include "platform/ui/CollectionViewFlowLayout.hpp"

#include <algorithm>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"

namespace kit {

namespace {

// Item sizes are often computed to fill a line exactly; rounding must not push one out.
constexpr double kFitTolerance = 1e-6;

}  // namespace

void CollectionViewFlowLayout::prepare() {
  // Cleared first so that a missing collection leaves an empty layout rather than old frames.
  sections_.clear();
  contentSize_ = {};
  CollectionView* view = collectionView();
  if (!view)
    return;
  const bool vertical = scrollDirection == ScrollDirection::vertical;
  const auto delegate =
      std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view->delegate());
  const Rect bounds = view->bounds();
  const EdgeInsets outer = view->contentInset();
  // The room across the lines. Example: width 320 with content insets of 10 on each side gives
  // 300.
  const double extent = vertical ? bounds.width() - outer.left - outer.right
                                 : bounds.height() - outer.top - outer.bottom;
  // Positions are worked out across the lines (u) and along the scrolling (v).
  const auto rect = [vertical](double u, double v, double across, double along) {
    // u and v are swapped for horizontal scrolling, so the rest of the code is written once in
    // across and along terms.
    return vertical ? Rect(u, v, across, along) : Rect(v, u, along, across);
  };

  // The running position along the scrolling, carried from one section into the next.
  double v = 0;
  const int count = view->numberOfSections();
  for (int s = 0; s < count; ++s) {
    Section section;
    const double start = v;
    const EdgeInsets inset =
        (delegate ? delegate->insetForSectionAt(*view, *this, s) : std::nullopt)
            .value_or(sectionInset);
    const double lineSpacing =
        (delegate ? delegate->minimumLineSpacingForSectionAt(*view, *this, s) : std::nullopt)
            .value_or(minimumLineSpacing);
    const double itemSpacing =
        (delegate ? delegate->minimumInteritemSpacingForSectionAt(*view, *this, s) : std::nullopt)
            .value_or(minimumInteritemSpacing);
    const Size headerSize =
        (delegate ? delegate->referenceSizeForHeaderInSection(*view, *this, s) : std::nullopt)
            .value_or(headerReferenceSize);
    const Size footerSize =
        (delegate ? delegate->referenceSizeForFooterInSection(*view, *this, s) : std::nullopt)
            .value_or(footerReferenceSize);

    // Places a header or footer at the current position across the whole extent and moves v past
    // it; its index path is always item 0 of the section.
    const auto supplementary = [&](const char* kind, double along) {
      CollectionViewLayoutAttributes attributes;
      attributes.category = CollectionViewLayoutAttributes::Category::supplementaryView;
      attributes.representedElementKind = kind;
      attributes.indexPath = IndexPath{s, 0};
      attributes.frame = rect(0, v, extent, along);
      v += along;
      return attributes;
    };
    if (const double along = vertical ? headerSize.height : headerSize.width; along > 0)
      section.header = supplementary(CollectionView::elementKindSectionHeader, along);

    const double crossStart = vertical ? inset.left : inset.top;
    const double crossLimit = extent - (vertical ? inset.right : inset.bottom);
    // Advanced only after the header, so the header sits outside the section's inset.
    v += vertical ? inset.top : inset.left;
    double lineTop = v, lineDepth = 0, u = crossStart;
    std::size_t lineFirst = 0;
    const auto finishLine = [&](bool full) {
      // A full line spreads its items from inset to inset with equal gaps; the last line keeps
      // the minimum spacing from the start.
      const std::size_t count = section.items.size() - lineFirst;
      // Example: a limit of 300 and three items 90 wide with spacing 10 start at 0, 100 and 200
      // and end at 290. The extra is 10 / 2 = 5, so the second item moves by 5 and the third by
      // 10, ending at 300.
      if (full && count > 1) {
        const Rect& last = section.items.back().frame;
        const double used = vertical ? last.maxX() : last.maxY();
        // The max keeps a line that overshoots by up to the tolerance from being pulled together.
        const double extra = std::max(0.0, crossLimit - used) / static_cast<double>(count - 1);
        for (std::size_t i = 1; i < count; ++i) {
          Rect& frame = section.items[lineFirst + i].frame;
          if (vertical)
            frame.origin.x += extra * static_cast<double>(i);
          else
            frame.origin.y += extra * static_cast<double>(i);
        }
      }
      // Items of different depths sit centred along their line.
      for (std::size_t i = lineFirst; i < section.items.size(); ++i) {
        Rect& frame = section.items[i].frame;
        const double depth = vertical ? frame.height() : frame.width();
        const double offset = (lineDepth - depth) / 2;
        if (vertical)
          frame.origin.y = lineTop + offset;
        else
          frame.origin.x = lineTop + offset;
      }
    };
    const int items = view->numberOfItemsInSection(s);
    for (int item = 0; item < items; ++item) {
      const IndexPath path{s, item};
      const Size size = (delegate ? delegate->sizeForItemAt(*view, *this, path) : std::nullopt)
                            .value_or(itemSize);
      const double across = vertical ? size.width : size.height;
      const double along = vertical ? size.height : size.width;
      // A line breaks only once it holds an item. The tolerance keeps an item that fills the line
      // exactly on that line.
      if (section.items.size() > lineFirst && u + across > crossLimit + kFitTolerance) {
        finishLine(true);
        lineTop += lineDepth + lineSpacing;
        lineDepth = 0;
        u = crossStart;
        lineFirst = section.items.size();
      }
      CollectionViewLayoutAttributes attributes;
      attributes.indexPath = path;
      attributes.frame = rect(u, lineTop, across, along);
      section.items.push_back(attributes);
      // The spacing is added here, so the fit test counts the gap in front of the next item.
      u += across + itemSpacing;
      lineDepth = std::max(lineDepth, along);
    }
    // The last line is not spread out, even when it happens to be full.
    finishLine(false);
    v = lineTop + lineDepth + (vertical ? inset.bottom : inset.right);
    if (const double along = vertical ? footerSize.height : footerSize.width; along > 0)
      section.footer = supplementary(CollectionView::elementKindSectionFooter, along);
    // The section's frame runs from before its header to after its footer, including the insets.
    section.frame = rect(0, start, extent, v - start);
    sections_.push_back(std::move(section));
  }
  // The cross size is the extent, which excludes the view's content insets.
  contentSize_ = vertical ? Size{extent, v} : Size{v, extent};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElements(
    const Rect& rect) const {
  std::vector<CollectionViewLayoutAttributes> found;
  for (const Section& section : sections_) {
    // Sections that miss the rect are skipped, but a section with an empty frame is still
    // searched.
    if (!section.frame.intersects(rect) && !section.frame.isEmpty())
      continue;
    if (section.header && section.header->frame.intersects(rect))
      found.push_back(*section.header);
    for (const auto& item : section.items) {
      if (item.frame.intersects(rect))
        found.push_back(item);
    }
    if (section.footer && section.footer->frame.intersects(rect))
      found.push_back(*section.footer);
  }
  return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(
    const IndexPath& path) const {
  // An index path outside the stored sections or items yields none rather than failing.
  if (path.section < 0 || path.section >= static_cast<int>(sections_.size()))
    return std::nullopt;
  const auto& items = sections_[static_cast<std::size_t>(path.section)].items;
  if (path.row < 0 || path.row >= static_cast<int>(items.size()))
    return std::nullopt;
  return items[static_cast<std::size_t>(path.row)];
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryView(const std::string& kind,
                                                               const IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(sections_.size()))
    return std::nullopt;
  const Section& section = sections_[static_cast<std::size_t>(path.section)];
  // Compares the kind by its text; the stored header or footer is itself none when its size was
  // zero.
  if (kind == CollectionView::elementKindSectionHeader)
    return section.header;
  if (kind == CollectionView::elementKindSectionFooter)
    return section.footer;
  return std::nullopt;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Size& oldSize,
                                                                     const Size& newSize) const {
  // Frames depend only on the cross-scroll size, so scrolling, or a change of height when
  // scrolling vertically, keeps the layout.
  return scrollDirection == ScrollDirection::vertical ? oldSize.width != newSize.width
                                                      : oldSize.height != newSize.height;
}

}  // namespace kit
