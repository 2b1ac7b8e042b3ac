#pragma once
// The paging carousel of a post's photos, each with its shop tags, or of a lookbook's items. The
// post row, the post editor and the home screen's slides use it. Tags are labels centred at their
// fractional position on the photo; while tags are editable a label can be dragged (the tag takes
// the new centre as fractions of the photo) and a tap opens the tag editor to change or delete
// it, otherwise a tap shows the tag's details.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageTag.hpp"
#include "src/posts/ImageSlideViewDelegate.hpp"

namespace tavlin {

class ClothItem;

class ImageSlideView : public kit::View, public kit::ScrollViewDelegate {
 public:
  static constexpr char kIdentifier[] = "ImageSlideView";
  static constexpr char kPageLabelIdentifier[] = "ImageSlideView.pageLabel";
  static constexpr char kTagLabelIdentifier[] = "ImageSlideView.tag";
  // Tag labels: at least this wide, the text's width plus the padding otherwise, this tall.
  static constexpr double kTagMinWidth = 60;
  static constexpr double kTagPadding = 14;
  static constexpr double kTagHeight = 25;
  static constexpr double kTagFadeDuration = 0.3;

  static std::shared_ptr<ImageSlideView> fromNib(const kit::Rect& frame);
  explicit ImageSlideView(const kit::Rect& frame);

  std::weak_ptr<ImageSlideViewDelegate> delegate;
  bool isTagEditable = false;
  bool isPinchable = false;
  bool tagsAreHidden = false;

  void setImageContentMode(kit::ContentMode mode);
  void setShowPageIndicator(bool show);
  bool showPageIndicator() const { return showPageIndicator_; }
  // The slides are the post's photos, each with its tag labels.
  void setPost(const std::shared_ptr<Post>& post);
  const std::shared_ptr<Post>& post() const { return post_; }
  // The slides are the items' pictures (a lookbook).
  void setClothItems(const std::vector<std::shared_ptr<ClothItem>>& items);

  // Fades the visible slide's tag labels out while tagsAreHidden, in otherwise.
  void updateTagVisibility();

  int pageCount() const { return static_cast<int>(pages_.size()); }
  // The slide shown, from 0.
  int currentIndex() const;
  // Moves to the slide `index` and tells the delegate, as a swipe does.
  void showPage(int index);
  // The tag labels of slide `index`, in tag order.
  std::vector<std::shared_ptr<kit::Label>> tagLabels(int index) const;
  const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }

  // Opens the tag's prompt: editable (change, delete) while tags are editable, details only
  // otherwise. The post editor's carousel and the rows both come here from a tap on a label.
  void tagLabelTapped(int index, const std::shared_ptr<PostImageTag>& tag);
  // Ends a drag of the label of `tag` on slide `index`: the tag takes the label's centre.
  void tagLabelMoved(int index, const std::shared_ptr<PostImageTag>& tag, kit::Label& label);

  void layoutSubviews() override;
  std::string kindName() const override { return "ImageSlideView"; }

  // kit::ScrollViewDelegate
  void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

 private:
  struct Page {
    std::shared_ptr<kit::View> container;
    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<PostImageInfo> info;
    std::vector<std::shared_ptr<kit::Label>> tags;
  };

  void rebuild();
  std::shared_ptr<kit::Label> makeTagLabel(int index, const std::shared_ptr<PostImageTag>& tag);
  void placeTagLabel(kit::Label& label, const PostImageTag& tag, kit::Size pageSize) const;
  void sizeTagLabel(kit::Label& label) const;
  void pageDidSettle();
  void updatePageLabel();

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::Label> pageLabel_;
  std::vector<Page> pages_;
  std::shared_ptr<Post> post_;
  kit::ContentMode imageContentMode_ = kit::ContentMode::scaleAspectFill;
  bool showPageIndicator_ = false;
  int lastReportedIndex_ = 0;
};

}  // namespace tavlin
