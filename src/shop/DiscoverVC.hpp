#pragma once
// Brand discovery ("Shop by Brand"): the designers, people and the women's and men's item
// categories on side-by-side pages under a tab bar. Opened by the Shop tab for all designers or
// for the designers of one category.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class DiscoverVC : public kit::ViewController, private kelbrin::DisposeLog<DiscoverVC> {
 public:
  static constexpr char kTitle[] = "Shop by Brand";

  // Set by the opener before the view loads: empty for every designer.
  std::string categoryId;
  std::optional<std::string> titleHeaderText;

  DiscoverVC();
  ~DiscoverVC() override;

 private:
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
