#pragma once
// The terms of use or the privacy policy, as HTML the service supplies, shown under the shared
// title bar. Opened from the side menu and the sign-in screen's links. The text is styled with the
// font of the screen's (hidden) text view of its style; the web view runs no script.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"
#include "src/shell/ScreenTitleBar.hpp"

namespace tavlin {

class WebDisplayVC : public kit::ViewController, private kelbrin::DisposeLog<WebDisplayVC> {
 public:
  enum class Style : int { termsOfUse = 0, privacyPolicy = 1 };

  static constexpr char kWebViewIdentifier[] = "WebDisplayVC.web";
  static constexpr char kSpinnerIdentifier[] = "WebDisplayVC.spinner";
  static constexpr char kBackIdentifier[] = "WebDisplayVC.back";
  static constexpr char kHTMLLogLine[] = "html description";

  WebDisplayVC(Style style, std::optional<std::string> htmlString);

  Style style() const { return style_; }
  static const char* title(Style style);
  // The style block appended after the service's HTML: the face and point size of `font`.
  static std::string styleBlock(const kit::Font& font);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);

  const std::shared_ptr<kit::WebView>& webView() const { return webView_; }

 private:
  void answered(const std::optional<std::string>& html);

  Style style_;
  std::optional<std::string> htmlString_;
  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::ActivityIndicatorView> grayIndicator_;
  std::shared_ptr<kit::WebView> webView_;
  std::shared_ptr<kit::TextView> termsOfUseTextView_;
  std::shared_ptr<kit::TextView> privacyPolicyTextView_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
