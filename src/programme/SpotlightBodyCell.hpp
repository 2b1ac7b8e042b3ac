#pragma once
// The body of a spotlight article under its header: the service's HTML in the app's medium face
// at 13 points, as tall as the text needs. Nothing in it runs or loads; a tapped link goes to the
// delegate.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/HtmlView.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class SpotlightBodyCell : public kit::TableViewCell, public kit::HtmlViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "SpotlightBodyCell";
  static constexpr char kBodyIdentifier[] = "SpotlightBodyCell.body";
  static constexpr double kPadding = 10;

  explicit SpotlightBodyCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // The body as HTML with the face's style appended; none empties the row.
  void configure(const std::optional<std::string>& text);
  // The style element appended to every body.
  static std::string styleBlock();

  const std::shared_ptr<kit::HtmlView>& bodyView() const { return bodyView_; }
  // Hears the links tapped in the body.
  std::function<void(const std::string& address)> linkTapped;

  kit::Size sizeThatFits(kit::Size size) const override;
  void layoutSubviews() override;
  // kit::HtmlViewDelegate
  void htmlViewDidTapLink(kit::HtmlView& view, const std::string& address) override;

 private:
  std::shared_ptr<kit::HtmlView> bodyView_;
};

}  // namespace tavlin
