#pragma once
// One row of a table: a content view that holds what the row shows (by default a text label, a
// detail label and an image view, laid out by the cell's style), an accessory at the right and a
// selection style. Tables reuse cells: a cell scrolled out of view goes back to the pool under
// its reuse identifier and is handed out again, after prepareForReuse, for another row. Screens
// subclass it for their own rows.

#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace kit {

enum class TableViewCellStyle { default_ = 0, value1 = 1, value2 = 2, subtitle = 3 };
enum class TableViewCellSelectionStyle { none = 0, blue = 1, gray = 2, default_ = 3 };
enum class TableViewCellAccessoryType {
  none = 0,
  disclosureIndicator = 1,
  detailDisclosureButton = 2,
  checkmark = 3,
  detailButton = 4,
};

class TableViewCell : public View {
 public:
  static constexpr double kDefaultHeight = 44;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::default_,
                         std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  TableViewCellStyle style() const { return style_; }

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  // Shown by the value and subtitle styles only.
  const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  // The disclosure indicator's chevron and the check mark, template pictures, for rows that place
  // their own.
  static std::shared_ptr<Image> disclosureChevron();
  static std::shared_ptr<Image> checkmark();
  // A view shown in place of the standard accessory.
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  // The standard content (picture and labels, every line of them) starts this many steps of
  // indentationWidth points further in.
  int indentationLevel = 0;
  double indentationWidth = 10;
  TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::default_;
  EdgeInsets separatorInset{0, 15, 0, 0};

  bool isSelected() const { return selected_; }
  // The table calls it as the row is selected and deselected; subclasses restyle themselves.
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);

  // Called before the cell is handed out again; subclasses clear what the last row left.
  virtual void prepareForReuse();

  void layoutSubviews() override;
  // The height the cell's labels need at this width (at least 44), for rows of automatic
  // height; subclasses with other content override it.
  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "TableViewCell"; }
  std::string stateDescription() const override;

 private:
  friend class TableView;  // names the cells it makes for an identifier
  double accessoryWidth() const;
  double indentation() const;

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> standardAccessory_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace kit
