#pragma once
// The face of the card after a deck's last item: a picture, a line of text and an explore-now
// button that goes to the host screen. The blank cards behind it hide all of that.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "src/discovery/NoMoreItemViewDelegate.hpp"

namespace tavlin {

class NoMoreItemView : public kit::View {
 public:
  static constexpr char kIdentifier[] = "NoMoreItemView";
  static constexpr char kMessageLabelIdentifier[] = "NoMoreItemView.messageLabel";
  static constexpr char kExploreNowButtonIdentifier[] = "NoMoreItemView.exploreNowButton";
  static constexpr char kImageName[] = "no_more_items";
  static constexpr char kMessage[] = "You have seen every item here";
  static constexpr char kExploreNowTitle[] = "EXPLORE NOW";

  static std::shared_ptr<NoMoreItemView> fromNib(const kit::Rect& frame);
  explicit NoMoreItemView(const kit::Rect& frame);

  std::shared_ptr<NoMoreItemViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NoMoreItemViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<kit::View>& contentContainer() const { return contentContainer_; }
  bool shouldHideAllContent = false;

  void exploreNowButtonTapped(kit::Button& sender);

  void layoutSubviews() override;
  std::string kindName() const override { return "NoMoreItemView"; }

 private:
  std::weak_ptr<NoMoreItemViewDelegate> delegate_;
  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<kit::View> contentContainer_;
  std::shared_ptr<kit::Label> messageLabel_;
  std::shared_ptr<kit::Button> exploreNowButton_;
};

}  // namespace tavlin
