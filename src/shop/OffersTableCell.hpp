#pragma once
// One offer of the Offers tab: the offer's picture on a white card with a flat grey shadow. The
// designer strip of the row is always hidden.

#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class Offers;

class OffersTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "OffersTableCell";

  explicit OffersTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  void configure(const Offers& offer);

  void layoutSubviews() override;
  std::string kindName() const override { return "OffersTableCell"; }

  const std::shared_ptr<kit::View>& designerView() const { return designerView_; }
  const std::shared_ptr<kit::ImageView>& offerImageV() const { return offerImageV_; }
  const std::shared_ptr<kit::View>& containerView() const { return containerView_; }

 private:
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> clippingView_;
  std::shared_ptr<kit::ImageView> offerImageV_;
  std::shared_ptr<kit::View> designerView_;
};

// The card look of the shop's picture rows: a clear container with a flat light-grey shadow
// 3 points below, holding a white clipping view with square corners.
void styleShopCard(kit::View& containerView, kit::View& clippingView);

}  // namespace tavlin
