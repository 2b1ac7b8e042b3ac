// Table cells: grey under a selected or highlighted cell that has a selection style, and above
// its subviews the separator its table draws.

#include <memory>

#include "platform/render/PaintGeometry.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace kit {

namespace {

// kSeparatorColor is used only when the table's separatorColor is unset.
constexpr Color kSeparatorColor{0.78, 0.78, 0.80, 1};
constexpr Color kSelectedCellColor{0.85, 0.85, 0.85, 1};

// Walks up the superviews and returns the nearest TableView ancestor, which need not be the direct
// parent. Returns null when there is none.
std::shared_ptr<TableView> tableOf(const View& cell) {
  for (auto v = cell.superview(); v; v = v->superview()) {
    if (auto table = std::dynamic_pointer_cast<TableView>(v))
      return table;
  }
  return nullptr;
}

class TableViewCellPainter final : public PainterOf<TableViewCell> {
 public:
  std::string_view name() const override { return "TableViewCell"; }

 protected:
  // The table's separator settings go in as well, so moving the cell to another table or changing
  // that table's settings changes the fingerprint.
  void addState(TableViewCell& cell, DrawingFingerprint& f) const override {
    f.add(static_cast<int>(cell.selectionStyle));
    f.add(cell.isHighlighted());
    f.add(cell.isSelected());
    // The separator follows the table the cell is in.
    const auto table = tableOf(cell);
    // The presence flag comes before the table's fields, so a cell with no table adds a sequence
    // of its own.
    f.add(table != nullptr);
    if (table) {
      f.add(table->separatorStyleNone);
      f.add(table->separatorColor);
    }
    f.add(cell.separatorInset.left);
    f.add(cell.separatorInset.right);
  }

  // A cell is filled only when its style is not none and it is highlighted or selected; every
  // other style paints the same grey.
  void paintContent(cairo_t* cr, TableViewCell& cell, double) const override {
    if (cell.selectionStyle == TableViewCellSelectionStyle::none)
      return;
    if (!cell.isHighlighted() && !cell.isSelected())
      return;
    const Rect b = shown(cell).bounds;
    setPainterColor(cr, kSelectedCellColor);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_fill(cr);
  }

  // Drawn only for a cell with a TableView ancestor whose separatorStyleNone is false.
  void paintOverlay(cairo_t* cr, TableViewCell& cell, double scale) const override {
    const auto table = tableOf(cell);
    if (!table || table->separatorStyleNone)
      return;
    const Rect b = shown(cell).bounds;
    const double hairline = 1 / scale;
    // Example: with bounds 0 to 320 wide, a left inset of 16 and a right inset of 0, the line runs
    // from 16 to 320. It lies one hairline high inside the bottom edge, 1/3 point at scale 3.
    // Insets that meet or cross skip the line.
    const double left = b.minX() + cell.separatorInset.left;
    const double right = b.maxX() - cell.separatorInset.right;
    if (right <= left)
      return;
    setPainterColor(cr, table->separatorColor.value_or(kSeparatorColor));
    cairo_rectangle(cr, left, b.maxY() - hairline, right - left, hairline);
    cairo_fill(cr);
  }
};

}  // namespace

const KindPainter& tableViewCellPainter() {
  static const TableViewCellPainter painter;
  return painter;
}

}  // namespace kit
