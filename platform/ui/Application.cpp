/*
 * Keeps one Application in a static slot: it is created on the first sharedPointer() call and
 * cleared by the registered reset. Life-cycle moves tell the delegate first and then post the
 * matching notification with the application as object. Entry points hold a strong reference to
 * themselves, so a delegate or observer that drops the shared instance cannot destroy it mid-call.
 * canOpenURL records each question and checks its scheme against the openable set. Push
 * registration answers on the main queue with the configured outcome. Status-bar queries start at
 * the key window's root, step through full-screen presentations and then follow the child each
 * controller names.
 */
#include "platform/ui/Application.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

std::shared_ptr<Application>& instance() {
  static std::shared_ptr<Application> app;
  return app;
}

// Initialising this flag registers the reset during static initialisation.
const bool kApplicationReset = registerReset([] { instance().reset(); });

// The scheme of a URL text, lower-cased; empty when it has none.
std::string schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    const bool allowed =
        std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!allowed)
      return {};
    scheme.push_back(static_cast<char>(std::tolower(c)));
  }
  return scheme;
}

// Warns depth first: the controller, then its children, then the screen it presented.
void warnAll(const std::shared_ptr<ViewController>& controller) {
  if (!controller)
    return;
  controller->didReceiveMemoryWarning();
  // The child list is copied, so a handler that changes the children does not disturb the loop.
  const auto children = controller->children();
  for (const auto& child : children)
    warnAll(child);
  // A presented screen is followed only from its own presenter.
  if (auto presented = controller->presentedViewController();
      presented && presented->presentingViewController() == controller) {
    warnAll(presented);
  }
}

}  // namespace

std::shared_ptr<Application> Application::sharedPointer() {
  auto& app = instance();
  // After a reset, the next call creates a fresh application.
  if (!app)
    app = std::make_shared<Application>();
  return app;
}

Application& Application::shared() {
  return *sharedPointer();
}

void Application::post(const char* name) {
  NotificationCenter::defaultCenter().post(name, shared_from_this());
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate,
                         const LaunchOptions& options) {
  const auto keepAlive = shared_from_this();
  delegate_ = std::move(delegate);
  launched_ = true;
  // The app is inactive during the delegate's launch and becomes active afterwards whatever the
  // delegate answers; the answer is only returned.
  state_ = State::inactive;
  bool answer = true;
  if (auto d = delegate_)
    answer = d->didFinishLaunchingWithOptions(*this, options);
  becomeActive();
  return answer;
}

int Application::main(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
  shared().launch(std::move(delegate), options);
  // Blocks until the queue quits. The launch answer is dropped and the result is 0.
  MainQueue::main().run();
  return 0;
}

void Application::becomeActive() {
  state_ = State::active;
  if (auto d = delegate_)
    d->applicationDidBecomeActive(*this);
  post(didBecomeActiveNotification);
}

void Application::enterBackground() {
  if (state_ == State::background)
    return;
  const auto keepAlive = shared_from_this();
  // Resign-active messages are sent only when leaving the active state; from inactive the app goes
  // straight to background.
  if (state_ == State::active) {
    if (auto d = delegate_)
      d->applicationWillResignActive(*this);
    post(willResignActiveNotification);
  }
  state_ = State::background;
  if (auto d = delegate_)
    d->applicationDidEnterBackground(*this);
  post(didEnterBackgroundNotification);
}

void Application::enterForeground() {
  if (state_ != State::background)
    return;
  const auto keepAlive = shared_from_this();
  if (auto d = delegate_)
    d->applicationWillEnterForeground(*this);
  post(willEnterForegroundNotification);
  // Passing through inactive gives the order: will enter foreground, then did become active.
  state_ = State::inactive;
  becomeActive();
}

void Application::terminate() {
  const auto keepAlive = shared_from_this();
  if (auto d = delegate_)
    d->applicationWillTerminate(*this);
  // State is left unchanged.
  post(willTerminateNotification);
}

void Application::receiveMemoryWarning() {
  const auto keepAlive = shared_from_this();
  if (auto d = delegate_)
    d->applicationDidReceiveMemoryWarning(*this);
  post(didReceiveMemoryWarningNotification);
  if (auto window = keyWindow())
    warnAll(window->rootViewController());
}

bool Application::openURLFromOtherApp(const std::string& url,
                                      const std::string& sourceApplication,
                                      const std::any& annotation) {
  const auto keepAlive = shared_from_this();
  // The copy keeps the delegate alive through the call. Without a delegate the answer is false.
  auto d = delegate_;
  return d && d->openURL(*this, url, sourceApplication, annotation);
}

std::shared_ptr<Window> Application::keyWindow() const {
  return Window::keyWindow();
}

bool Application::canOpenURL(std::string_view url) {
  // Malformed URLs are recorded too.
  queried_.emplace_back(url);
  const std::string scheme = schemeOf(url);
  // Matching is exact against the lower-cased scheme, so schemes given to setOpenableSchemes must
  // be lower case to match.
  return !scheme.empty() && schemes_.contains(scheme);
}

std::vector<std::uint8_t> Application::defaultDeviceToken() {
  std::vector<std::uint8_t> token(32);
  // Bytes i * 7 + 1 give 1, 8, 15 and so on up to 218 at i = 31, all within a byte.
  for (std::size_t i = 0; i < token.size(); ++i)
    token[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return token;
}

void Application::registerForRemoteNotifications() {
  // The count and the registered flag are set even when no answer will come.
  ++registrations_;
  registered_ = true;
  if (std::holds_alternative<NoAnswer>(registrationOutcome_))
    return;
  std::weak_ptr<Object> weak = weak_from_this();
  // The outcome is copied now, so changing it later does not alter an answer already queued. The
  // weak pointer means a queued answer neither keeps a reset app alive nor reaches it.
  MainQueue::main().async([weak, outcome = registrationOutcome_] {
    auto self = std::static_pointer_cast<Application>(weak.lock());
    if (!self || !self->delegate_)
      return;
    auto d = self->delegate_;
    if (const auto* token = std::get_if<std::vector<std::uint8_t>>(&outcome)) {
      d->didRegisterForRemoteNotificationsWithDeviceToken(*self, *token);
    } else if (const auto* error = std::get_if<std::string>(&outcome)) {
      // The flag is cleared before the delegate hears the error.
      self->registered_ = false;
      d->didFailToRegisterForRemoteNotificationsWithError(*self, *error);
    }
  });
}

Rect Application::statusBarFrame() const {
  const Rect screen = Screen::main().bounds();
  return Rect(0, 0, screen.width(), Screen::main().statusBarHeight());
}

std::shared_ptr<ViewController> Application::statusBarController() const {
  const auto window = keyWindow();
  if (!window || !window->rootViewController())
    return nullptr;
  auto controller = window->rootViewController();
  // Walks the whole chain, so the deepest full-screen screen wins even if a non-full-screen one
  // sits above it: root, then A (full screen), then B gives A.
  for (auto v = controller->presentedViewController(); v; v = v->presentedViewController()) {
    // Only a screen that covers everything takes over the status bar.
    if (v->shownStyle_ == ModalPresentationStyle::fullScreen)
      controller = v;
  }
  return controller;
}

StatusBarStyle Application::statusBarStyle() const {
  auto controller = statusBarController();
  if (!controller)
    return StatusBarStyle::default_;
  // Follows the named child until a controller names none.
  while (auto child = controller->childForStatusBarStyle())
    controller = child;
  return controller->preferredStatusBarStyle();
}

bool Application::isStatusBarHidden() const {
  auto controller = statusBarController();
  if (!controller)
    return false;
  while (auto child = controller->childForStatusBarHidden())
    controller = child;
  return controller->prefersStatusBarHidden();
}

}  // namespace kit
