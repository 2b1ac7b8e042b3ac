/*
 * Registers the settings and feedback samples. Each maker writes the shared accentColor and
 * feedbackDraft before building its screen. A reset entry puts back the values these held when
 * registerAll ran.
 */
#include "src/app/ShellUISamples.hpp"

#include "kelbrin/HexColor.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

namespace {

// The accent colour the service sends the app by default.
constexpr std::uint32_t kSampleAccent = 0x8E44AD;

}  // namespace

void ShellUISamples::registerAll() {
  // The "settings" entry marks the whole set as registered, so calling again adds neither a second
  // reset nor duplicate samples.
  if (kit::SnapshotCatalog::find("settings"))
    return;
  // The makers below set the accent colour the service sends and the feedback draft; the samples
  // after them start from the values these had.
  kit::SnapshotCatalog::addReset([accent = accentColor, draft = feedbackDraft] {
    accentColor = accent;
    feedbackDraft = draft;
  });
  kit::SnapshotCatalog::add({"settings",
                             "the account settings screen",
                             [] {
                               accentColor = kelbrin::HexColor::fromHex(kSampleAccent);
                               return std::make_shared<SettingsVC>();
                             },
                             {}});
  kit::SnapshotCatalog::add({"feedback",
                             "the feedback screen with an unsent draft",
                             [] {
                               accentColor = kelbrin::HexColor::fromHex(kSampleAccent);
                               feedbackDraft =
                                   "Love the new lookbooks! Could the shop show sizes too?";
                               return std::make_shared<SendFeedbackVC>();
                             },
                             {}});
  kit::SnapshotCatalog::add(
      {"feedback-editing", "the feedback screen while typing, with its counter",
       [] {
         accentColor = kelbrin::HexColor::fromHex(kSampleAccent);
         // With no draft, the text typed after the window shows is the only text this sample puts
         // in the view.
         feedbackDraft.reset();
         return std::make_shared<SendFeedbackVC>();
       },
       [](kit::Window& window) {
         auto feedback = std::dynamic_pointer_cast<SendFeedbackVC>(window.rootViewController());
         // A root that is not a SendFeedbackVC skips both the focus and the typing.
         if (!feedback)
           return;
         // Focus comes first, as while typing, and then the text is inserted into the focused
         // view.
         feedback->feedbackTextView()->becomeFirstResponder();
         feedback->feedbackTextView()->insertText("The fit guide helped me a lot.");
       }});
}

}  // namespace tavlin
