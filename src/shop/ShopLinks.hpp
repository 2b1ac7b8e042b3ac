#pragma once
// What the shop's screens share for their pictures, for leaving the app and for their bars: which
// picture addresses from the service are fetched (http and https with a host, nothing else), the
// "Open in Browser" confirmation before an address leaves the app (WebLink's one rule), the side
// drawer that holds a tab screen, and the collection that a women's or men's category opens once
// its items have come.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

class ClothItem;

class ShopLinks {
 public:
  static constexpr const auto& kOpenTitle = WebLink::kLeaveAppTitle;
  static constexpr char kNoTitle[] = "No";
  static constexpr char kYesTitle[] = "Yes";

  // A picture's address: `text` without surrounding white space when it is an http or https
  // address with a host and no blanks or control characters in it; none otherwise.
  static std::optional<std::string> webAddress(std::string_view text);
  // Asks with the confirmation and, on "Yes", hands `address` to the desktop's browser, as
  // WebLink::confirmAndOpen reads and opens it. Any other address shows nothing and opens nothing.
  static void confirmAndOpen(std::string_view address, kit::ViewController& presenter);
  // The side drawer that holds `screen`, however deep; none outside one.
  static std::shared_ptr<kit::DrawerController> enclosingDrawer(const kit::ViewController& screen);
  // Ends editing and opens the drawer's menu when the screen is in a drawer with no side open.
  static void openMenu(kit::ViewController& screen);
  // With the items of a women's or men's category come: hides the progress and shows them as the
  // category's collection, titled with its name, from `presenter`.
  static void openGenderCategoryItems(kit::ViewController& presenter,
                                      const std::string& categoryId,
                                      const std::string& categoryName,
                                      std::vector<std::shared_ptr<ClothItem>> items);
};

}  // namespace tavlin
