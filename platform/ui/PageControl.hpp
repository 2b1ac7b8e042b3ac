#pragma once
// A row of page dots. A tap on the right half moves to the next page and on the left half to the
// previous one, sending value-changed; setting the page from code sends nothing.

#include <optional>

#include "platform/ui/Control.hpp"

namespace kit {

class PageControl : public Control {
 public:
  static constexpr double kDotSpacing = 16;
  static constexpr double kHeight = 26;

  using Control::Control;

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  // Clamped to the pages there are.
  void setCurrentPage(int page);
  bool hidesForSinglePage = false;
  std::optional<Color> pageIndicatorTintColor;
  std::optional<Color> currentPageIndicatorTintColor;

  // Whether the dots show: not with hidesForSinglePage and one page or none.
  bool showsDots() const { return !(hidesForSinglePage && pages_ <= 1); }
  Size sizeForNumberOfPages(int pages) const { return {pages * kDotSpacing, kHeight}; }
  Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }

  std::string kindName() const override { return "PageControl"; }
  std::string stateDescription() const override;

  void touchesEnded(const Touches& touches) override;

 private:
  int pages_ = 0;
  int current_ = 0;
};

}  // namespace kit
