#include "src/accounts/AccountsSamples.hpp"

#include <memory>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/SnapshotCatalog.hpp"
#include "platform/ui/Window.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"

namespace tavlin {

void registerAccountsSamples() {
  if (kit::SnapshotCatalog::find("new-login"))
    return;
  kit::SnapshotCatalog::add({"new-login",
                             "the landing sign-in screen while nobody is signed in",
                             [] { return std::make_shared<NewLoginVC>(); },
                             {}});
  kit::SnapshotCatalog::add({"login-form-validation",
                             "the sign-in form sent without a user name",
                             [] { return std::make_shared<LoginVC>(); },
                             [](kit::Window& window) {
                               if (auto form = std::dynamic_pointer_cast<LoginVC>(
                                       window.rootViewController()))
                                 form->signIn();
                               kit::MainQueue::main().runFor(1);
                             }});
}

}  // namespace tavlin
