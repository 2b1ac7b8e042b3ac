#pragma once
// Hands web addresses to the desktop's own web browser: the in-app browser, the share sheet and
// the app's "Open in Browser" question call open(). Only well-formed http and https addresses
// ever leave (isWebAddress); anything else (files, scripts, other schemes, a user name before the
// host) is refused. Where they go is a hook: nothing opens until an opener is set. The desktop
// window's entry points set openWithDesktop, which runs `xdg-open ADDRESS` directly (the address
// is its one argument, never part of a shell command); tests set an opener that records what it
// was given.

#include <functional>
#include <string>
#include <string_view>

namespace kit {

class ExternalBrowser {
 public:
  // Hears once, on the main queue, whether the browser has the address.
  using Completion = std::function<void(bool opened)>;
  // Hands the address over and answers through `done`, at once or later.
  using Opener = std::function<void(const std::string& url, Completion done)>;

  // How long xdg-open may run before it counts as having reached a browser: it exits at once
  // when it finds none, but may run the browser itself and only exit when the browser does.
  static constexpr double kHandOverSeconds = 5;
  // What a person is told when the browser could not be reached.
  static constexpr char kNotOpenedText[] = "Your web browser could not be opened.";

  // "http" or "https" in any letter case, "://", a host of letters, digits, "-" and "." (bytes
  // beyond ASCII allowed, not beginning with "." or "-") with an optional port of 1 to 5 digits,
  // then nothing, a path, a query or a fragment; no user name or password, no white space or
  // control characters anywhere.
  static bool isWebAddress(std::string_view url);
  // Hands a web address to the opener; `done` (which may be empty) hears whether the browser
  // has it: false at once when it is not a web address or no opener is set.
  static void open(const std::string& url, Completion done);
  // Replaces the opener; an empty one opens nothing (the state of a fresh process).
  static void setOpener(Opener opener);
  static bool hasOpener();

  // Starts `xdg-open url` from the PATH with its input from /dev/null. `done` hears false when it
  // cannot be started, when the address is not a web address and when xdg-open exits with a
  // failure status (3 when it finds no browser) or a signal; true when it exits with 0 or is
  // still running after kHandOverSeconds on the main queue's clock.
  static void openWithDesktop(const std::string& url, Completion done);
  // The program openWithDesktop runs in place of xdg-open (a path, or a name looked up on the
  // PATH), so that tests can stand one in without changing the process's environment; a fresh
  // process runs "xdg-open".
  static void setDesktopProgram(std::string program);
};

}  // namespace kit
