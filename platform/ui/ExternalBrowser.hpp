#pragma once
// Hands web addresses to the desktop's own web browser: the in-app browser and the share sheet
// call open(). Only http and https addresses ever leave the app; anything else (files, scripts,
// other schemes) is refused. Where they go is a hook: nothing opens until an opener is set. The
// desktop window's entry points set openWithDesktop, which runs `xdg-open ADDRESS` directly (the
// address is its one argument, never part of a shell command); tests set an opener that records
// what it was given.

#include <functional>
#include <string>
#include <string_view>

namespace kit {

class ExternalBrowser {
 public:
  // Answers whether the address was handed over.
  using Opener = std::function<bool(const std::string& url)>;

  // An http or https address with a host, and no spaces or control characters.
  static bool isWebAddress(std::string_view url);
  // Hands a web address to the opener. False when it is not a web address, when no opener is
  // set or when the opener could not hand it over.
  static bool open(const std::string& url);
  // Replaces the opener; an empty one opens nothing (the state of a fresh process).
  static void setOpener(Opener opener);
  static bool hasOpener();

  // Starts `xdg-open url` from the PATH with its input from /dev/null, and collects its exit in
  // the background. False when it cannot be started or the address is not a web address.
  static bool openWithDesktop(const std::string& url);
};

}  // namespace kit
