#pragma once
// A modal alert whose content is a view of the caller's: a dimmed cover over the key window with
// a white window in the middle holding that view. showCustom() returns a responder through which
// the owner closes it and hears when it has closed; a tap on the cover closes it when the
// appearance allows. The alert holds its content view while it is open.
//
//   auto responder = CustomAlertView(appearance).showCustom(content, "", "", kit::Color(...));
//   responder->setDismissBlock([] { ... });
//   ... responder->close();

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class CustomAlertView;

// How the alert looks. Sizes in points; colours as 24-bit values where the callers give them so.
struct CustomAlertAppearance {
  double shadowOpacity = 0.7;
  double windowWidth = 300;
  double windowHeight = 178;
  double titleTop = 30;
  double titleHeight = 25;
  double textFieldHeight = 45;
  double buttonHeight = 45;
  double contentViewCornerRadius = 5;
  double fieldCornerRadius = 3;
  double buttonCornerRadius = 3;
  bool showCloseButton = true;
  bool showCircularIcon = true;
  bool shouldAutoDismiss = true;
  bool hideWhenBackgroundViewIsTapped = false;
  std::uint32_t contentViewColor = 0xFFFFFF;
  std::uint32_t contentViewBorderColor = 0xCCCCCC;
  std::uint32_t titleColor = 0x4D4D4D;
  bool dynamicAnimatorActive = false;
};

// The handle of an open alert.
class CustomAlertResponder {
 public:
  explicit CustomAlertResponder(std::weak_ptr<CustomAlertView> alert) : alert_(std::move(alert)) {}
  // Closes the alert (nothing once it has closed).
  void close();
  // Runs once when the alert has closed, however it closed.
  void setDismissBlock(std::function<void()> block);

 private:
  std::weak_ptr<CustomAlertView> alert_;
};

class CustomAlertView : public View {
 public:
  static constexpr char kIdentifier[] = "CustomAlertView";
  static constexpr char kWindowIdentifier[] = "CustomAlertView.window";
  static constexpr char kCoverIdentifier[] = "CustomAlertView.cover";

  explicit CustomAlertView(CustomAlertAppearance appearance = {});

  // Shows `content` in the alert's window over the key window; none when there is no key window.
  // The window takes the content's width and height plus a margin of 12 points on each side.
  static std::shared_ptr<CustomAlertResponder> showCustom(
      const CustomAlertAppearance& appearance,
      std::shared_ptr<View> content,
      const std::string& title,
      const std::string& subtitle,
      Color color);

  // The open alert on top, if any.
  static std::shared_ptr<CustomAlertView> current();

  void close();
  bool isOpen() const { return open_; }
  const std::shared_ptr<View>& contentView() const { return content_; }
  const std::shared_ptr<View>& alertWindow() const { return window_; }
  void layoutSubviews() override;
  std::string kindName() const override { return "CustomAlertView"; }

 private:
  friend class CustomAlertResponder;
  void coverTapped();

  CustomAlertAppearance appearance_;
  std::shared_ptr<View> cover_;
  std::shared_ptr<View> window_;
  std::shared_ptr<View> content_;
  std::function<void()> dismissBlock_;
  bool open_ = false;
};

}  // namespace kit
