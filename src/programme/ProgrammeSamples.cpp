/*
 * Registers snapshot samples in SnapshotCatalog for the contest screen, a failed rules page,
 * rewards, a spotlight article and the spotlight tab. Each entry pairs a closure that seeds global
 * state (the current contest, user defaults, settings or service caches) and returns the
 * controller, with a second closure that receives the window holding it. Those second closures
 * draw generated pictures into image views or wait for a load, since the samples have no real
 * pictures. registerProgrammeSamples stops at once when the first sample is already registered, so
 * calling it twice adds nothing.
 */
#include "src/programme/ProgrammeSamples.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/RewardService.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/Spotlight.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/RewardTableCell.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/programme/SpotlightDetailVC.hpp"
#include "src/programme/SpotlightTabVC.hpp"
#include "src/programme/SpotlightTableCell.hpp"
#include "src/shell/AppUtil.hpp"

namespace tavlin {

namespace {

// A soft two-tone backdrop with a garment-like shape, in a hue of its own.
std::shared_ptr<kit::Image> picture(double hue, kit::Size size) {
  kit::BitmapContext bitmap(size, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  // Each channel swings with a sine, the three a phase of 2 apart, so red and blue stay within
  // 0.25 to 0.85 and green within 0.25 to 0.75; different hues give different tones.
  const kit::Color tone{0.55 + 0.3 * std::sin(hue), 0.5 + 0.25 * std::sin(hue + 2),
                        0.55 + 0.3 * std::sin(hue + 4), 1};
  // Pale background over the whole image.
  g.setFillColor({0.95, 0.93, 0.9, 1});
  g.fillRect(kit::Rect(0, 0, size.width, size.height));
  g.setFillColor(tone.withAlphaComponent(0.35));
  // Lower band covering the bottom 38%, in the tone at 35% alpha.
  g.fillRect(kit::Rect(0, size.height * 0.62, size.width, size.height * 0.38));
  g.setFillColor(tone);
  // The shape is sized from the height: for a 240-high image it starts at 28.8, is 192 tall and
  // ends at 220.8.
  const double cx = size.width / 2, top = size.height * 0.12, h = size.height * 0.8;
  g.beginPath();
  // A narrow top 0.18h wide, slightly wider at 30% down, then flaring to a base 0.6h wide, e.g.
  // 115.2 for h 192.
  g.moveTo({cx - h * 0.09, top});
  g.addLineTo({cx + h * 0.09, top});
  g.addLineTo({cx + h * 0.13, top + h * 0.3});
  g.addLineTo({cx + h * 0.3, top + h});
  g.addLineTo({cx - h * 0.3, top + h});
  g.addLineTo({cx - h * 0.13, top + h * 0.3});
  g.closePath();
  g.fillPath();
  return bitmap.image();
}

std::shared_ptr<Reward> sampleReward(const std::string& id,
                                     const std::string& title,
                                     const std::string& subtitle) {
  auto reward = std::make_shared<Reward>(id);
  reward->title = title;
  reward->subtitle = subtitle;
  // The action address joins a fixed prefix and the reward's id.
  reward->actionURL = "https://tavlin.app/rewards/" + id;
  return reward;
}

}  // namespace

void registerProgrammeSamples() {
  // The first sample's name acts as a marker that all of these are already registered.
  if (kit::SnapshotCatalog::find("weekly-contest"))
    return;
  kit::SnapshotCatalog::add(
      {"weekly-contest", "this week's contest, known from an earlier visit, rules closed",
       [] {
         // Rules stored as closed, so the overlay starts hidden.
         AppUtil::userDefaults().set(false, UserDefaultsKey::kShouldShowContestRules);
         auto contest = std::make_shared<Contest>("sample-contest");
         contest->title = "Denim, three ways";
         contest->info =
             "Build a lookbook around one denim piece and style it for work, weekend and "
             "evening. The lookbook with the most likes by Sunday wins.";
         contest->prize = "Prize: a $200 voucher from Vell Atelier";
         contest->startDate = "May 1";
         contest->endDate = "May 7, 8 pm";
         // With currentContest set, ContestVC takes its known-contest path and shows the texts at
         // once.
         currentContest = contest;
         return std::make_shared<ContestVC>();
       },
       [](kit::Window& window) {
         // The sample contest has no picture address, so a generated picture is put straight into
         // the image view.
         if (auto contest = std::dynamic_pointer_cast<ContestVC>(window.rootViewController()))
           contest->imageView()->setImage(picture(0.4, {375, 240}));
       }});
  kit::SnapshotCatalog::add(
      {"contest-rules-failed",
       "the contest's official rules when the page cannot be loaded: the reason, no spinner",
       [] {
         // The rules page is asked of a closed port on this machine.
         kit::Settings::shared().set(AppUtil::kProductWebsiteSetting, "http://127.0.0.1:9");
         // Rules stored as open, so the overlay and its web view show.
         AppUtil::userDefaults().set(true, UserDefaultsKey::kShouldShowContestRules);
         auto contest = std::make_shared<Contest>("sample-contest");
         contest->title = "Denim, three ways";
         currentContest = contest;
         return std::make_shared<ContestVC>();
       },
       [](kit::Window&) {
         // The condition is never true, so the main queue runs for the whole limit, letting the
         // failed load report; the settings are then reloaded.
         kit::MainQueue::main().runUntil([] { return false; }, 1);
         kit::Settings::shared().reload();
       }});
  kit::SnapshotCatalog::add(
      {"rewards", "the rewards list served from the kept list",
       [] {
         // Seeded together with a current timestamp so RewardsVC serves this list.
         RewardService::cachedRewards = {
             sampleReward("r1", "Free shipping", "On your next order from any designer"),
             sampleReward("r2", "15% off linen", "Kanso Studio, until the end of the month"),
             sampleReward("r3", "Early access", "Preview the autumn drop a week ahead")};
         RewardService::cachedRewardsTimestamp = kit::Date::now();
         return std::make_shared<RewardsVC>();
       },
       [](kit::Window& window) {
         auto rewards = std::dynamic_pointer_cast<RewardsVC>(window.rootViewController());
         if (!rewards)
           return;
         // Layout first, so the rows exist before cellForRow asks for them.
         rewards->rewardsTabelView()->layoutIfNeeded();
         // Hues 2, 3.3 and 4.6 give each row's picture its own tone.
         for (int row = 0; row < 3; ++row) {
           if (auto cell = std::dynamic_pointer_cast<RewardTableCell>(
                   rewards->rewardsTabelView()->cellForRow({0, row})))
             cell->rewardImageView()->setImage(picture(1.3 * row + 2, {375, 211}));
         }
       }});
  kit::SnapshotCatalog::add(
      {"spotlight-article", "a spotlight article with its header and body",
       [] {
         auto article = std::make_shared<Spotlight>("sample-article");
         article->title = "The summer edit";
         article->subtitle = "Trends";
         article->authorName = "Ana Ruiz";
         article->spotlightDate = "May 1, 2024";
         article->spotlight =
             "<p>Linen is back, and it is <b>everywhere</b>: loose shirts, wide trousers and "
             "the slip dress that goes from beach to dinner.</p>"
             "<p>Three pieces to start with:</p>"
             "<ul><li>an oversized linen shirt</li><li>pleated wide trousers</li>"
             "<li>a bias-cut slip dress</li></ul>";
         auto detail = std::make_shared<SpotlightDetailVC>();
         detail->spotlight = article;
         return detail;
       },
       [](kit::Window& window) {
         auto detail = std::dynamic_pointer_cast<SpotlightDetailVC>(window.rootViewController());
         if (!detail)
           return;
         // The sample has no service; it shows the article it was given.
         detail->loadIndicator()->stopAnimating();
         // Layout first, so the header row exists before it is fetched.
         detail->spotlightInfoTabelView()->layoutIfNeeded();
         if (auto header = std::dynamic_pointer_cast<SpotlightTableCell>(
                 detail->spotlightInfoTabelView()->cellForRow({0, 0})))
           header->spotImageView()->setImage(picture(3.1, {375, 375}));
       }});
  kit::SnapshotCatalog::add(
      {"spotlight-tab", "the spotlight tab showing the kept articles",
       [] {
         const char* titles[][2] = {{"The summer edit", "Trends"},
                                    {"Five ways with a trench", "How to wear"}};
         SpotLightService::cachedSpotlights.clear();
         // The two articles' day numbers are a week apart.
         for (int i = 0; i < 2; ++i) {
           auto article = std::make_shared<Spotlight>("sample-" + std::to_string(i));
           article->title = titles[i][0];
           article->subtitle = titles[i][1];
           article->spotlightDate = "May " + std::to_string(1 + 7 * i) + ", 2024";
           // Only the first article has an author, so the tab shows a row with one and a row
           // without.
           if (i == 0)
             article->authorName = "Ana Ruiz";
           SpotLightService::cachedSpotlights.push_back(article);
         }
         // The current timestamp makes the tab serve this kept list.
         SpotLightService::cachedSpotlightsTimestamp = kit::Date::now();
         return std::make_shared<SpotlightTabVC>();
       },
       [](kit::Window& window) {
         auto tab = std::dynamic_pointer_cast<SpotlightTabVC>(window.rootViewController());
         if (!tab)
           return;
         tab->spotlightTabelView()->layoutIfNeeded();
         // Hues 0.8 and 3.0 for the two rows.
         for (int row = 0; row < 2; ++row) {
           if (auto cell = std::dynamic_pointer_cast<SpotlightTableCell>(
                   tab->spotlightTabelView()->cellForRow({0, row})))
             cell->spotImageView()->setImage(picture(2.2 * row + 0.8, {375, 520}));
         }
       }});
}

}  // namespace tavlin
