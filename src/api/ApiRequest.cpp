/*
 * Sends every service request through sendWithReader(): it applies the user gate, then creates one
 * shared PendingRequest that both the main-queue watchdog and the HTTP client's completion hold,
 * and whichever runs first marks it settled, takes its handler and drops the other. Each request
 * records the session it was sent in and skips its handler once that session has ended. upload()
 * encodes images before anything is sent, builds the multipart form in a closure and follows the
 * reply through two nested callbacks with no watchdog. sendReport() and sendToggle() wrap send(),
 * and a process-wide counter tracks requests still awaiting replies.
 */
#include "src/api/ApiRequest.hpp"

#include <atomic>
#include <iostream>
#include <memory>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/net/HttpClient.hpp"
#include "src/api/Once.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;

// Built in place: a braced list would copy the token once more into the map.
kit::HttpHeaders tokenHeader() {
  kit::HttpHeaders headers;
  headers.emplace(ApiRequest::kGlobalTokenHeader, ApiConfig::token());
  return headers;
}

// Changed only by AwaitingReply's constructor and destructor, and read by awaitingReplies().
std::atomic<std::size_t> gAwaitingReplies{0};

// Counts a request as awaiting its reply while it lives. Held by the request's shared state and
// let go when its reply or time-out is handled, or when the handlers are dropped unrun.
class AwaitingReply {
 public:
  AwaitingReply() { ++gAwaitingReplies; }
  ~AwaitingReply() { --gAwaitingReplies; }
  // Copies are deleted because each copy's destructor would decrement once more than the
  // constructors incremented.
  AwaitingReply(const AwaitingReply&) = delete;
  AwaitingReply& operator=(const AwaitingReply&) = delete;
};

// What the reply handler and the watchdog of one request share, and nothing else does. Whichever
// runs first takes both handlers, so the completion cannot run twice and whatever the handlers
// capture is let go as soon as the request is settled.
struct PendingRequest {
  std::string label;
  std::uint64_t session = 0;
  bool responded = false;
  bool timedOut = false;
  ApiRequest::ReplyHandler onReply;
  ApiRequest::TimeoutHandler onTimeout;
  kit::TaskHandle watchdog;
  // Engaged from the start; reset by whichever side settles the request, or by the destructor when
  // the shared state dies with neither having run.
  std::optional<AwaitingReply> awaiting{std::in_place};
};

constexpr char kEndedSessionText[] = "skip database response, reason: session ended.";

// A reply or time-out that comes after its session ended belongs to nobody any more: running its
// handler could put the previous person back into `currentUser` or into the shared cache.
bool sessionEnded(std::uint64_t session) {
  return session != currentSession();
}

// Empty until setHttpClient() is called; the function-local static is built on first use.
std::shared_ptr<kit::HttpClient>& chosenClient() {
  static std::shared_ptr<kit::HttpClient> client;
  return client;
}

// Registered at start-up so kit::resetAll() clears a client set by setHttpClient().
const bool gChosenClientReset = kit::registerReset([] { chosenClient().reset(); });

}  // namespace

std::shared_ptr<kit::HttpClient> ApiRequest::httpClient() {
  (void)gChosenClientReset;
  auto& chosen = chosenClient();
  return chosen ? chosen : kit::HttpClient::shared();
}

void ApiRequest::setHttpClient(std::shared_ptr<kit::HttpClient> client) {
  chosenClient() = std::move(client);
}

ApiRequest::Parameters ApiRequest::fields(std::initializer_list<Field> members) {
  Parameters object = Parameters::object();
  // object_t here is nlohmann's default std::map: emplace leaves an existing name untouched, so
  // {{"a", 1}, {"a", 2}} gives {"a":1}, and names come out sorted.
  auto& map = object.get_ref<Parameters::object_t&>();
  for (const Field& member : members)
    map.emplace(std::string(member.name), std::move(member.value));
  return object;
}

bool ApiRequest::send(Description description, ReplyHandler onReply, TimeoutHandler onTimeout) {
  return sendWithReader(std::move(description), nullptr, std::move(onReply), std::move(onTimeout));
}

bool ApiRequest::sendWithReader(Description description,
                                ReplyHandler read,
                                ReplyHandler onReply,
                                TimeoutHandler onTimeout) {
  auto& parameters = description.parameters;
  // Any `user_id` the caller put in the parameters is overwritten. With optionalUser and nobody
  // signed in, a request without parameters still goes out with no body.
  if (description.gate != UserGate::none) {
    if (currentUser) {
      if (!parameters)
        parameters = Parameters::object();
      (*parameters)["user_id"] = currentUser->id;
    } else if (description.gate == UserGate::requiredUser) {
      if (!description.skipWarning.empty())
        kelbrin::Log::log(description.skipWarning, Level::warning, description.label);
      // Nothing can be sent, so no answer will come: the caller hears it now, through the
      // values it would get on a time-out.
      if (onTimeout)
        onTimeout();
      return false;
    }
  }

  // Both the watchdog and the completion capture this pointer, so the state lives until the later
  // of the two closures is gone.
  auto exchange = std::make_shared<PendingRequest>();
  exchange->label = std::move(description.label);
  exchange->session = currentSession();
  exchange->onReply = std::move(onReply);
  exchange->onTimeout = std::move(onTimeout);

  // The timed-out flag is set and both handlers dropped even when the session has ended, so the
  // counter still falls and a later reply is only logged.
  exchange->watchdog = kit::MainQueue::main().asyncAfter(kWatchdogSeconds, [exchange] {
    if (exchange->responded)
      return;
    exchange->timedOut = true;
    exchange->awaiting.reset();
    auto handler = std::move(exchange->onTimeout);
    exchange->onReply = nullptr;
    if (handler && !sessionEnded(exchange->session))
      handler();
  });

  // What the reader logged, written when the reply is handled; none when there is no reader.
  std::shared_ptr<kelbrin::Log::HeldEntries> readerLog;
  kit::HttpRequest::Reader reader;
  if (read) {
    readerLog = std::make_shared<kelbrin::Log::HeldEntries>();
    // The reader wraps the shared result in an ApiReply without copying the parsed value, and
    // captures what `read` logs instead of writing it.
    reader = [readerLog,
              read = std::move(read)](const std::shared_ptr<const kit::JsonResult>& result) {
      *readerLog = kelbrin::Log::holding([&] { read(ApiReply(result)); });
    };
  }
  httpClient()->send(
      std::move(description.url), kit::HttpMethod::post, std::move(parameters), tokenHeader(),
      std::move(reader),
      [exchange, readerLog = std::move(readerLog)](std::shared_ptr<const kit::JsonResult> result) {
        // The watchdog has already taken and dropped both handlers; the reply is only noted in the
        // log.
        if (exchange->timedOut) {
          kelbrin::Log::log(kLateReplyText, Level::trace, exchange->label);
          return;
        }
        // Set first so a watchdog task already queued finds it and returns.
        exchange->responded = true;
        exchange->awaiting.reset();
        // The watchdog would find `responded` and do nothing; cancelling it only frees it sooner.
        exchange->watchdog.cancel();
        auto handler = std::move(exchange->onReply);
        exchange->onTimeout = nullptr;
        // The reader's held log is dropped unwritten along with the reply.
        if (sessionEnded(exchange->session)) {
          kelbrin::Log::log(kEndedSessionText, Level::trace, exchange->label);
          return;
        }
        // Written before the handler so the reader's lines precede whatever the handler logs.
        if (readerLog)
          kelbrin::Log::write(std::move(*readerLog));
        if (handler)
          handler(ApiReply(std::move(result)));
      });
  return true;
}

bool ApiRequest::upload(Upload upload,
                        ReplyHandler onReply,
                        EncodingFailureHandler onEncodingFailure) {
  struct EncodedFile {
    std::string name;
    std::string fileName;
    std::string mimeType;
    kit::Bytes bytes;
    std::optional<FileSource> source;
  };
  // Shared pointers keep the builder closure copyable; appending moves each byte buffer out of its
  // entry.
  auto files = std::make_shared<std::vector<EncodedFile>>();
  for (auto& part : upload.files) {
    kit::Bytes bytes;
    std::optional<FileSource> source;
    if (auto* raw = std::get_if<kit::Bytes>(&part.content)) {
      bytes = std::move(*raw);
    } else if (auto* file = std::get_if<FileSource>(&part.content)) {
      source = std::move(*file);
    } else {
      // The only alternative left; an empty encoder counts as a failure, like one that returns
      // none.
      const auto& encoder = std::get<JpegEncoder>(part.content);
      auto jpeg = encoder ? encoder(kJpegQuality) : std::nullopt;
      if (!jpeg) {
        const kit::HttpError error{kit::HttpError::Kind::encodingFailed, 0, kJpegFailureText};
        kelbrin::Log::log(error.description, Level::error, upload.label);
        if (onEncodingFailure)
          onEncodingFailure(error);
        // Nothing was sent and the HTTP client was never called.
        return false;
      }
      bytes = std::move(*jpeg);
    }
    files->push_back({std::move(part.name), std::move(part.fileName), std::move(part.mimeType),
                      std::move(bytes), std::move(source)});
  }

  auto fields =
      std::make_shared<std::vector<std::pair<std::string, std::string>>>(std::move(upload.fields));
  // Runs when the client encodes the form: files in their given order, then each text field under
  // its key.
  auto builder = [files, fields](kit::MultipartForm& form) {
    for (auto& file : *files) {
      if (file.source)
        form.appendFile(file.source->path, file.source->maxBytes, file.name, file.fileName,
                        file.mimeType);
      else
        form.append(std::move(file.bytes), file.name, file.fileName, file.mimeType);
    }
    for (const auto& [key, text] : *fields)
      form.append(std::string_view(text), key);
  };

  std::string label = std::move(upload.label);
  std::string progressLabel = upload.progressLabel.empty() ? label : upload.progressLabel;
  // Made before the upload starts so the counter covers encoding too; it travels into the reply
  // callback, or otherwise goes with the encoding callback after an error or an ended session.
  auto awaiting = std::make_shared<AwaitingReply>();
  httpClient()->upload(
      std::move(builder), kMemoryThreshold, std::move(upload.url), kit::HttpMethod::post,
      tokenHeader(),
      [label = std::move(label), progressLabel = std::move(progressLabel),
       onReply = std::move(onReply), onEncodingFailure = std::move(onEncodingFailure),
       session = currentSession(),
       awaiting = std::move(awaiting)](const kit::HttpClient::EncodingResult& encoding) mutable {
        if (sessionEnded(session)) {
          kelbrin::Log::log(kEndedSessionText, Level::trace, label);
          return;
        }
        if (const auto* error = encoding.error()) {
          kelbrin::Log::log(error->description, Level::error, label);
          if (onEncodingFailure)
            onEncodingFailure(*error);
          return;
        }
        const auto& request = *encoding.value();
        request->uploadProgress([progressLabel](double fraction) {
          kelbrin::Log::log(std::string(kUploadProgressText) + JsonNumber::text(fraction),
                            Level::trace, progressLabel);
        });
        request->responseSharedJSON([onReply = std::move(onReply), label = std::move(label),
                                     session, awaiting = std::move(awaiting)](
                                        std::shared_ptr<const kit::JsonResult> result) mutable {
          // Released first, so the counter drops even when the session has ended or there is no
          // handler.
          awaiting.reset();
          if (sessionEnded(session)) {
            kelbrin::Log::log(kEndedSessionText, Level::trace, label);
            return;
          }
          if (onReply)
            onReply(ApiReply(std::move(result)));
        });
      });
  return true;
}

std::size_t ApiRequest::awaitingReplies() {
  return gAwaitingReplies.load();
}

bool ApiRequest::sendReport(Description description, std::function<void(bool)> completion) {
  // `done` is shared by both handlers; the label is copied because `description` is moved into
  // send().
  auto done = once(std::move(completion));
  std::string label = description.label;
  return send(
      std::move(description),
      [done, label = std::move(label)](const ApiReply& reply) {
        // Printed to standard output in addition to the log line below.
        std::cout << reply.resultDescription() << std::endl;
        const bool success = reply.passesLenientStatusTest();
        kelbrin::Log::log(success ? "successfully report post." : "failed to repor post.",
                          Level::trace, label);
        done(success);
      },
      [done] { done(false); });
}

bool ApiRequest::sendToggle(Description description, AddRemoveCompletion completion) {
  auto done = once(std::move(completion));
  auto complete = [done](AddRemoveResult result) {
    done(result.status, std::move(result.message));
  };
  return send(
      std::move(description),
      [complete](const ApiReply& reply) { complete(reply.addRemoveResult()); },
      [complete] { complete(AddRemoveResult::timedOut()); });
}

}  // namespace tavlin
