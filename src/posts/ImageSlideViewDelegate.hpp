#pragma once
// What the paging carousel of a post's photos (or a lookbook's items) tells its owner: a tap on
// the picture, the page now shown (counted from 1) and a tap on an item. Each has an empty default.

namespace tavlin {

class ImageSlideView;

class ImageSlideViewDelegate {
 public:
  virtual ~ImageSlideViewDelegate() = default;
  virtual void imageSlideViewDidTapImage(ImageSlideView& /*view*/, int /*index*/) {}
  virtual void imageSlideViewDidShowPage(ImageSlideView& /*view*/, int /*page*/) {}
  virtual void imageSlideViewDidSelectItemAt(ImageSlideView& /*view*/, int /*index*/) {}
};

}  // namespace tavlin
