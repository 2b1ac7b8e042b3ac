/*
 * Carries out the shop's shared link and navigation helpers. webAddress screens picture addresses
 * from the service by scheme, characters and host, and confirmAndOpen passes straight to WebLink.
 * enclosingDrawer walks up the parent chain, and openMenu uses it to open the left menu.
 * openGenderCategoryItems fills a collection setup and pushes or presents the collection screen.
 */
#include "src/shop/ShopLinks.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.hpp"
#include "src/model/ClothItem.hpp"
#include "src/shell/CollectionsSetup.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// An ASCII case-insensitive prefix test; the unsigned char casts keep std::tolower defined for
// bytes above 127.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::optional<std::string> ShopLinks::webAddress(std::string_view text) {
  const std::string trimmedText = kit::Text::trimmingWhitespacesAndNewlines(text);
  const std::string_view address = trimmedText;
  std::size_t rest = 0;
  if (startsWithNoCase(address, "https://"))
    rest = 8;
  else if (startsWithNoCase(address, "http://"))
    rest = 7;
  else
    return std::nullopt;
  // Trimming removed only the outer blanks. This loop rejects spaces, tabs, control bytes and DEL
  // anywhere in the address.
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f)
      return std::nullopt;
  }
  const std::string_view afterScheme = address.substr(rest);
  const std::size_t hostEnd = afterScheme.find_first_of("/?#");
  std::string_view host = afterScheme.substr(0, hostEnd);
  if (const auto at = host.rfind('@'); at != std::string_view::npos)
    host.remove_prefix(at + 1);
  if (const auto colon = host.find(':'); colon != std::string_view::npos)
    host = host.substr(0, colon);
  if (host.empty())
    return std::nullopt;
  // The trimmed text is returned as it was, with its scheme case and port, not a rebuilt address.
  return std::string(address);
}

void ShopLinks::confirmAndOpen(std::string_view address, kit::ViewController& presenter) {
  WebLink::confirmAndOpen(address, presenter);
}

std::shared_ptr<kit::DrawerController> ShopLinks::enclosingDrawer(
    const kit::ViewController& screen) {
  // When drawers are nested, the nearest one wins.
  for (auto parent = screen.parent(); parent; parent = parent->parent()) {
    if (auto drawer = std::dynamic_pointer_cast<kit::DrawerController>(parent))
      return drawer;
  }
  return nullptr;
}

void ShopLinks::openMenu(kit::ViewController& screen) {
  if (screen.isViewLoaded())
    screen.view()->endEditing(true);
  auto drawer = enclosingDrawer(screen);
  // Returns when any side is already open, so a repeated tap does nothing to an open drawer.
  if (!drawer || drawer->openedSide() != kit::DrawerSide::none)
    return;
  drawer->open(kit::DrawerSide::left, true);
}

void ShopLinks::openGenderCategoryItems(kit::ViewController& presenter,
                                        const std::string& categoryId,
                                        const std::string& categoryName,
                                        std::vector<std::shared_ptr<ClothItem>> items) {
  // The progress is hidden before the collection screen appears.
  UIUtil::hideProgress();
  CollectionsVCSetup collection;
  collection.collectionType =
      CollectionVCType{CollectionVCType::Kind::genderItemCategory, categoryId};
  collection.collectionTitle = categoryName;
  collection.clothItems = std::move(items);
  pushOrPresent(presenter, Screens::shared().collectionsVC(std::move(collection)), true);
}

}  // namespace tavlin
