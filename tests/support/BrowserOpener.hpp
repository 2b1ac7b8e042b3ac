#pragma once
// Stands where the desktop's opener (`xdg-open`) stands while a test runs: installed as
// kit::ExternalBrowser's opener for the object's life, it records every address the app hands
// to the desktop's browser, and answers that it was handed over (or not, when told to fail).
// expectOpensOnlyOnYes puts one "Open in Browser" question through every answer a person can
// give it.

#include <functional>
#include <string>
#include <vector>

#include "tools/walk/ControllerDriver.hpp"

namespace support {

class BrowserOpener {
 public:
  explicit BrowserOpener(bool hands = true);
  ~BrowserOpener();
  BrowserOpener(const BrowserOpener&) = delete;
  BrowserOpener& operator=(const BrowserOpener&) = delete;

  const std::vector<std::string>& addresses() const { return addresses_; }
  void clear() { addresses_.clear(); }

 private:
  bool hands_;
  std::vector<std::string> addresses_;
};

// Calls `ask` once for each way of answering the question it brings up (Escape, Return, "No",
// then "Yes") and expects that `opener` hears nothing until "Yes", and then `address` alone.
void expectOpensOnlyOnYes(ControllerDriver& driver,
                          const BrowserOpener& opener,
                          const std::function<void()>& ask,
                          const std::string& address);

}  // namespace support
