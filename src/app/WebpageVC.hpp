#pragma once
// A general page viewer: one web address in an embedded web view under a navigation bar with a
// Done button, with a spinner until the page has loaded or failed (the web view then shows why).
// Only http and https addresses load.

#include <memory>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

namespace tavlin {

class WebpageVC : public kit::ViewController,
                  public kit::WebViewNavigationDelegate,
                  private kelbrin::DisposeLog<WebpageVC> {
 public:
  static constexpr char kNoNetworkText[] = "No Internet Connection";
  static constexpr double kLoadTimeout = 10;

  WebpageVC(std::string urlString, std::string titleText);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void doneButtonTapped();

  // kit::WebViewNavigationDelegate
  void webViewDidFinish(kit::WebView& webView) override;
  void webViewDidFail(kit::WebView& webView, const std::string& error) override;

  const std::shared_ptr<kit::WebView>& webView() const { return webView_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& webViewLoadIndicator() const {
    return webViewLoadIndicator_;
  }

 private:
  std::shared_ptr<kit::Label> noNetworkLabel_;
  std::shared_ptr<kit::View> webViewContainer_;
  std::shared_ptr<kit::ActivityIndicatorView> webViewLoadIndicator_;
  std::shared_ptr<kit::WebView> webView_;
  const std::string urlString_;
  const std::string titleText_;
  bool viewFirstAppear_ = true;
};

}  // namespace tavlin
