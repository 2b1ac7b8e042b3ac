/*
 * Wraps one parsed result, shared between copies, and reads its status once at construction: when
 * the envelope's `status` is present, not null and not "success" after trimming and lower-casing,
 * a cut-down copy is kept as `refusal_`. envelope() returns that copy in place of the full object,
 * and member(), text(), object() and array() all read through envelope(), so a refusal exposes
 * only its kept keys. The status tests and addRemoveResult() build on text("status"), and
 * description() gives the log its dumps.
 */
#include "src/api/ApiReply.hpp"

#include "platform/foundation/Text.hpp"
#include "platform/net/LogRedaction.hpp"
#include "platform/net/ReplyRelease.hpp"

namespace tavlin {

ApiReply::ApiReply(kit::JsonResult result)
    : result_(std::make_shared<const kit::JsonResult>(std::move(result))) {
  readStatus();
}

// A null result becomes a transport failure of kind `other`, so `result_` is never null after
// construction.
ApiReply::ApiReply(std::shared_ptr<const kit::JsonResult> result) : result_(std::move(result)) {
  if (!result_)
    result_ = std::make_shared<const kit::JsonResult>(
        kit::JsonResult::failure({kit::HttpError::Kind::other, 0, "No reply."}));
  readStatus();
}

void ApiReply::readStatus() {
  const auto* parsed = value();
  if (!parsed || !parsed->is_object())
    return;
  auto status = parsed->find("status");
  if (status == parsed->end() || status->is_null())
    return;
  // Nearly every reply says "success" as it stands; only another text needs trimming and case.
  if (status->is_string() && status->get_ref<const std::string&>() == "success")
    return;
  // A status that is not a string, a number for instance, fails both tests and reaches the
  // cut-down copy below, making the reply a refusal; " Success\n" passes here.
  if (status->is_string() && kit::Text::lowercased(kit::Text::trimmingWhitespacesAndNewlines(
                                 status->get<std::string>())) == "success")
    return;
  // Only keys that are present are copied: a refusal without `errors` has none in its copy either.
  auto kept = nlohmann::json::object();
  for (const char* key : {"status", "message", "errors", "stored"}) {
    if (auto found = parsed->find(key); found != parsed->end())
      kept[key] = *found;
  }
  refusal_ = std::make_shared<const nlohmann::json>(std::move(kept));
}

ApiReply::~ApiReply() {
  kit::releaseReply(result_);
}

std::optional<ApiError> ApiReply::error() const {
  if (const auto* failure = transportError())
    return ApiError::fromTransport(*failure);
  return std::nullopt;
}

const nlohmann::json* ApiReply::envelope() const {
  if (refusal_)
    return refusal_.get();
  const auto* parsed = value();
  return parsed && parsed->is_object() ? parsed : nullptr;
}

const nlohmann::json* ApiReply::member(std::string_view key) const {
  const auto* object = envelope();
  if (!object)
    return nullptr;
  auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

std::optional<std::string> ApiReply::text(std::string_view key) const {
  const auto* found = member(key);
  if (!found || !found->is_string())
    return std::nullopt;
  return found->get<std::string>();
}

const nlohmann::json* ApiReply::object(std::string_view key) const {
  const auto* found = member(key);
  return found && found->is_object() ? found : nullptr;
}

const nlohmann::json* ApiReply::array(std::string_view key) const {
  const auto* found = member(key);
  return found && found->is_array() ? found : nullptr;
}

bool ApiReply::statusIs(std::string_view expected) const {
  auto current = status();
  return current && *current == expected;
}

bool ApiReply::passesLenientStatusTest() const {
  auto current = status();
  return current &&
         kit::Text::lowercased(kit::Text::trimmingWhitespacesAndNewlines(*current)) == "success";
}

// A refusal's kept `message` still comes back with `failed`. "Item added" gives `added`; a message
// holding both words also gives `added`, since that search runs first.
AddRemoveResult ApiReply::addRemoveResult() const {
  if (!envelope())
    return {AddRemoveStatus::failed, std::nullopt};
  auto text = message();
  if (!passesLenientStatusTest())
    return {AddRemoveStatus::failed, text};
  if (!text)
    return {AddRemoveStatus::succeeded, std::nullopt};
  if (text->find("added") != std::string::npos)
    return {AddRemoveStatus::added, text};
  if (text->find("removed") != std::string::npos)
    return {AddRemoveStatus::removed, text};
  return {AddRemoveStatus::succeeded, text};
}

std::string ApiReply::description() const {
  if (const auto* error = transportError())
    return error->description;
  // A large reply (a feed page) mostly has nothing to mask: it is then dumped as it is, without
  // the masked copy.
  const auto& parsed = *value();
  // The library's default strict handler throws on invalid UTF-8 in a string; `replace`
  // substitutes the replacement character so a log dump cannot throw.
  constexpr auto kReplaceInvalidUTF8 = nlohmann::json::error_handler_t::replace;
  if (!kit::needsRedactionForLog(parsed))
    return parsed.dump(-1, ' ', false, kReplaceInvalidUTF8);
  return kit::redactedForLog(parsed).dump(-1, ' ', false, kReplaceInvalidUTF8);
}

std::function<std::string()> ApiReply::describedLater() const {
  // The copy keeps its share of the parsed result alive until the closure itself is destroyed.
  return [reply = *this] { return reply.description(); };
}

std::string ApiReply::resultDescription() const {
  return (isTransportFailure() ? "failure(" : "success(") + description() + ")";
}

}  // namespace tavlin
