/*
 * Runs every link through LinkRule before anything opens. confirmAndOpen asks first and then hands
 * the address to the desktop's browser, while openPageLink goes straight to the in-app browser. A
 * refused link either asks nothing or tells kCannotOpenMessage.
 */
#include "src/ui/WebLink.hpp"

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "src/shell/LinkRule.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

std::optional<std::string> WebLink::openableURL(std::string_view link) {
  return LinkRule::openableURL(link);
}

void WebLink::confirmAndOpen(std::string_view link, kit::ViewController& presenter) {
  const auto url = openableURL(link);
  if (!url)
    return;
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kLeaveAppTitle, kLeaveAppMessage, kNoTitle, kit::AlertActionStyle::cancel, kYesTitle,
      &presenter, {}, [url = *url] {
        kit::ExternalBrowser::open(url, [](bool opened) {
          if (opened)
            return;
          // The question has gone; whatever is in front now hears why nothing opened.
          if (auto top = UIUtil::topScreen())
            kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kNotOpenedMessage, top.get());
        });
      });
}

void WebLink::confirmAndOpenOrTell(std::string_view link, kit::ViewController& presenter) {
  // openableURL runs here and again inside confirmAndOpen, both times on the same link.
  if (openableURL(link))
    confirmAndOpen(link, presenter);
  else
    tellCannotOpen(presenter);
}

void WebLink::tellCannotOpen(kit::ViewController& presenter) {
  kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kCannotOpenMessage, &presenter);
}

std::optional<std::string> WebLink::pageLinkURL(std::string_view pageAddress,
                                                std::string_view link) {
  return LinkRule::pageLinkURL(pageAddress, link);
}

void WebLink::openPageLink(std::string_view pageAddress,
                           std::string_view link,
                           const std::shared_ptr<kit::ViewController>& presenter) {
  // Trimming comes first, so "  #top " counts as a place in the page, and pageLinkURL reads the
  // trimmed link.
  const std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(link);
  // The page's own places are already on show.
  if (trimmed.empty() || trimmed.front() == '#')
    return;
  if (const auto url = pageLinkURL(pageAddress, trimmed))
    UIUtil::openURL(*url, presenter);
  else if (presenter)
    tellCannotOpen(*presenter);
}

}  // namespace tavlin
