#pragma once
// The one way the app talks to its service. Every request function of the services states only
// what is particular to it (address, parameters, user gate, log label) in a Description and hands
// send() two handlers: one that turns the reply into its completion values and one for the
// watchdog's time-out values. send() posts the parameters as a JSON body with the `GlobalToken`
// header, arms the 50-second watchdog on the main queue and runs exactly one of the two handlers,
// once; a reply that comes after the watchdog fired is only logged. A request belongs to the
// session it was sent in: when that session has ended (sign-out) before it is settled, neither
// handler runs, so a late answer changes no signed-in state and no shared cache. upload() is the
// same for multipart forms (images sent as JPEG at quality 0.2), which have no watchdog.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Bytes.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpError.hpp"
#include "src/api/AddRemoveStatus.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/ApiError.hpp"
#include "src/api/ApiReply.hpp"
#include "src/api/TimeoutText.hpp"

namespace tavlin {

// How a request involves the signed-in user (`currentUser`), read when the request is made.
enum class UserGate {
  // Nothing is added; a request that takes a user identifier as an argument sends it itself.
  none,
  // `user_id` is added when a user is signed in, left out (not empty, not null) otherwise.
  optionalUser,
  // `user_id` is always sent; with nobody signed in nothing is sent and the time-out handler
  // runs at once, so the caller gets its failure values instead of waiting.
  requiredUser,
};

class ApiRequest {
 public:
  // A JSON object: texts become JSON strings, integers JSON numbers, lists JSON arrays. Build it
  // with fields({{"key", value}, ...}).
  using Parameters = nlohmann::json;
  using ReplyHandler = std::function<void(const ApiReply&)>;
  using TimeoutHandler = std::function<void()>;

  // One member of a request's parameters: its name and any value a Parameters member takes.
  struct Field {
    std::string_view name;
    // Moved into the object that fields() builds (the elements of a braced list are const).
    mutable Parameters value;
  };

  // The parameters object with these members, in order of their names as every JSON object here.
  // Each value is made once and moved into place, so a single pair is never read as an array nor
  // copied on its way. A name given twice keeps its first value.
  static Parameters fields(std::initializer_list<Field> members);

  static constexpr double kWatchdogSeconds = 50.0;
  static constexpr char kLateReplyText[] = "skip database response, reason: take too long.";
  static constexpr char kGlobalTokenHeader[] = "GlobalToken";

  // Every member has a default, so a description names only what it needs:
  // {.url = ..., .parameters = ..., .label = ...}.
  struct Description {
    // The complete address, as ApiConfig::serviceURL("/apis/...") gives it.
    std::string url{};
    // The body; none sends a POST without a body (the gate may still add `user_id`).
    std::optional<Parameters> parameters{};
    UserGate gate = UserGate::none;
    // The request function's name: the label of everything logged for this request.
    std::string label{};
    // Logged as a warning when the required-user gate stops the request; nothing when empty.
    std::string skipWarning{};
  };

  // Sends the request and returns true; false when the required-user gate stopped it: nothing
  // was sent and `onTimeout` has run before the return. Otherwise at most one of the handlers
  // runs, once, on the main queue: `onReply` when the reply (or a transport failure) comes within
  // 50 seconds, `onTimeout` otherwise; neither when the session ended first. Either may be empty.
  // Main queue only.
  static bool send(Description description, ReplyHandler onReply, TimeoutHandler onTimeout);

  // send() for a reply that is read into finished records before it reaches the main queue: the
  // main thread then only hands them on. `read` runs once the reply is parsed, on the HTTP
  // client's worker thread for a large reply; it must read nothing but the reply and what it
  // owns (no `currentUser`, no shared cache: such steps belong in `onRecords`), and what it logs
  // is written when the reply is handled. `onRecords` runs as `onReply` of send() would, with the
  // reply and what `read` returned; the reply rules are the same (a refusal, a transport failure,
  // a late reply, an ended session). `read` may run for a reply that is then dropped.
  template <class Read, class OnRecords>
  static bool sendReading(Description description,
                          Read read,
                          OnRecords onRecords,
                          TimeoutHandler onTimeout) {
    using Records = std::decay_t<std::invoke_result_t<Read&, const ApiReply&>>;
    struct Reading {
      Read read;
      std::optional<Records> records{};
    };
    auto reading = std::make_shared<Reading>(Reading{std::move(read)});
    return sendWithReader(
        std::move(description),
        [reading](const ApiReply& reply) { reading->records.emplace(reading->read(reply)); },
        [reading, onRecords = std::move(onRecords)](const ApiReply& reply) mutable {
          if (!reading->records)
            reading->records.emplace(reading->read(reply));
          onRecords(reply, std::move(*reading->records));
        },
        std::move(onTimeout));
  }

  // send() for a report whose only answer is whether the service took it: prints the reply,
  // logs "successfully report post." or "failed to repor post." under the label and completes
  // with true only for a reply that passes the lenient status test (false on time-out).
  static bool sendReport(Description description, std::function<void(bool success)> completion);

  // send() for a favourite toggle: completes with the reply's add/remove result
  // (ApiReply::addRemoveResult()), or with AddRemoveResult::timedOut() when the watchdog fires.
  static bool sendToggle(Description description, AddRemoveCompletion completion);

  // --- Multipart uploads ---

  static constexpr double kJpegQuality = 0.2;
  // Forms up to this size are built in memory, larger ones streamed from a temporary file.
  static constexpr std::uint64_t kMemoryThreshold = 10'000'000;
  static constexpr char kUploadProgressText[] = "upload progress: ";
  static constexpr char kJpegFailureText[] = "The image could not be encoded as JPEG.";

  // An image to send: called with the JPEG quality, gives the JPEG bytes or none when it cannot
  // be encoded (for a kit::Image: [image](double q) { return image->jpegData(q); }).
  using JpegEncoder = std::function<std::optional<kit::Bytes>(double quality)>;

  // A file sent as it is read, never held whole: opened off the main thread, and refused (with a
  // fileUnreadable or fileTooLarge error) unless it is a regular file of at most `maxBytes` bytes.
  struct FileSource {
    std::filesystem::path path{};
    std::uint64_t maxBytes = 0;
  };

  struct FilePart {
    std::string name{};
    std::string fileName{};
    std::string mimeType{};
    // Bytes sent as they are, an image encoded at kJpegQuality, or a file (a video).
    std::variant<kit::Bytes, JpegEncoder, FileSource> content{};
  };

  struct Upload {
    std::string url{};
    // The request function's name: the label of the encoding error and, unless progressLabel is
    // set, of the progress lines.
    std::string label{};
    std::string progressLabel{};
    // Sent in this order, the files first and then the text fields (as their UTF-8 bytes).
    std::vector<FilePart> files{};
    std::vector<std::pair<std::string, std::string>> fields{};
  };

  using EncodingFailureHandler = std::function<void(const kit::HttpError&)>;

  // Encodes every image first; when one cannot be encoded, logs it (level 5), hands an
  // `encodingFailed` error to `onEncodingFailure` at once and returns false having sent nothing.
  // Otherwise starts the upload with the `GlobalToken` header and returns true. An encoding
  // failure of the form, or a file refused, is logged (level 5) and handed to
  // `onEncodingFailure`; once the form is
  // encoded, progress is logged at level 8 and `onReply` runs when the reply comes. As with
  // send(), nothing runs once the session the upload was started in has ended.
  // There is no watchdog: an upload ends only when its transfer does (a stalled one fails at the
  // HTTP client's stall limit).
  static bool upload(Upload upload,
                     ReplyHandler onReply,
                     EncodingFailureHandler onEncodingFailure = {});

  // Requests and uploads sent by the functions above whose reply or time-out has not been
  // handled yet, one whose reply is then dropped (late, ended session) included. Tests wait for
  // it to reach zero.
  static std::size_t awaitingReplies();

  // --- Transport ---

  // The HTTP client every request and upload goes through: the process's shared client unless
  // another was set, for a tool or a test that needs other limits (a short stall limit, say).
  // kit::resetAll() goes back to the shared client. Main queue only.
  static std::shared_ptr<kit::HttpClient> httpClient();
  static void setHttpClient(std::shared_ptr<kit::HttpClient> client);

 private:
  // send() with `read` run on the reply where it was parsed, always before `onReply` (which runs
  // only when `read` has).
  static bool sendWithReader(Description description,
                             ReplyHandler read,
                             ReplyHandler onReply,
                             TimeoutHandler onTimeout);
};

}  // namespace tavlin
