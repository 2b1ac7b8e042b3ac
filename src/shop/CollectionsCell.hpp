#pragma once
// The grid cell of one designer collection: the cover picture (a placeholder until it arrives),
// the collection's title and the designer's name, whose text opens the designer's page from the
// cell's delegate screen. A picture that arrives for an earlier collection never stays on it.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageLoadError.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/ClothItemCollection.hpp"

namespace tavlin {

class CollectionsCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "CollectionsCell";
  static constexpr char kPlaceholderName[] = "cloth_placeholder_large";
  static constexpr char kDesignerNameIdentifier[] = "CollectionsCell.designerNameLabel";
  // The two lines under the cover.
  static constexpr double kTextHeight = 28;

  explicit CollectionsCell(const std::string& reuseIdentifier = kReuseIdentifier);

  void config(const ClothItemCollection& collection, bool hideDesignerName);
  void designerNameLabelTapped(kit::GestureRecognizer& recognizer);

  // The screen that opens the designer's page; none opens nothing.
  std::weak_ptr<kit::ViewController> delegate;

  const std::optional<ClothItemCollection>& clothItemCollection() const {
    return clothItemCollection_;
  }
  const std::shared_ptr<kit::ImageView>& coverImageView() const { return coverImageView_; }
  const std::shared_ptr<kit::Label>& itemTitleLabel() const { return itemTitleLabel_; }
  const std::shared_ptr<kit::Label>& designerNameLabel() const { return designerNameLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "CollectionsCell"; }

 private:
  void imageDidLoad(const std::optional<kit::ImageLoadError>& error, const std::string& address);

  std::shared_ptr<kit::ImageView> coverImageView_;
  std::shared_ptr<kit::Label> itemTitleLabel_;
  std::shared_ptr<kit::Label> designerNameLabel_;
  std::optional<ClothItemCollection> clothItemCollection_;
  bool wired_ = false;
};

}  // namespace tavlin
