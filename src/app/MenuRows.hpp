#pragma once
// The side menu's rows, in the order they show: the one place where a row is added, moved or
// taken away. Each row says who it is, its title, the picture at its end, when it shows and what a
// tap on it does; the menu builds its table from this list alone, and everything else (the app
// walk, the tests) names a row by its identity and finds its place here. The build refuses a
// list whose rows are out of section order, share an identity, or open a screen without saying
// which.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/WebDisplayVC.hpp"

namespace tavlin {

// A row's identity, in an order of its own (by name) rather than the menu's: an identity is never
// a place, and code that took one for the other would open the wrong screen at once.
enum class MenuRowID {
  contest,
  favorites,
  faq,
  logOut,
  myLookbooks,
  privacyPolicy,
  profile,
  rewards,
  sendFeedback,
  settings,
  spotlight,
  termsOfUse,
};

struct MenuRow {
  // The screen a row opens. Whether one is named is kept apart from the function's address, which
  // some builds (the sanitizers') cannot compare with null while compiling.
  struct Maker {
    using Function = std::shared_ptr<kit::ViewController> (*)();
    constexpr Maker() = default;
    // Implicit, so that a row says `.screen = &make`.
    constexpr Maker(Function function) : function(function), named(true) {}
    Maker(std::nullptr_t) = delete;
    std::shared_ptr<kit::ViewController> operator()() const { return function(); }
    explicit constexpr operator bool() const { return named; }

    Function function = nullptr;
    bool named = false;
  };
  // When the row has height.
  enum class Shows { always, never, withContest, signedIn };
  // What a tap does: open `screen` full screen over the drawer (for members only: a visitor is
  // asked to sign in), log out (or, for a guest, go to sign in), or nothing.
  enum class Tap { opens, opensForMembers, logsOut, nothing };

  MenuRowID id;
  int section = 0;
  // The end of the row's cell identifier, "MenuTableVC.row.<name>".
  std::string_view name;
  std::string_view title;
  // A picture drawn in the row's tint at its end, or none.
  std::string_view picture = {};
  Shows shows = Shows::always;
  Tap tap = Tap::nothing;
  Maker screen = {};
};

namespace menu {

// A screen of the register; none while its entry is empty.
template <auto Entry>
std::shared_ptr<kit::ViewController> registered() {
  const auto& make = Screens::shared().*Entry;
  return make ? make() : nullptr;
}
template <class Screen>
std::shared_ptr<kit::ViewController> own() {
  return std::make_shared<Screen>();
}
template <WebDisplayVC::Style style>
std::shared_ptr<kit::ViewController> webPage() {
  return std::make_shared<WebDisplayVC>(style, std::nullopt);
}
inline std::shared_ptr<kit::ViewController> ownProfile() {
  const auto& make = Screens::shared().makeUserProfileVC;
  return make ? make(nullptr) : nullptr;
}

}  // namespace menu

inline constexpr MenuRow kMenuRows[] = {
    {.id = MenuRowID::contest,
     .section = 0,
     .name = "contest",
     .title = "Contest",
     .shows = MenuRow::Shows::withContest,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::registered<&Screens::makeContestVC>},
    {.id = MenuRowID::rewards,
     .section = 0,
     .name = "rewards",
     .title = "Rewards",
     .shows = MenuRow::Shows::never,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::registered<&Screens::makeRewardsVC>},
    {.id = MenuRowID::favorites,
     .section = 0,
     .name = "favorites",
     .title = "Favorites",
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::opensForMembers,
     .screen = &menu::registered<&Screens::makeFavoritesVC>},
    {.id = MenuRowID::myLookbooks,
     .section = 0,
     .name = "myLookbooks",
     .title = "My Lookbooks",
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::opensForMembers,
     .screen = &menu::registered<&Screens::makeMyFoliosVC>},
    {.id = MenuRowID::spotlight,
     .section = 0,
     .name = "spotlight",
     .title = "Spotlight",
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::registered<&Screens::makeSpotlightVC>},
    {.id = MenuRowID::profile,
     .section = 1,
     .name = "profile",
     .title = "Profile",
     .shows = MenuRow::Shows::signedIn,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::ownProfile},
    {.id = MenuRowID::faq,
     .section = 1,
     .name = "faq",
     .title = "FAQ",
     .shows = MenuRow::Shows::never,
     .tap = MenuRow::Tap::nothing},
    {.id = MenuRowID::sendFeedback,
     .section = 1,
     .name = "sendFeedback",
     .title = "Send Feedback",
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::own<SendFeedbackVC>},
    {.id = MenuRowID::termsOfUse,
     .section = 1,
     .name = "termsOfUse",
     .title = "Terms of Use",
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::webPage<WebDisplayVC::Style::termsOfUse>},
    {.id = MenuRowID::privacyPolicy,
     .section = 1,
     .name = "privacyPolicy",
     .title = "Privacy Policy",
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::webPage<WebDisplayVC::Style::privacyPolicy>},
    {.id = MenuRowID::settings,
     .section = 1,
     .name = "settings",
     .title = "Settings",
     .shows = MenuRow::Shows::signedIn,
     .tap = MenuRow::Tap::opens,
     .screen = &menu::own<SettingsVC>},
    {.id = MenuRowID::logOut,
     .section = 1,
     .name = "logOut",
     .title = "Log Out",
     .picture = BarControls::kLogOutArrowName,
     .shows = MenuRow::Shows::always,
     .tap = MenuRow::Tap::logsOut},
};

class MenuRows {
 public:
  static constexpr int kSectionCount = 2;

  static constexpr int rowCount(int section) {
    return static_cast<int>(
        std::count_if(std::begin(kMenuRows), std::end(kMenuRows),
                      [&](const MenuRow& row) { return row.section == section; }));
  }
  // The row at `path`, or none.
  static constexpr const MenuRow* at(const kit::IndexPath& path) {
    int row = 0;
    for (const auto& entry : kMenuRows)
      if (entry.section == path.section && row++ == path.row)
        return &entry;
    return nullptr;
  }
  // The row of `id` and where it shows; an identity without a row is a mistake of the list.
  static constexpr const MenuRow& row(MenuRowID id) { return kMenuRows[offset(id)]; }
  static constexpr kit::IndexPath indexPath(MenuRowID id) {
    const std::size_t at = offset(id);
    int row = 0;
    for (std::size_t i = 0; i < at; ++i)
      if (kMenuRows[i].section == kMenuRows[at].section)
        ++row;
    return kit::IndexPath{kMenuRows[at].section, row};
  }

  // What the build holds the list to.
  static constexpr bool wellFormed() {
    int section = 0;
    for (std::size_t i = 0; i < std::size(kMenuRows); ++i) {
      const auto& row = kMenuRows[i];
      if (i == 0 ? row.section != 0 : row.section != section && row.section != section + 1)
        return false;
      section = row.section;
      const bool opensScreen =
          row.tap == MenuRow::Tap::opens || row.tap == MenuRow::Tap::opensForMembers;
      if (opensScreen != static_cast<bool>(row.screen) || row.name.empty() || row.title.empty())
        return false;
      for (std::size_t j = 0; j < i; ++j)
        if (kMenuRows[j].id == row.id || kMenuRows[j].name == row.name)
          return false;
    }
    return section + 1 == kSectionCount;
  }

 private:
  static constexpr std::size_t offset(MenuRowID id) {
    for (std::size_t i = 0; i < std::size(kMenuRows); ++i)
      if (kMenuRows[i].id == id)
        return i;
    throw std::logic_error("the menu has no row of this identity");
  }
};

static_assert(MenuRows::wellFormed(),
              "the menu's rows must run section by section, each with its own identity and name, "
              "and a row that opens a screen must say which");

}  // namespace tavlin
