/*
 * Owns the transfer loop and a liveness flag shared with every exchange it starts, and turns each
 * public call into a TransferLoop::Outgoing. request(), send() and requestData() build it on the
 * calling thread and start it at once. upload() fills the form on the caller's thread and encodes
 * it in a job posted to the loop. It starts the transfer only from a main-queue task, after the
 * encoding completion has run. The process-wide client lives in gShared behind gSharedMutex;
 * releaseShared() empties it on a registered reset and at exit, and the next shared() makes a new
 * one.
 */
#include "platform/net/HttpClient.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/net/CurlLibrary.hpp"
#include "platform/net/EncodedFormFile.hpp"
#include "platform/net/Exchange.hpp"
#include "platform/net/FormStream.hpp"
#include "platform/net/TransferLoop.hpp"

namespace kit {

namespace {

std::mutex gSharedMutex;
std::shared_ptr<HttpClient> gShared;

void releaseShared() {
  std::shared_ptr<HttpClient> previous;
  {
    std::lock_guard lock(gSharedMutex);
    previous.swap(gShared);
  }
  // The old client stops outside the lock.
}

// Runs at static initialization, so releaseShared is registered as a reset before any client is
// made; shared() names it so it is kept.
const bool gSharedReset = registerReset(releaseShared);

bool sameName(std::string_view a, std::string_view b) {
  // The four-iterator std::equal gives false for different lengths; bytes go through unsigned char
  // so tolower is defined above 127, and "content-type" matches "Content-Type".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

void replaceHeader(HttpHeaders& headers, const std::string& name, const std::string& value) {
  // Removes every spelling of the name, then inserts the given one, so {"content-type":
  // "text/plain"} becomes {"Content-Type": <form type>}.
  std::erase_if(headers, [&](const auto& header) { return sameName(header.first, name); });
  headers[name] = value;
}

std::filesystem::path spoolDirectory(const HttpClient::Config& config) {
  if (!config.temporaryDirectory.empty())
    return config.temporaryDirectory;
  std::error_code ignored;
  // The error_code overload does not throw; on failure it gives an empty path, hence the /tmp
  // fallback.
  auto directory = std::filesystem::temp_directory_path(ignored);
  return directory.empty() ? std::filesystem::path("/tmp") : directory;
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Config{}) {}

HttpClient::HttpClient(Config config)
    : config_(std::move(config)),
      alive_(std::make_shared<std::atomic<bool>>(true)),
      loop_(std::make_shared<TransferLoop>(TransferLoop::Limits{
          config_.connectTimeout, config_.stallTimeout, config_.maxReplyBytes})) {}

HttpClient::~HttpClient() {
  // The flag is lowered before the loop stops, so exchanges and pending main-queue tasks that
  // check it deliver nothing.
  alive_->store(false);
  loop_->stop();
}

std::shared_ptr<HttpClient> HttpClient::shared() {
  KIT_CHECK_MAIN_QUEUE();
  (void)gSharedReset;
  std::lock_guard lock(gSharedMutex);
  // Made lazily, and made again on the first call after a reset emptied it.
  if (!gShared) {
    gShared = std::make_shared<HttpClient>();
    // Registered once libcurl has set up its TLS library (which registers its own exit-time
    // cleanup as it does), so it runs before that cleanup: the transfers and the encoding thread
    // must be gone by then. While libcurl loads in the background, that is on its loading thread.
    static const bool stopsAtExit = [] {
      // The static guard makes this registration once per process, though resets may replace the
      // client many times.
      CurlLibrary::whenLoaded([] { std::atexit(releaseShared); });
      return true;
    }();
    (void)stopsAtExit;
  }
  return gShared;
}

void HttpClient::startJson(const std::shared_ptr<Exchange>& exchange,
                           HttpMethod method,
                           std::shared_ptr<const HttpRequestHead> head,
                           const std::optional<nlohmann::json>& parameters) {
  TransferLoop::Outgoing outgoing;
  outgoing.method = method;
  outgoing.head = std::move(head);
  // Without parameters there is neither body nor default Content-Type.
  if (parameters) {
    // Texts that are not valid UTF-8 are written with replacement characters instead of failing.
    outgoing.body = parameters->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    outgoing.defaultContentType = "application/json";
  }
  outgoing.deadline = config_.transferTimeout;
  outgoing.exchange = exchange;
  loop_->start(std::move(outgoing));
}

std::shared_ptr<HttpRequest> HttpClient::request(std::string url,
                                                 HttpMethod method,
                                                 std::optional<nlohmann::json> parameters,
                                                 HttpHeaders headers) {
  // The exchange captures the main queue current now; its deliveries go there.
  auto exchange = std::make_shared<Exchange>(MainQueue::shared(), alive_);
  auto head =
      std::make_shared<const HttpRequestHead>(HttpRequestHead{std::move(url), std::move(headers)});
  // Parameters are read by reference here and then moved into the request object.
  startJson(exchange, method, head, parameters);
  return std::make_shared<HttpRequest>(std::move(exchange), method, std::move(head),
                                       std::move(parameters));
}

void HttpClient::send(std::string url,
                      HttpMethod method,
                      std::optional<nlohmann::json> parameters,
                      HttpHeaders headers,
                      HttpRequest::Reader reader,
                      HttpRequest::SharedJsonHandler handler) {
  auto exchange = std::make_shared<Exchange>(MainQueue::shared(), alive_);
  // Reader and handler are attached before the start, so the result cannot be in yet and the
  // reader runs on the thread that completes the exchange.
  if (reader)
    exchange->setReader(std::move(reader));
  exchange->addJsonHandler(std::move(handler));
  startJson(
      exchange, method,
      std::make_shared<const HttpRequestHead>(HttpRequestHead{std::move(url), std::move(headers)}),
      parameters);
}

std::shared_ptr<HttpRequest> HttpClient::requestData(std::string url,
                                                     HttpHeaders headers,
                                                     DataLimits limits) {
  auto exchange =
      std::make_shared<Exchange>(MainQueue::shared(), alive_, Exchange::ReplyKind::data);
  auto head =
      std::make_shared<const HttpRequestHead>(HttpRequestHead{std::move(url), std::move(headers)});
  TransferLoop::Outgoing outgoing;
  outgoing.method = HttpMethod::get;
  outgoing.head = head;
  outgoing.deadline = config_.transferTimeout;
  // With transferTimeout 120000 ms, a limit of 10000 gives 10000, 300000 keeps 120000, and 0 is
  // ignored.
  if (limits.transferTimeout && limits.transferTimeout->count() > 0)
    outgoing.deadline = std::min(outgoing.deadline, *limits.transferTimeout);
  outgoing.maxReplyBytes = limits.maxReplyBytes;
  outgoing.exchange = exchange;
  loop_->start(std::move(outgoing));
  return std::make_shared<HttpRequest>(std::move(exchange), HttpMethod::get, std::move(head),
                                       std::nullopt);
}

void HttpClient::upload(FormBuilder formBuilder,
                        std::uint64_t memoryThreshold,
                        std::string url,
                        HttpMethod method,
                        HttpHeaders headers,
                        EncodingCompletion encodingCompletion) {
  auto queue = MainQueue::shared();
  auto form = std::make_shared<MultipartForm>();
  // The builder runs now on the caller's thread; without one the form stays empty.
  if (formBuilder)
    formBuilder(*form);

  // The summary is taken now, before the form moves to the encoding job.
  std::vector<UploadRequest::PartSummary> summary;
  for (const auto& part : form->parts()) {
    summary.push_back(
        {part.name, part.fileName, part.mimeType, part.bytes.size(), part.source.has_value()});
  }
  auto exchange = std::make_shared<Exchange>(queue, alive_);
  // The form's own Content-Type, with its boundary, replaces any the caller gave; the request
  // object shows the caller's headers.
  HttpHeaders sentHeaders = headers;
  replaceHeader(sentHeaders, "Content-Type", form->contentType());
  auto request = std::make_shared<UploadRequest>(
      exchange, method,
      std::make_shared<const HttpRequestHead>(HttpRequestHead{url, std::move(headers)}),
      std::move(summary));
  auto outgoing = std::make_shared<TransferLoop::Outgoing>();
  outgoing->method = method;
  outgoing->head = std::make_shared<const HttpRequestHead>(
      HttpRequestHead{std::move(url), std::move(sentHeaders)});
  outgoing->reportsProgress = true;
  outgoing->deadline = config_.uploadTimeout;
  outgoing->exchange = std::move(exchange);

  // Held weakly: if the client and its loop are gone when the main-queue task runs, nothing
  // starts.
  std::weak_ptr<TransferLoop> weakLoop = loop_;
  auto alive = alive_;
  // Resolved here from config_, so the job never reads the client.
  auto directory = spoolDirectory(config_);
  // Runs on the encoding thread. Whatever it holds that belongs to the caller moves on to the
  // main queue, never to be let go on this thread.
  loop_->post([form = std::shared_ptr<const MultipartForm>(std::move(form)), memoryThreshold,
               directory = std::move(directory), queue, alive, weakLoop,
               request = std::move(request), outgoing = std::move(outgoing),
               completion = std::move(encodingCompletion)]() mutable {
    std::optional<HttpError> failure;
    // Three cases: parts read from files stream from disk, a form above memoryThreshold is spooled
    // to a temporary file, and anything else is encoded in memory.
    if (form->readsFiles()) {
      auto stream = FormStream::open(form);
      if (stream.isSuccess()) {
        outgoing->stream = std::move(*stream.value());
      } else {
        failure = *stream.error();
      }
    } else if (form->encodedSize() > memoryThreshold) {
      auto file = EncodedFormFile::write(*form, directory);
      if (file.isSuccess()) {
        outgoing->file = std::move(*file.value());
      } else {
        failure = *file.error();
      }
    } else {
      outgoing->body = form->encoded();
    }
    // Drops this job's reference; a FormStream keeps its own.
    form.reset();

    if (failure) {
      // The transfer description is dropped here, but the request, and with it the exchange, is
      // carried to the main queue and let go there.
      outgoing.reset();
      queue->async([completion = std::move(completion), request = std::move(request), alive,
                    failure = std::move(*failure)] {
        if (alive->load() && completion)
          completion(EncodingResult::failure(failure));
      });
      return;
    }
    queue->async([completion = std::move(completion), request = std::move(request), alive, weakLoop,
                  outgoing = std::move(outgoing)] {
      // With the client gone, no completion runs and no transfer starts; the outgoing, with any
      // stream or spooled file, is let go here on the main queue.
      if (!alive->load())
        return;
      // The completion runs before the start, so handlers it attaches exist before any result or
      // progress can arrive.
      if (completion)
        completion(EncodingResult::success(request));
      if (auto loop = weakLoop.lock())
        loop->start(std::move(*outgoing));
    });
  });
}

}  // namespace kit
