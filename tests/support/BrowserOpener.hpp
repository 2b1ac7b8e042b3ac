#pragma once
// Stands where the desktop's opener (`xdg-open`) stands while a test runs: installed as
// kit::ExternalBrowser's opener for the object's life, it records every address the app hands
// to the desktop's browser, and answers that it was handed over (or not, when told to fail).
// expectOpensOnlyOnYes puts one "Open in Browser" question through every answer a person can
// give it; expectLinksLeaveByTheOneRule puts every kind of link through one road out.

#include <functional>
#include <optional>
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

// One link as the service or a person may give it, and the address the desktop's browser gets
// for it on every road out (none: nothing asked, nothing opened).
struct LeavingLink {
  std::string link;
  std::optional<std::string> opened;
};
// Bare addresses, capitals in the scheme and host, blanks around, a user name before the host
// (shown one host, sent to another), other schemes.
const std::vector<LeavingLink>& leavingLinks();

// What a road does with a link that does not leave: nothing at all, or an alert that says
// "This link can't be opened." (a tap on an address the person can see).
enum class Refusal { silent, saysWhy };

// For each of leavingLinks(): `ask(link)` is the person's tap on a road that asks first; the
// question comes up and "Yes" hands the case's address alone to `opener`, or, for a link that
// does not leave, nothing is asked, nothing handed over, and the road refuses as `refusal` says.
void expectLinksLeaveByTheOneRule(ControllerDriver& driver,
                                  BrowserOpener& opener,
                                  const std::function<void(const std::string& link)>& ask,
                                  Refusal refusal = Refusal::silent);

}  // namespace support
