#pragma once
// The paging image carousel: one slide per item (the item's loaded picture, else its first
// detail picture through the image cache), swiped sideways a page at a time. Screens that show a
// lookbook's items at their top (the lookbook editor and detail) hold one and refill it with
// setClothItems whenever the items change.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class ClothItem;
class ImageSlideView;

class ImageSlideViewDelegate {
 public:
  virtual ~ImageSlideViewDelegate() = default;
  virtual void imageSlideViewDidTapImage(ImageSlideView&, const std::shared_ptr<kit::Image>&) {}
  // `page` counts from 1.
  virtual void imageSlideViewDidShowPage(ImageSlideView&, int /*page*/) {}
};

class ImageSlideView : public kit::View, public kit::ScrollViewDelegate {
 public:
  static constexpr char kIdentifier[] = "ImageSlideView";
  static constexpr char kPageLabelIdentifier[] = "ImageSlideView.pageLabel";
  static constexpr char kPlaceholderImageName[] = "cloth_placeholder_large";

  static std::shared_ptr<ImageSlideView> fromNib(const kit::Rect& frame);
  explicit ImageSlideView(const kit::Rect& frame);

  // The items whose pictures are the slides; reloadData() draws them again.
  std::optional<std::vector<std::shared_ptr<ClothItem>>> clothItems;
  // Redraws the slides, keeping the page when it still exists.
  void reloadData();

  // Its own "page/count" label in a corner.
  bool showPageIndicator = true;
  // The page on screen, from 1; 1 while there are no slides.
  int pageNumber() const { return pageNumber_; }
  // The picture of the slide on screen; none without slides or before it has loaded.
  std::shared_ptr<kit::Image> currentImage() const;
  kit::ContentMode imageContentMode = kit::ContentMode::scaleAspectFill;
  std::weak_ptr<ImageSlideViewDelegate> delegate;
  const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }

  void layoutSubviews() override;
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  std::string kindName() const override { return "ImageSlideView"; }

 private:
  void updatePageLabel();

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::vector<std::shared_ptr<kit::ImageView>> slides_;
  std::shared_ptr<kit::Label> pageLabel_;
  int pageNumber_ = 1;
};

}  // namespace tavlin
