#pragma once
// One spotlight article as a rounded card with a soft shadow: its picture, two upper-case lines,
// "BY: " and the author, and the date. The list look shows the list picture; the detail look (the
// article's header) shows the cover picture with an overlay that repeats the texts.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/model/Spotlight.hpp"

namespace tavlin {

class SpotlightTableCell;

class SpotlightTableCellDelegate {
 public:
  virtual ~SpotlightTableCellDelegate() = default;
  virtual void spotlightTableCellDidTapRedeem(SpotlightTableCell& cell, kit::Button& button) = 0;
};

class SpotlightTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "SpotlightTableCell";
  static constexpr char kImageIdentifier[] = "SpotlightTableCell.image";
  static constexpr char kTitleIdentifier[] = "SpotlightTableCell.title";
  static constexpr char kSubtitleIdentifier[] = "SpotlightTableCell.subtitle";
  static constexpr char kByIdentifier[] = "SpotlightTableCell.by";
  static constexpr char kDateIdentifier[] = "SpotlightTableCell.date";
  static constexpr char kDetailIdentifier[] = "SpotlightTableCell.detail";
  // The author line of an article that names none.
  static constexpr char kDefaultAuthor[] = "TAVLIN";
  static constexpr double kCornerRadius = 10;

  explicit SpotlightTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // Shows `spotlight`: the list look when `hideDetail` is true, the detail look otherwise.
  void configure(const std::shared_ptr<Spotlight>& spotlight, bool hideDetail);
  void redeemButtonTapped(kit::Button& sender);

  // "BY: " and the upper-cased author, or the default author.
  static std::string byLine(const Spotlight& spotlight);

  const std::shared_ptr<Spotlight>& spotlights() const { return spotlights_; }
  const std::shared_ptr<kit::ImageView>& spotImageView() const { return spotImageView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<kit::Label>& byLabel() const { return byLabel_; }
  const std::shared_ptr<kit::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<kit::View>& detailView() const { return detailView_; }
  const std::shared_ptr<kit::Label>& lblDetailTitle() const { return lblDetailTitle_; }
  const std::shared_ptr<kit::Label>& lblDetailSubTitle() const { return lblDetailSubTitle_; }
  const std::shared_ptr<kit::Label>& lblDetailBy() const { return lblDetailBy_; }
  const std::shared_ptr<kit::Label>& lblDetailDate() const { return lblDetailDate_; }
  // The picture's height: the loaded picture's, until then the card's picture area.
  const std::shared_ptr<kit::LayoutConstraint>& spotImageVHeightConstr() const {
    return spotImageVHeightConstr_;
  }
  const std::shared_ptr<kit::View>& containerView() const { return containerView_; }
  const std::shared_ptr<kit::View>& clippingView() const { return clippingView_; }

  std::weak_ptr<SpotlightTableCellDelegate> delegate;

  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> clippingView_;
  std::shared_ptr<kit::ImageView> spotImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> subtitleLabel_;
  std::shared_ptr<kit::Label> byLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::View> detailView_;
  std::shared_ptr<kit::Label> lblDetailTitle_;
  std::shared_ptr<kit::Label> lblDetailSubTitle_;
  std::shared_ptr<kit::Label> lblDetailBy_;
  std::shared_ptr<kit::Label> lblDetailDate_;
  std::shared_ptr<kit::LayoutConstraint> spotImageVHeightConstr_;
  std::shared_ptr<Spotlight> spotlights_;
};

}  // namespace tavlin
