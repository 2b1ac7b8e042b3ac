#pragma once
// A carousel of the home's promotion slides: one picture per slide in the shared carousel
// (ImageSlideView). A tap on a slide that points at the post feed selects the main tab bar's
// feed tab; any other slide opens its web address in the in-app browser over the screen given
// as `delegate`.

#include <memory>
#include <vector>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/FeedPromoSlide.hpp"
#include "src/ui/ImageSlideView.hpp"

namespace tavlin {

class FeedPromoSlideCollectionCell : public kit::CollectionViewCell, public ImageSlideViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "FeedPromoSlideCollectionCell";
  static constexpr char kSecondReuseIdentifier[] = "FeedPromoSlideCollectionCell_2";
  // The main tab bar's tab of the post feed.
  static constexpr int kFeedTabIndex = 2;

  explicit FeedPromoSlideCollectionCell(std::string reuseIdentifier = kReuseIdentifier);

  // The height an owner gives the carousel.
  double cellHeight = 100;
  // The screen the in-app browser opens over.
  std::weak_ptr<kit::ViewController> delegate;

  // Shows the slides' pictures in the carousel, this cell answering its taps, and remembers the
  // screen to open links over.
  void configure(std::vector<FeedPromoSlide> slides,
                 const std::shared_ptr<kit::ViewController>& presenter);
  const std::vector<FeedPromoSlide>& feedPromoSlides() const { return feedPromoSlides_; }
  const std::shared_ptr<ImageSlideView>& imageSlideView() const { return imageSlideView_; }

  void imageSlideViewDidSelectItemAt(ImageSlideView& view, int index) override;

  void layoutSubviews() override;
  std::string kindName() const override { return "FeedPromoSlideCollectionCell"; }

 private:
  std::shared_ptr<ImageSlideView> imageSlideView_;
  std::vector<FeedPromoSlide> feedPromoSlides_;
};

}  // namespace tavlin
