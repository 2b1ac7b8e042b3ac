/*
 * Shows one page. loadView builds a root holding a full-size container with the spinner and a
 * label; viewDidLoad sets the title and the Done button. The first viewDidAppear adds the web view
 * and starts the load, and the navigation delegate callbacks stop the spinner on success or
 * failure.
 */
#include "src/app/WebpageVC.hpp"

#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

WebpageVC::WebpageVC(std::string urlString, std::string titleText)
    : urlString_(std::move(urlString)), titleText_(std::move(titleText)) {}

void WebpageVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  webViewContainer_ = std::make_shared<kit::View>(root->bounds());
  webViewContainer_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                         kit::AutoresizingMask::flexibleHeight);
  root->addSubview(webViewContainer_);
  noNetworkLabel_ = std::make_shared<kit::Label>(kit::Rect{16, 120, 343, 24});
  noNetworkLabel_->setTextAlignment(kit::TextAlignment::center);
  root->addSubview(noNetworkLabel_);
  webViewLoadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  webViewLoadIndicator_->setHidesWhenStopped(true);
  webViewLoadIndicator_->setCenter({root->bounds().size.width / 2, 160});
  webViewContainer_->addSubview(webViewLoadIndicator_);
  setView(root);
}

void WebpageVC::viewDidLoad() {
  navigationItem().setTitle(titleText_);
  // A weak pointer keeps the bar button's action from holding the screen alive; once the screen is
  // gone, a tap does nothing.
  std::weak_ptr<WebpageVC> weak = sharedAs<WebpageVC>();
  navigationItem().setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::BarButtonItem::SystemItem::done, [weak](kit::BarButtonItem&) {
        if (auto self = weak.lock())
          self->doneButtonTapped();
      }));
  noNetworkLabel_->setAlpha(0);
  noNetworkLabel_->setText(kNoNetworkText);
  webViewLoadIndicator_->color = kit::Color::gray();
}

void WebpageVC::viewDidAppear(bool) {
  // Only the first appearance builds and loads, so coming back from a pushed screen keeps the page
  // as it was.
  if (!viewFirstAppear_)
    return;
  viewFirstAppear_ = false;
  webView_ = std::make_shared<kit::WebView>(webViewContainer_->bounds());
  webView_->setNavigationDelegate(
      std::static_pointer_cast<kit::WebViewNavigationDelegate>(sharedAs<WebpageVC>()));
  webViewContainer_->addSubview(webView_);
  // The web view is added after the spinner, so the spinner is raised back above it.
  webViewContainer_->bringSubviewToFront(*webViewLoadIndicator_);
  const auto url = WebLink::openableURL(urlString_);
  // The page loads only when openableURL gives back the exact string; otherwise the web view stays
  // blank and the spinner never starts.
  if (!url || *url != urlString_)
    return;
  // The request bypasses the local cache and times out after kLoadTimeout, ten seconds.
  webView_->load({*url, kit::WebView::CachePolicy::reloadIgnoringLocalCacheData, kLoadTimeout});
  webViewLoadIndicator_->startAnimating();
}

void WebpageVC::webViewDidFinish(kit::WebView&) {
  // Stopping also hides the spinner, since loadView set it to hide when stopped.
  webViewLoadIndicator_->stopAnimating();
}

void WebpageVC::webViewDidFail(kit::WebView&, const std::string&) {
  webViewLoadIndicator_->stopAnimating();
}

void WebpageVC::doneButtonTapped() {
  goBack(*this, true);
}

}  // namespace tavlin
