#pragma once
// A button of a navigation bar: a title or an image (or a system kind such as Done), a style and
// an action. Screens put them in their navigation item; the navigation bar makes a button for
// each and calls the action when it is tapped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"

namespace kit {

class View;

class BarButtonItem : public Object {
 public:
  enum class Style { plain, done };
  enum class SystemItem { done, cancel, edit, save, add, close };
  using Action = std::function<void(BarButtonItem&)>;

  BarButtonItem(std::string title, Style style, Action action);
  BarButtonItem(std::shared_ptr<Image> image, Style style, Action action);
  BarButtonItem(SystemItem item, Action action);
  explicit BarButtonItem(std::shared_ptr<View> customView);

  const std::optional<std::string>& title() const { return title_; }
  const std::shared_ptr<Image>& image() const { return image_; }
  Style style() const { return style_; }
  const std::shared_ptr<View>& customView() const { return customView_; }

  bool isEnabled = true;
  std::optional<Color> tintColor;
  std::string accessibilityIdentifier;

  // What a tap does; the bar calls it.
  void perform();

 private:
  std::optional<std::string> title_;
  std::shared_ptr<Image> image_;
  Style style_ = Style::plain;
  std::shared_ptr<View> customView_;
  Action action_;
};

}  // namespace kit
