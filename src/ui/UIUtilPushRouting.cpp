/*
 * Turns a push payload into navigation. handleRemoteNotification checks the payload's shape, then
 * tries its targets in a fixed order (a post, then an item, then a tab) and stops at the first
 * that applies. The item path goes through openItem, which keeps the progress overlay over the
 * presenter's view until the fetch answers. The tab path reads the shell's isLaunching and
 * currentMainTabBC.
 */
#include <optional>
#include <string>

#include "platform/foundation/Text.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/shell/AppState.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Indexes passed to the main tab bar for "featured" and "my-vrell".
constexpr int kFeaturedTab = 0;
constexpr int kMyVrellTab = 2;

// The text under `key`, or none when it is absent or not text.
std::optional<std::string> textOf(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string())
    return std::nullopt;
  return found->get<std::string>();
}

// "others"."id": text as it is, an integer as its decimal text.
std::optional<std::string> identifierOf(const nlohmann::json& others) {
  auto found = others.find("id");
  if (found == others.end())
    return std::nullopt;
  if (found->is_string())
    return found->get<std::string>();
  // Unsigned is tested before signed because is_number_integer is also true for unsigned values,
  // and reading one above the int64 range as int64 would change it. 42 gives "42"; a float or
  // other type gives none.
  if (found->is_number_unsigned())
    return std::to_string(found->get<std::uint64_t>());
  if (found->is_number_integer())
    return std::to_string(found->get<std::int64_t>());
  return std::nullopt;
}

void openItem(const std::string& itemID, const std::shared_ptr<kit::ViewController>& presenter) {
  UIUtil::showProgress(presenter->view());
  ClothItemService::getItemInfoWithID(
      itemID, nullptr, [presenter](auto, auto, bool, std::shared_ptr<ClothItem> item) {
        UIUtil::hideProgress();
        if (!item)
          return;
        if (const auto& show = Screens::shared().showClothItem)
          show(item, presenter);
      });
}

}  // namespace

void UIUtil::handleRemoteNotification(const nlohmann::json& payload,
                                      const std::shared_ptr<kit::ViewController>& presenter) {
  // A null presenter or non-object payload is dropped here, so the lookups below never touch it.
  if (!presenter || !payload.is_object())
    return;
  auto aps = payload.find("aps");
  if (aps == payload.end() || !aps->is_object())
    return;
  // A missing or non-text object_type becomes empty, which never equals "item".
  const std::string objectType = textOf(*aps, "object_type").value_or("");
  auto others = aps->find("others");
  if (others == aps->end() || !others->is_object())
    return;

  // A non-empty post id wins over any item id or screen name in the same payload.
  if (auto postID = textOf(*others, "user_post_id"); postID && !postID->empty()) {
    auto post = Screens::shared().makeUserPostTable(*postID);
    post->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    pushOrPresent(*presenter, post, true);
    return;
  }

  // Lowercased so that "Featured" and "featured" pick the same tab.
  const std::string screen = kit::Text::lowercased(textOf(*others, "screen").value_or(""));
  if (auto id = identifierOf(*others); id && objectType == "item" && !id->empty()) {
    openItem(*id, presenter);
    return;
  }

  // Tabs change only during launch and with a main tab bar; an unknown name changes nothing.
  if (screen.empty() || !isLaunching || !currentMainTabBC)
    return;
  if (screen == "featured")
    currentMainTabBC->setSelectedIndex(kFeaturedTab);
  else if (screen == "my-vrell")
    currentMainTabBC->setSelectedIndex(kMyVrellTab);
}

}  // namespace tavlin
