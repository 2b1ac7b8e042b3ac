// The app's own settings, legal texts, feedback, device tokens, live streams and recordings, and
// the small web pages the app opens (shop pages, contest rules).

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"

#include <httplib.h>

namespace demo {

namespace {

// The screen that shows a page names it in its bar, so no page repeats its title; each keeps the
// margins of the app's screens rather than a browser's 8 pixels.
constexpr char kPageStyle[] = "<style>body { margin: 24px 20px; line-height: 1.45; }</style>";

// The legal texts go through the API as fragments, which the app shows as they come.
constexpr char kTermsText[] =
    "<p>This is a local demo service. Everything you post stays in the data folder on this "
    "computer.</p><p>Be kind to other members; report what breaks these terms.</p>";
constexpr char kPrivacyText[] =
    "<p>The demo service keeps your account, posts and lookbooks in one file on this computer. "
    "Passwords are kept only as salted slow hashes. Nothing is sent anywhere else.</p>";

std::string page(const std::string& title, const std::string& body) {
  std::string safe;
  for (char c : title) {
    switch (c) {
      case '<': safe += "&lt;"; break;
      case '>': safe += "&gt;"; break;
      case '&': safe += "&amp;"; break;
      case '"': safe += "&quot;"; break;
      default: safe += c;
    }
  }
  return "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width\"><title>" +
         safe + "</title>" + kPageStyle + "</head><body>" + body + "</body></html>";
}

}  // namespace

void DemoService::appRoutes() {
  api("/apis/getAppSettings", [](Call&, Database&) -> Json {
    return success("Settings", {{"app_accent_color", "#B5485D"},
                                {"show_mobile_contest", "1"},
                                {"show_live_streaming", "1"}});
  });
  api("/apis/termsOfUse", [](Call&, Database&) -> Json {
    return success("Terms", {{"description", std::string(kPageStyle) + kTermsText}});
  });
  api("/apis/privacyPolicy", [](Call&, Database&) -> Json {
    return success("Privacy", {{"policy", std::string(kPageStyle) + kPrivacyText}});
  });

  api("/apis/saveFeedback", [](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto message = call.text("message");
    if (message.find_first_not_of(" \t\r\n") == std::string::npos || message.size() > 5000)
      throw BadRequest("The message must be 1 to 5000 characters.", "message");
    // The key is kept among the sender's own (a guest's are its device's account's). Feedback
    // from nobody signed in has no sender to keep it for, so it is stored each time it comes
    // rather than answered with what another sent under the same key.
    auto key = clientKey(call);
    const KeptCreate create{user.value_or(0), user ? std::move(key) : std::nullopt, "feedback_id"};
    Transaction transaction(db);
    // A repeat of feedback already stored (its first reply lost) is thanked as the first was.
    if (!keptRecord(db, create)) {
      db.run(
          "INSERT INTO feedback (user_id, message, timestamp) VALUES (?, ?, ?)",
          {user ? Value(*user) : Value(nullptr), message, static_cast<double>(std::time(nullptr))});
      keepRecord(db, create, db.lastInsertId());
      transaction.commit();
    }
    return success("Thank you for your feedback.");
  });

  api("/apis/updateDeviceToken", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto os = call.text("device_os");
    const auto token = call.text("device_token");
    if (os.size() > 20 || token.empty() || token.size() > 512)
      throw BadRequest("The device token is out of bounds.", "device_token");
    db.run("INSERT OR REPLACE INTO device_tokens (user_id, device_os, device_token) VALUES "
           "(?, ?, ?)",
           {user, os, token});
    return success("Device token saved.");
  });

  // Live streams: the demo has no streaming server, so the list is whatever the table holds
  // (empty unless someone adds rows).
  api("/live_streams", [this](Call& call, Database& db) -> Json {
    viewer(call, db);
    Json list = Json::array();
    auto rows = db.query(
        "SELECT s.id, s.title, s.user_id, u.username, s.status FROM live_streams s JOIN users u "
        "ON u.id = s.user_id ORDER BY s.id DESC LIMIT 50");
    while (rows->step()) {
      const auto id = idText(rows->integer(0));
      list.push_back({{"id", id},
                      {"title", rows->text(1)},
                      {"user_id", idText(rows->integer(2))},
                      {"username", rows->text(3)},
                      {"user_stream_id", id},
                      {"status", rows->text(4)},
                      {"total_comments", 0},
                      {"thumb", media("pictures/cover-" + id + ".jpg")},
                      {"player_hls_playback_url", ""},
                      {"source_connection_information",
                       {{"host_port", ""}, {"stream_name", id}, {"disable_authentication", true}}}});
    }
    return success("Live streams", std::move(list));
  });
  api("/get_recording", [](Call& call, Database& db) -> Json {
    const auto id = call.id("id");
    const auto owner = call.id("user_id");
    auto recording = db.text(
        "SELECT recording FROM live_streams WHERE id = ? AND user_id = ? AND recording IS NOT NULL",
        {id, owner});
    if (!recording)
      return failure("No recording.", "id");
    return success("Recording", {{"download_url", *recording},
                                 {"id", idText(id)},
                                 {"user_id", idText(owner)},
                                 {"video_id", idText(id)},
                                 {"state", "COMPLETED"}});
  });

  // Web pages the app opens in its browser view; no token, like pictures.
  server_->Get(R"(/shop/(items|offers)/([0-9]{1,9}))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 auto lease = pool_->lease();
                 const auto id = std::stoll(request.matches[2].str());
                 std::optional<std::string> title =
                     request.matches[1] == "items"
                         ? lease->text("SELECT name FROM items WHERE id = ?", {id})
                         : lease->text("SELECT title FROM offers WHERE id = ?", {id});
                 if (!title) {
                   response.status = 404;
                   response.set_content(page("Not found", "<p>There is no such page.</p>"),
                                      "text/html; charset=utf-8");
                   return;
                 }
                 response.set_content(
                     page(*title, "<p>This shop page is part of the local demo service.</p>"),
                     "text/html; charset=utf-8");
               });
  server_->Get("/official-contest-rules", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        page("Official contest rules",
             "<p>One entry per lookbook. The lookbook with the most dazzo votes when the "
             "contest ends wins. The demo service picks no real winners.</p>"),
        "text/html; charset=utf-8");
  });
}

}  // namespace demo
