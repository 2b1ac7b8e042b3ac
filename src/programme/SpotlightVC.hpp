#pragma once
// A stand-alone list of the spotlight articles, loaded when it opens and then page by page; it
// shows the service's kept list while that is fresh, and a message after an empty page. A first
// page that could not be had is asked for again when the list appears again.

#include <memory>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Label.hpp"
#include "src/programme/SpotlightListVC.hpp"

namespace tavlin {

class SpotlightVC : public SpotlightListVC, private kelbrin::DisposeLog<SpotlightVC> {
 public:
  static constexpr char kTitle[] = "Spotlight";
  static constexpr char kIdentifierPrefix[] = "SpotlightVC";
  static constexpr char kTableIdentifier[] = "SpotlightVC.table";
  static constexpr char kMessageIdentifier[] = "SpotlightVC.message";
  static constexpr const auto& kMessage = kNoArticlesText;

  SpotlightVC();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }

 protected:
  void showFreshCache() override;
  void showEmptyPage() override;
  void willRequest() override;
  void didAnswer() override;

 private:
  std::shared_ptr<kit::Label> messageLabel_;
};

}  // namespace tavlin
