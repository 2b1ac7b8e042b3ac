#pragma once
// A one-line text item with an optional border: a top line, a top line with a downward notch, or
// a bottom line. The home screen uses it for its section titles and its designers by country.

#include <memory>
#include <string>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"
#include "src/ui/TrianglePointDownBorderView.hpp"

namespace tavlin {

class SimpleTextCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "SimpleTextCollectionCell";
  static constexpr double kBorderThickness = 1;
  static constexpr double kNotchedBorderHeight = 8;

  enum class BorderStyle : int { none = 0, top = 1, topPointDown = 2, bottom = 3 };

  SimpleTextCollectionCell();

  // Shows the one border the style names (none for style 0), the text, and the font of that name
  // and size when there is one (else the font stays).
  void configure(BorderStyle borderStyle,
                 const std::string& text,
                 const std::string& fontName,
                 double fontSize);

  const std::shared_ptr<kit::View>& bottomBorder() const { return bottomBorder_; }
  const std::shared_ptr<kit::Label>& simpleTextLabel() const { return simpleTextLabel_; }
  const std::shared_ptr<kit::View>& topBorder() const { return topBorder_; }
  const std::shared_ptr<TrianglePointDownBorderView>& topPointDownBorder() const {
    return topPointDownBorder_;
  }

  void layoutSubviews() override;
  std::string kindName() const override { return "SimpleTextCollectionCell"; }

 private:
  std::shared_ptr<kit::View> bottomBorder_;
  std::shared_ptr<kit::Label> simpleTextLabel_;
  std::shared_ptr<kit::View> topBorder_;
  std::shared_ptr<TrianglePointDownBorderView> topPointDownBorder_;
};

}  // namespace tavlin
