/*
 * Builds the screen that shows the terms of use or the privacy policy as HTML in a web view under
 * a title bar. viewDidLoad lays out the views, shows any HTML passed to the constructor at once,
 * starts the spinner and asks AppService for the document of the screen's style. answered then
 * stops the spinner and reloads the web view with the reply plus a style block. The two text views
 * stay hidden and only carry the font that each style's HTML is set in.
 */
#include "src/shell/WebDisplayVC.hpp"

#include <charconv>

#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/AppService.hpp"
#include "src/model/Console.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

namespace {

// The faces the HTML of each style is set in.
const kit::Font kTermsFont{"AvenirNext-Regular", 15};
const kit::Font kPrivacyFont{"AvenirNext-Regular", 15};

// A point size as a floating number always with a fraction: 15 gives "15.0", 15.5 "15.5".
std::string pointSizeText(double size) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, size);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".e") == std::string::npos)
    text += ".0";
  return text;
}

}  // namespace

WebDisplayVC::WebDisplayVC(Style style, std::optional<std::string> htmlString)
    : style_(style), htmlString_(std::move(htmlString)) {}

const char* WebDisplayVC::title(Style style) {
  return style == Style::termsOfUse ? "Terms Of Use" : "Privacy Policy";
}

// For a 15-point "AvenirNext-Regular" font this gives "<style>body{font-family:
// 'AvenirNext-Regular'; font-size:15.0px;}</style>", with the point size written as a pixel size.
std::string WebDisplayVC::styleBlock(const kit::Font& font) {
  return "<style>body{font-family: '" + font.name + "'; font-size:" + pointSizeText(font.size) +
         "px;}</style>";
}

void WebDisplayVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void WebDisplayVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  const kit::Size size = root.bounds().size;
  titleBar_.emplace(root, title(style_), "WebDisplayVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(sharedAs<WebDisplayVC>(), &WebDisplayVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);

  const double top = titleBar_->bottom();
  webView_ = std::make_shared<kit::WebView>(kit::Rect{0, top, size.width, size.height - top});
  webView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                kit::AutoresizingMask::flexibleHeight);
  webView_->accessibilityIdentifier = kWebViewIdentifier;
  // Index 0 puts the web view beneath the title bar and beneath the spinner added later.
  root.insertSubview(webView_, 0);

  termsOfUseTextView_ = std::make_shared<kit::TextView>(kit::Rect{16, top + 16, 100, 40});
  termsOfUseTextView_->setFont(kTermsFont);
  privacyPolicyTextView_ = std::make_shared<kit::TextView>(kit::Rect{16, top + 16, 100, 40});
  privacyPolicyTextView_->setFont(kPrivacyFont);

  grayIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  grayIndicator_->color = kit::Color::gray();
  grayIndicator_->setHidesWhenStopped(true);
  grayIndicator_->setCenter({size.width / 2, top + 60});
  grayIndicator_->accessibilityIdentifier = kSpinnerIdentifier;
  root.addSubview(grayIndicator_);

  // HTML given at construction shows while the service reply is pending, and the reply replaces
  // it.
  if (htmlString_)
    webView_->loadHTMLString(*htmlString_, std::nullopt);

  for (const auto& textView : {termsOfUseTextView_, privacyPolicyTextView_}) {
    textView->setHidden(true);
    textView->scrollsToTop = false;
    root.addSubview(textView);
  }

  grayIndicator_->startAnimating();
  auto done =
      replies_.wrap([this](auto, auto, bool, std::optional<std::string> html) { answered(html); });
  if (style_ == Style::termsOfUse)
    AppService::getTermsOfUse(done);
  else
    AppService::getPrivacyPolicy(done);
}

// Any reply stops the spinner. A reply without HTML leaves the web view showing whatever it
// already had: the constructor's HTML, or nothing.
void WebDisplayVC::answered(const std::optional<std::string>& html) {
  grayIndicator_->stopAnimating();
  if (!html)
    return;
  Console::writeLine(kHTMLLogLine);
  const auto& styled = style_ == Style::termsOfUse ? termsOfUseTextView_ : privacyPolicyTextView_;
  webView_->loadHTMLString(*html + styleBlock(styled->font()), std::nullopt);
}

void WebDisplayVC::viewDidLayoutSubviews() {
  for (const auto& textView : {termsOfUseTextView_, privacyPolicyTextView_}) {
    if (textView)
      textView->setContentOffset({0, 0}, false);
  }
}

void WebDisplayVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

}  // namespace tavlin
