#pragma once
// The "Spotlight" tab: the spotlight articles, asked again each time the tab appears unless the
// service's kept list is less than an hour old. A new tab shows the kept list at once. Its load
// indicator never turns: the rows come in place. A list with no article says so in one line, and
// so does one that could not be had.

#include "kelbrin/DisposeLog.hpp"
#include "src/programme/SpotlightListVC.hpp"

namespace tavlin {

class SpotlightTabVC : public SpotlightListVC, private kelbrin::DisposeLog<SpotlightTabVC> {
 public:
  static constexpr char kTitle[] = "Spotlight";
  static constexpr char kIdentifierPrefix[] = "SpotlightTabVC";
  static constexpr char kTableIdentifier[] = "SpotlightTabVC.table";
  static constexpr char kMenuIdentifier[] = "SpotlightTabVC.menu";

  SpotlightTabVC();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void menuButtonTapped(kit::Button& sender);

 protected:
  void showFreshCache() override;
  void showEmptyPage() override;
};

}  // namespace tavlin
