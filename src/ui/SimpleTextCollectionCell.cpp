/*
 * Builds a collection cell with one label and three border views, all added once in the
 * constructor. configure picks at most one border by alpha, and layoutSubviews sizes every subview
 * from the content view's bounds. Borders are hidden by alpha rather than removed, so a reused
 * cell changes style without changing its view tree.
 */
#include "src/ui/SimpleTextCollectionCell.hpp"

#include "kelbrin/HexColor.hpp"
#include "platform/ui/Font.hpp"

namespace tavlin {

SimpleTextCollectionCell::SimpleTextCollectionCell()
    : kit::CollectionViewCell(kReuseIdentifier),
      bottomBorder_(std::make_shared<kit::View>()),
      simpleTextLabel_(std::make_shared<kit::Label>()),
      topBorder_(std::make_shared<kit::View>()),
      topPointDownBorder_(std::make_shared<TrianglePointDownBorderView>()) {
  const kit::Color line = kelbrin::HexColor::fromHex(TrianglePointDownBorderView::kLineColor);
  bottomBorder_->setBackgroundColor(line);
  topBorder_->setBackgroundColor(line);
  simpleTextLabel_->accessibilityIdentifier = "SimpleTextCollectionCell.text";
  // Every subview starts transparent and only the label is then made visible, so no border shows
  // until configure picks one.
  for (const auto& view :
       {std::static_pointer_cast<kit::View>(simpleTextLabel_), topBorder_, bottomBorder_,
        std::static_pointer_cast<kit::View>(topPointDownBorder_)}) {
    view->setAlpha(0);
    contentView()->addSubview(view);
  }
  simpleTextLabel_->setAlpha(1);
}

void SimpleTextCollectionCell::configure(BorderStyle borderStyle,
                                         const std::string& text,
                                         const std::string& fontName,
                                         double fontSize) {
  topPointDownBorder_->setAlpha(borderStyle == BorderStyle::topPointDown ? 1 : 0);
  topBorder_->setAlpha(borderStyle == BorderStyle::top ? 1 : 0);
  bottomBorder_->setAlpha(borderStyle == BorderStyle::bottom ? 1 : 0);
  simpleTextLabel_->setText(text);
  // A font name that yields no font keeps the label's previous font, which on a reused cell may
  // come from an earlier configure.
  if (auto font = kit::Font::named(fontName, fontSize))
    simpleTextLabel_->setFont(*font);
}

void SimpleTextCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const kit::Size size = contentView()->bounds().size;
  // The text is inset 8 points on each side, so a 200-wide cell gets a 184-wide label.
  simpleTextLabel_->setFrame({8, 0, size.width - 16, size.height});
  topBorder_->setFrame({0, 0, size.width, kBorderThickness});
  topPointDownBorder_->setFrame({0, 0, size.width, kNotchedBorderHeight});
  bottomBorder_->setFrame({0, size.height - kBorderThickness, size.width, kBorderThickness});
}

}  // namespace tavlin
