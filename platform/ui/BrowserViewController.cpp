/*
 * Builds the browser screen's views in code and places them by hand in layout. layout is the root
 * container's callback and is also rerun when the status text changes. On first appearance a web
 * address goes to ExternalBrowser, whose answer clears the busy flag, counts a success and
 * rewrites the status. Every callback reaches the controller through a weak pointer, so no view
 * keeps it alive.
 */
#include "platform/ui/BrowserViewController.hpp"

#include <algorithm>

#include "platform/ui/ContainerView.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

namespace {

constexpr double kBarHeight = 44;
constexpr double kBrowserViewControllerMargin = 20;
constexpr Color kBarColor{0.97, 0.97, 0.97, 1};
constexpr Color kBrowserViewControllerRuleColor{0.8, 0.8, 0.82, 1};

// The host of a web address, for the bar: "shop.example.com" of "https://shop.example.com/a".
std::string hostOf(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos)
    return url;
  const std::string host = url.substr(scheme + 3);
  return host.substr(0, host.find_first_of("/?#"));
}

}  // namespace

BrowserViewController::BrowserViewController(std::string url)
    : url_(std::move(url)), isWebAddress_(ExternalBrowser::isWebAddress(url_)) {
  modalPresentationStyle = ModalPresentationStyle::fullScreen;
}

void BrowserViewController::loadView() {
  std::weak_ptr<Object> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<BrowserViewController>(weak.lock()); };
  auto root = std::make_shared<ContainerView>(Screen::main().bounds(), [self] {
    if (auto browser = self())
      browser->layout();
  });
  root->setBackgroundColor(Color::white());

  bar_ = std::make_shared<View>();
  bar_->setBackgroundColor(kBarColor);
  root->addSubview(bar_);

  done_ = std::make_shared<Button>(Rect(), ButtonType::system);
  done_->setTitle("Done", ControlState::normal);
  done_->titleLabel()->setFont(Font::boldSystemFont(17));
  done_->accessibilityIdentifier = kDoneButtonIdentifier;
  done_->addAction(ControlEvent::touchUpInside, [self](Control&) {
    if (auto browser = self())
      browser->doneTapped();
  });
  bar_->addSubview(done_);

  host_ = std::make_shared<Label>();
  // Refused addresses are shown whole in the bar.
  host_->setText(isWebAddress_ ? hostOf(url_) : url_);
  host_->setFont(Font::systemFont(15));
  host_->setTextAlignment(TextAlignment::center);
  host_->setLineBreakMode(LineBreakMode::byTruncatingMiddle);
  host_->accessibilityIdentifier = kHostLabelIdentifier;
  bar_->addSubview(host_);

  auto rule = std::make_shared<View>();
  rule->setBackgroundColor(kBrowserViewControllerRuleColor);
  // The tag lets layout find the rule with viewWithTag, since no member holds it.
  rule->setTag(1);
  bar_->addSubview(rule);

  status_ = std::make_shared<Label>();
  // For a web address this stays empty until ExternalBrowser answers.
  status_->setText(isWebAddress_ ? "" : kRefusedText);
  status_->setFont(Font::boldSystemFont(17));
  status_->setNumberOfLines(0);
  status_->setTextAlignment(TextAlignment::center);
  status_->accessibilityIdentifier = kStatusLabelIdentifier;
  root->addSubview(status_);

  address_ = std::make_shared<Label>();
  address_->setText(url_);
  address_->setFont(Font::systemFont(14));
  address_->setTextColor(Color::gray());
  address_->setNumberOfLines(3);
  address_->setLineBreakMode(LineBreakMode::byTruncatingMiddle);
  address_->setTextAlignment(TextAlignment::center);
  address_->accessibilityIdentifier = kAddressLabelIdentifier;
  root->addSubview(address_);

  open_ = std::make_shared<Button>(Rect(), ButtonType::system);
  open_->setTitle("Open in Browser", ControlState::normal);
  open_->accessibilityIdentifier = kOpenButtonIdentifier;
  open_->setHidden(!isWebAddress_);
  open_->addAction(ControlEvent::touchUpInside, [self](Control&) {
    if (auto browser = self())
      browser->openInBrowser();
  });
  root->addSubview(open_);

  setView(root);
  // This comes after setView, so layout finds the root through viewIfLoaded instead of returning
  // early.
  layout();
}

void BrowserViewController::layout() {
  const auto root = viewIfLoaded();
  if (!root)
    return;
  const Rect b = root->bounds();
  // The bar reaches up under the status bar, with its 44-point row below it. Done spans 8 to 72,
  // and the host label spans 80 to width − 80. On a 375-point width the host gets 215 points.
  const double top = Screen::main().statusBarHeight();
  bar_->setFrame(Rect(b.minX(), b.minY(), b.width(), top + kBarHeight));
  done_->setFrame(Rect(8, top, 64, kBarHeight));
  host_->setFrame(Rect(80, top, std::max(0.0, b.width() - 160), kBarHeight));
  if (auto rule = bar_->viewWithTag(1))
    rule->setFrame(Rect(0, top + kBarHeight - 0.5, b.width(), 0.5));
  const double width = std::max(0.0, b.width() - 2 * kBrowserViewControllerMargin);
  // The body starts 35% of the way down, e.g. at 280 on an 800-point root at y 0. Status, address
  // and a centred 180-wide Open button follow, with gaps of 10 and 20 points. Label heights come
  // from their current text.
  double y = b.minY() + b.height() * 0.35;
  const double statusHeight = status_->sizeThatFits({width, 0}).height;
  status_->setFrame(Rect(kBrowserViewControllerMargin, y, width, statusHeight));
  y += statusHeight + 10;
  const double addressHeight = address_->sizeThatFits({width, 0}).height;
  address_->setFrame(Rect(kBrowserViewControllerMargin, y, width, addressHeight));
  y += addressHeight + 20;
  open_->setFrame(Rect(b.midX() - 90, y, 180, 44));
}

void BrowserViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Only the first appearance hands the address over; coming back from another screen does not
  // reopen it.
  if (appeared_)
    return;
  appeared_ = true;
  if (isWebAddress_)
    openInBrowser();
}

void BrowserViewController::openInBrowser() {
  // Refused addresses are ignored, and so are taps while a hand-over still waits for its answer.
  if (!isWebAddress_ || opening_)
    return;
  // One hand-over at a time; the button waits for its answer.
  opening_ = true;
  open_->setEnabled(false);
  std::weak_ptr<Object> weak = weak_from_this();
  ExternalBrowser::open(url_, [weak](bool handed) {
    auto browser = std::static_pointer_cast<BrowserViewController>(weak.lock());
    // If the screen is gone by the time the answer comes, nothing is touched.
    if (!browser)
      return;
    browser->opening_ = false;
    if (handed)
      ++browser->opened_;
    browser->open_->setEnabled(true);
    browser->status_->setText(handed ? kOpenedText : kNotOpenedText);
    // The new status text may take a different height, so the body is laid out again.
    browser->layout();
  });
}

void BrowserViewController::doneTapped() {
  dismiss(true);
}

}  // namespace kit
