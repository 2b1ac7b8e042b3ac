#pragma once
// The in-app browser: a screen for one web address, presented full screen over the screen that
// opens a link. It shows the address's host in its bar with a Done button that closes it, and
// hands the address to the desktop's web browser (ExternalBrowser) when it first appears; the
// body says whether that worked once the desktop has answered (xdg-open's exit), and offers to
// open it again. Addresses that are not web addresses (ExternalBrowser::isWebAddress: another
// scheme, a user name before the host) are refused: the screen says so and nothing is handed over.
//
//   presenter->present(std::make_shared<kit::BrowserViewController>("https://example.com"), true);

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class BrowserViewController : public ViewController {
 public:
  static constexpr char kDoneButtonIdentifier[] = "BrowserViewController.done";
  static constexpr char kHostLabelIdentifier[] = "BrowserViewController.host";
  static constexpr char kAddressLabelIdentifier[] = "BrowserViewController.address";
  static constexpr char kStatusLabelIdentifier[] = "BrowserViewController.status";
  static constexpr char kOpenButtonIdentifier[] = "BrowserViewController.open";

  static constexpr char kOpenedText[] = "Opened in your web browser.";
  static constexpr const auto& kNotOpenedText = ExternalBrowser::kNotOpenedText;
  static constexpr char kRefusedText[] = "Only web addresses (http and https) can be opened.";

  explicit BrowserViewController(std::string url);

  const std::string& url() const { return url_; }
  // How many times the address was handed to the desktop's browser.
  int openCount() const { return opened_; }

  void loadView() override;
  void viewDidAppear(bool animated) override;

 private:
  void layout();
  void openInBrowser();
  void doneTapped();

  std::string url_;
  bool isWebAddress_ = false;
  bool appeared_ = false;
  bool opening_ = false;
  int opened_ = 0;
  std::shared_ptr<View> bar_;
  std::shared_ptr<Button> done_;
  std::shared_ptr<Label> host_;
  std::shared_ptr<Label> status_;
  std::shared_ptr<Label> address_;
  std::shared_ptr<Button> open_;
};

}  // namespace kit
