#include "platform/net/TransferLoop.hpp"

#include "platform/foundation/JsonDepth.hpp"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <utility>

#include "platform/net/CurlLibrary.hpp"
#include "platform/net/Exchange.hpp"
#include "platform/net/HttpClient.hpp"

namespace kit {

namespace {

// Replies nested deeper than this are refused: the JSON value's own copy, dump and comparison
// recurse, so a hostile reply could otherwise exhaust the main thread's stack.
constexpr std::size_t kMaxReplyDepth = 512;

// libcurl counts idle time in whole seconds and reuses a connection idle up to this many, so one
// idle for HttpClient::kLongestReuseIdle or longer is closed instead.
constexpr long kMaxIdleSecondsForReuse =
    static_cast<long>(HttpClient::kLongestReuseIdle.count()) - 1;
// The most bytes of header lines a reply may send before its header ends. libcurl refuses one
// line longer than it accepts, but lines that each end while the header block never does would
// only stop at its own total limit, reported like a dropped connection.
constexpr std::size_t kMaxReplyHeaderBytes = 100 * 1024;
// Progress is handed over at most once per percent so that a large upload does not flood the
// main queue.
constexpr double kProgressStep = 0.01;
// A body held in memory up to this size goes out without the "Expect:" line that keeps libcurl
// from asking for a 100-continue: libcurl asks only for bodies of a megabyte and more, and every
// header line it is given lengthens each look-up it makes among them.
constexpr std::size_t kMostBytesWithoutExpectLine = 64 * 1024;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

// Header names are tokens and values carry no line breaks, so nothing given can add a header
// line or end the header block early.
bool isValidHeader(std::string_view name, std::string_view value) {
  if (name.empty())
    return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c >= 0x7f || c == ':')
      return false;
  }
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The Accept-Encoding line offering every encoding this libcurl decodes, in the words libcurl
// itself would use for CURLOPT_ACCEPT_ENCODING "". Given among the request's headers, it spares
// libcurl formatting that line anew for every request; decoding still follows
// CURLOPT_ACCEPT_ENCODING, which stays set.
const std::string& acceptEncodingLine() {
  static const std::string line = [] {
    const curl_version_info_data* info = curl().version_info(CURLVERSION_NOW);
    const int features = info ? info->features : 0;
    std::string encodings;
    const auto add = [&](const char* name) {
      encodings += encodings.empty() ? name : std::string(", ") + name;
    };
    if (features & CURL_VERSION_LIBZ) {
      add("deflate");
      add("gzip");
    }
    if (features & CURL_VERSION_BROTLI)
      add("br");
    if (features & CURL_VERSION_ZSTD)
      add("zstd");
    return "Accept-Encoding: " + (encodings.empty() ? std::string("identity") : encodings);
  }();
  return line;
}

HttpError invalidReply(std::string description) {
  return HttpError{HttpError::Kind::invalidReply, 0, std::move(description)};
}

JsonResult parseReply(const std::string& body) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
    return JsonResult::failure(invalidReply("The reply is empty."));
  }
  if (jsonTextDepth(body, kMaxReplyDepth) > kMaxReplyDepth) {
    return JsonResult::failure(invalidReply("The reply nests too deeply."));
  }
  nlohmann::json value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded())
    return JsonResult::failure(invalidReply("The reply is not JSON."));
  return JsonResult::success(std::move(value));
}

DataResult dataReply(long status, const std::string& body, std::string redirectURL) {
  return DataResult::success(
      DataReply{status, Bytes(body.begin(), body.end()), std::move(redirectURL)});
}

HttpError::Kind kindOf(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
      return HttpError::Kind::invalidRequest;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return HttpError::Kind::cannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Kind::timedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
      return HttpError::Kind::tlsFailed;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpError::Kind::replyTooLarge;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
      return HttpError::Kind::connectionLost;
    default:
      return HttpError::Kind::other;
  }
}

}  // namespace

// A transfer in flight: the easy handle and what libcurl's callbacks fill. Everything here is
// touched on the main thread only; the callbacks neither call libcurl nor block.
struct TransferLoop::Active {
  // Held in place, so that a kept handle takes its next request without an allocation.
  std::optional<Outgoing> outgoing;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::uint64_t maxReplyBytes = 0;
  std::string received;
  bool tooLarge = false;
  std::size_t headerBytes = 0;
  bool headerTooLarge = false;
  int sends = 0;
  bool resendRefused = false;
  double reportedProgress = 0.0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // What the handle is set up for, kept from its last transfer: a plain request to the same
  // address with the same headers and limits only needs its body set again.
  struct Setup {
    HttpMethod method = HttpMethod::post;
    std::shared_ptr<const HttpRequestHead> head;
    std::string defaultContentType;
    bool hasBody = false;
    bool expectLine = false;
    std::chrono::milliseconds deadline{0};
    std::uint64_t maxReplyBytes = 0;
  };
  std::optional<Setup> setup;

  ~Active() {
    if (easy)
      curl().easy_cleanup(easy);
    curl().slist_free_all(headerList);
  }

  static size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Active*>(user);
    const size_t length = size * count;
    if (self->received.size() + length > self->maxReplyBytes) {
      self->tooLarge = true;
      return 0;  // less than offered: libcurl ends the transfer with a write error
    }
    self->received.append(data, length);
    return length;
  }

  static size_t onHeader(char*, size_t size, size_t count, void* user) {
    auto* self = static_cast<Active*>(user);
    const size_t length = size * count;
    self->headerBytes += length;
    if (self->headerBytes > kMaxReplyHeaderBytes) {
      self->headerTooLarge = true;
      return 0;  // less than offered: libcurl ends the transfer
    }
    return length;
  }

  // Runs each time libcurl is about to send the request. libcurl sends it again on a fresh
  // connection when a reused one dies before any answer, even though the server may have read
  // and performed it; only requests that may be repeated (GET) are let through a second time.
  static int onSend(void* user, char*, char*, int, int) {
    auto* self = static_cast<Active*>(user);
    if (self->sends++ > 0 && self->outgoing->method != HttpMethod::get) {
      self->resendRefused = true;
      return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
  }

  static size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<Active*>(user);
    if (const auto& form = self->outgoing->stream) {
      const FormStream::Taken taken = form->take(buffer, size * count);
      switch (taken.status) {
        case FormStream::Status::taken:
          return taken.count;
        case FormStream::Status::waiting:
          return CURL_READFUNC_PAUSE;
        case FormStream::Status::ended:
          return 0;
        case FormStream::Status::failed:
          return CURL_READFUNC_ABORT;
      }
    }
    std::FILE* stream = self->outgoing->file->stream();
    const size_t read = std::fread(buffer, size, count, stream);
    if (read == 0 && std::ferror(stream))
      return CURL_READFUNC_ABORT;
    return read;
  }

  // libcurl rewinds the body when it must send it again, as after a reused connection that had
  // died in the meantime.
  static int onSeek(void* user, curl_off_t offset, int origin) {
    auto* self = static_cast<Active*>(user);
    // A form read as it is sent can only be "rewound" before anything of it was taken.
    if (const auto& form = self->outgoing->stream) {
      return offset == 0 && origin == SEEK_SET && form->atStart() ? CURL_SEEKFUNC_OK
                                                                  : CURL_SEEKFUNC_CANTSEEK;
    }
    return fseeko(self->outgoing->file->stream(), static_cast<off_t>(offset), origin) == 0
               ? CURL_SEEKFUNC_OK
               : CURL_SEEKFUNC_FAIL;
  }

  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t sendTotal, curl_off_t sent) {
    auto* self = static_cast<Active*>(user);
    if (sendTotal > 0)
      self->report(static_cast<double>(sent) / static_cast<double>(sendTotal));
    return 0;
  }

  void report(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const bool done = fraction >= 1.0 && reportedProgress < 1.0;
    if (!done && fraction < reportedProgress + kProgressStep)
      return;
    reportedProgress = fraction;
    outgoing->exchange->reportProgress(fraction);
  }

  bool needsExpectLine() const {
    const Outgoing& out = *outgoing;
    return out.file || out.stream || (out.body && out.body->size() > kMostBytesWithoutExpectLine);
  }

  // Whether the handle's last setup serves `outgoing` as it is: an in-memory or absent body, no
  // progress, and the same method, address, headers and limits.
  bool keepsSetup(const Limits& limits) const {
    const Outgoing& out = *outgoing;
    return setup && !out.file && !out.stream && !out.reportsProgress &&
           setup->method == out.method && setup->hasBody == out.body.has_value() &&
           setup->deadline == out.deadline &&
           setup->maxReplyBytes ==
               std::min(limits.maxReplyBytes, out.maxReplyBytes.value_or(UINT64_MAX)) &&
           setup->defaultContentType == out.defaultContentType &&
           setup->expectLine == needsExpectLine() &&
           (setup->head == out.head || *setup->head == *out.head);
  }

  // Readies the handle for `outgoing`: a handle set up for the same kind of request only gets the
  // new body; any other is reset and set up in full. False when libcurl refuses an option or a
  // header is malformed.
  bool prepare(const Limits& limits) {
    if (keepsSetup(limits)) {
      if (!outgoing->body)
        return true;
      const std::string& body = *outgoing->body;
      return curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(body.size())) == CURLE_OK &&
             curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    }
    if (setup) {
      curl().easy_reset(easy);
      curl().slist_free_all(headerList);
      headerList = nullptr;
      setup.reset();
    }
    if (!configure(limits))
      return false;
    const Outgoing& out = *outgoing;
    if (!out.file && !out.stream && !out.reportsProgress && out.method != HttpMethod::get) {
      setup = Setup{out.method,        out.head,     out.defaultContentType, out.body.has_value(),
                    needsExpectLine(), out.deadline, maxReplyBytes};
    }
    return true;
  }

  // Sets every option; false when libcurl refuses one or a header is malformed.
  bool configure(const Limits& limits) {
    Outgoing& out = *outgoing;
    const HttpHeaders& headers = out.head->headers;
    for (const auto& [name, value] : headers) {
      if (!isValidHeader(name, value))
        return false;
      // "Name;" is libcurl's way to send a header with an empty value.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      headerList = curl().slist_append(headerList, line.c_str());
    }
    // A request whose caller named no Content-Type sends its default one, or an empty line:
    // without it libcurl would add a form-encoding content type to a bodiless POST. Without
    // "Expect:" it would wait for a 100-continue before sending a large body.
    if (!hasHeader(headers, "Content-Type")) {
      const std::string line =
          "Content-Type:" +
          (out.defaultContentType.empty() ? std::string() : " " + out.defaultContentType);
      headerList = curl().slist_append(headerList, line.c_str());
    }
    if (needsExpectLine())
      headerList = curl().slist_append(headerList, "Expect:");
    if (!hasHeader(headers, "Accept-Encoding"))
      headerList = curl().slist_append(headerList, acceptEncodingLine().c_str());

    maxReplyBytes = std::min(limits.maxReplyBytes, out.maxReplyBytes.value_or(UINT64_MAX));
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
      ok = ok && curl().easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, out.head->url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME,
        static_cast<long>(std::max<std::int64_t>(1, limits.stallTimeout.count())));
    if (out.deadline.count() > 0)
      set(CURLOPT_TIMEOUT_MS, static_cast<long>(out.deadline.count()));
    set(CURLOPT_MAXAGE_CONN, kMaxIdleSecondsForReuse);
    set(CURLOPT_PREREQFUNCTION, &Active::onSend);
    set(CURLOPT_PREREQDATA, static_cast<void*>(this));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
    // Decodes what the server compressed; the line offering the encodings is among the headers.
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_HTTPHEADER, headerList);
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_WRITEFUNCTION, &Active::onData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &Active::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));

    const std::string method(httpMethodName(out.method));
    if (out.file || out.stream) {
      set(CURLOPT_POST, 1L);
      set(CURLOPT_READFUNCTION, &Active::onRead);
      set(CURLOPT_READDATA, static_cast<void*>(this));
      set(CURLOPT_SEEKFUNCTION, &Active::onSeek);
      set(CURLOPT_SEEKDATA, static_cast<void*>(this));
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(out.streamedSize()));
    } else if (out.body) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(out.body->size()));
      set(CURLOPT_POSTFIELDS, out.body->data());
    } else if (out.method != HttpMethod::get) {
      // No body at all: only Content-Length: 0.
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
      set(CURLOPT_POSTFIELDS, "");
    } else {
      set(CURLOPT_HTTPGET, 1L);
    }
    if (out.method != HttpMethod::post && out.method != HttpMethod::get) {
      set(CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (out.method == HttpMethod::get && (out.body || out.file || out.stream)) {
      set(CURLOPT_CUSTOMREQUEST, "GET");
    }
    if (out.reportsProgress) {
      set(CURLOPT_NOPROGRESS, 0L);
      set(CURLOPT_XFERINFOFUNCTION, &Active::onProgress);
      set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    }
    return ok;
  }

  // The transfer's failure, or none when it ended well and its body is the reply to read.
  std::optional<JsonResult> failure(CURLcode code) {
    if (code == CURLE_OK) {
      if (outgoing->reportsProgress) {
        curl_off_t sent = 0;
        const curl_off_t total = outgoing->body ? static_cast<curl_off_t>(outgoing->body->size())
                                                : static_cast<curl_off_t>(outgoing->streamedSize());
        if (curl().easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK && sent >= total) {
          report(1.0);
        }
      }
      return std::nullopt;
    }
    if (outgoing->stream) {
      if (auto error = outgoing->stream->failure())
        return JsonResult::failure(std::move(*error));
    }
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      return JsonResult::failure(
          HttpError{HttpError::Kind::replyTooLarge, code,
                    "The reply is larger than " + std::to_string(maxReplyBytes) + " bytes."});
    }
    if (resendRefused) {
      return JsonResult::failure(HttpError{
          HttpError::Kind::connectionLost, code,
          "The connection closed after the request went out; it is not sent a second time."});
    }
    // libcurl gives up on a header line longer than it accepts as if memory ran out. Before any
    // byte of the body arrived, that is the server's fault.
    if (headerTooLarge || (code == CURLE_OUT_OF_MEMORY && received.empty())) {
      return JsonResult::failure(
          HttpError{HttpError::Kind::invalidReply, code, "The reply's header is too large."});
    }
    std::string description = errorBuffer[0] ? errorBuffer : curl().easy_strerror(code);
    return JsonResult::failure(HttpError{kindOf(code), code, std::move(description)});
  }
};

// libcurl's multi callbacks. They only record what to watch and when; the main loop's next wait
// picks it up.
struct TransferLoop::Callbacks {
  static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
    auto* self = static_cast<TransferLoop*>(user);
    switch (what) {
      case CURL_POLL_REMOVE:
        self->watch(socket, 0);
        break;
      case CURL_POLL_IN:
        self->watch(socket, POLLIN);
        break;
      case CURL_POLL_OUT:
        self->watch(socket, POLLOUT);
        break;
      default:
        self->watch(socket, POLLIN | POLLOUT);
        break;
    }
    return 0;
  }

  static int onTimer(CURLM*, long milliseconds, void* user) {
    auto* self = static_cast<TransferLoop*>(user);
    if (milliseconds < 0) {
      self->timerDue_.reset();
    } else {
      self->timerDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    }
    return 0;
  }
};

namespace {

// Open connections kept for reuse. libcurl's default follows the number of transfers in flight,
// which drops to none between two bursts of requests, so each burst would connect anew.
constexpr long kKeptConnections = 64;
// Replies up to this size are parsed on the main thread, where that takes a few microseconds;
// larger ones on the worker thread, so that a long feed never holds up the main thread.
constexpr std::size_t kMainThreadParseLimit = 16 * 1024;
// Handles kept for reuse beyond this many are let go.
constexpr std::size_t kMaxIdleHandles = 64;
// A reply buffer that grew beyond this is not kept with its idle handle.
constexpr std::size_t kMaxKeptReplyBuffer = 1 << 20;
// Ready sockets taken from the epoll set in one turn of the main loop.
constexpr int kReadyBatch = 128;

}  // namespace

TransferLoop::TransferLoop(Limits limits) : limits_(limits) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
}

bool TransferLoop::setUpMulti() {
  if (multi_)
    return true;
  if (!CurlLibrary::get() || !(multi_ = curl().multi_init()))
    return false;
  curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Callbacks::onSocket);
  curl().multi_setopt(multi_, CURLMOPT_SOCKETDATA, static_cast<void*>(this));
  curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Callbacks::onTimer);
  curl().multi_setopt(multi_, CURLMOPT_TIMERDATA, static_cast<void*>(this));
  curl().multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kKeptConnections);
  return true;
}

void TransferLoop::waitForLibrary(Outgoing outgoing) {
  waitingForLibrary_.push_back(std::move(outgoing));
  if (waitingForLibrary_.size() > 1)
    return;
  // The loading thread hands the end over to this main queue; a loop stopped or gone by then
  // starts nothing.
  std::weak_ptr<MainQueue> queue = MainQueue::shared();
  std::weak_ptr<TransferLoop> self = weak_from_this();
  CurlLibrary::whenLoaded([queue, self] {
    if (auto bound = queue.lock()) {
      bound->async([self] {
        if (auto loop = self.lock())
          loop->startWaiting();
      });
    }
  });
}

void TransferLoop::startWaiting() {
  auto waiting = std::exchange(waitingForLibrary_, {});
  for (auto& outgoing : waiting)
    start(std::move(outgoing));
}

TransferLoop::~TransferLoop() {
  stop();
}

void TransferLoop::attach() {
  auto queue = MainQueue::shared();
  auto bound = queue_.lock();
  if (bound == queue)
    return;
  if (bound)
    bound->removeSource(this);
  queue->addSource(shared_from_this());
  queue_ = queue;
}

std::unique_ptr<TransferLoop::Active> TransferLoop::takeIdle() {
  if (idle_.empty()) {
    auto active = std::make_unique<Active>();
    active->easy = curl().easy_init();
    return active;
  }
  auto active = std::move(idle_.back());
  idle_.pop_back();
  return active;
}

void TransferLoop::recycle(std::unique_ptr<Active> active) {
  active->outgoing.reset();
  if (!active->easy || stopped_ || idle_.size() >= kMaxIdleHandles)
    return;
  if (active->setup) {
    // The handle keeps its options (and the header list they point to) for a next request of
    // the same kind; Active::prepare resets it for any other. Only the body it pointed to is gone.
    if (active->setup->hasBody)
      curl().easy_setopt(active->easy, CURLOPT_POSTFIELDS, "");
  } else {
    curl().easy_reset(active->easy);
    curl().slist_free_all(active->headerList);
    active->headerList = nullptr;
  }
  active->received.clear();
  if (active->received.capacity() > kMaxKeptReplyBuffer)
    active->received.shrink_to_fit();
  active->tooLarge = false;
  active->headerBytes = 0;
  active->headerTooLarge = false;
  active->sends = 0;
  active->resendRefused = false;
  active->reportedProgress = 0.0;
  active->errorBuffer[0] = '\0';
  idle_.push_back(std::move(active));
}

void TransferLoop::start(Outgoing outgoing) {
  if (stopped_)
    return;
  // Requests started while libcurl still loads beside the program's start go out, in the order
  // they came, once it is loaded.
  if (!waitingForLibrary_.empty() || (!multi_ && CurlLibrary::isLoadingInBackground())) {
    waitForLibrary(std::move(outgoing));
    return;
  }
  if (!setUpMulti()) {
    const std::string reason = CurlLibrary::loadError();
    outgoing.file.reset();
    Exchange::fail(std::move(outgoing.exchange),
                   HttpError{HttpError::Kind::other, 0,
                             "The HTTP library could not be loaded" +
                                 (reason.empty() ? std::string(".") : ": " + reason + ".")});
    return;
  }
  attach();
  if (outgoing.stream)
    connect(outgoing.stream);
  auto active = takeIdle();
  active->outgoing.emplace(std::move(outgoing));
  if (!active->easy || !active->prepare(limits_) ||
      curl().multi_add_handle(multi_, active->easy) != CURLM_OK) {
    active->outgoing->file.reset();
    Exchange::fail(
        std::move(active->outgoing->exchange),
        HttpError{HttpError::Kind::invalidRequest, 0, "The request cannot be sent as given."});
    recycle(std::move(active));
    return;
  }
  active_.push_back(std::move(active));
  // libcurl sends it when it next acts: at the start of the loop's next turn, which does not
  // wait, together with every other request started before then.
  startPending_ = true;
}

void TransferLoop::connect(const std::shared_ptr<FormStream>& stream) {
  std::weak_ptr<TransferLoop> self = weak_from_this();
  std::weak_ptr<FormStream> weakStream = stream;
  std::weak_ptr<MainQueue> queue = queue_;
  stream->connect(
      [self](std::function<void()> job) {
        auto loop = self.lock();
        return loop && loop->post(std::move(job));
      },
      [self, weakStream, queue] {
        if (auto bound = queue.lock()) {
          bound->async([self, weakStream] {
            auto loop = self.lock();
            auto stream = weakStream.lock();
            if (loop && stream)
              loop->resume(stream);
          });
        }
      });
}

void TransferLoop::resume(const std::shared_ptr<FormStream>& stream) {
  if (stopped_)
    return;
  for (auto& active : active_) {
    if (active->outgoing->stream == stream) {
      curl().easy_pause(active->easy, CURLPAUSE_CONT);
      return;
    }
  }
}

bool TransferLoop::post(std::function<void()> job) {
  std::lock_guard lock(jobMutex_);
  if (jobsStopped_)
    return false;
  jobs_.push_back(std::move(job));
  if (!worker_.joinable())
    worker_ = std::thread([this] { runJobs(); });
  jobsPosted_.notify_one();
  return true;
}

void TransferLoop::runJobs() {
  std::unique_lock lock(jobMutex_);
  for (;;) {
    jobsPosted_.wait(lock, [this] { return jobsStopped_ || !jobs_.empty(); });
    if (jobsStopped_)
      return;
    auto jobs = std::move(jobs_);
    jobs_.clear();
    lock.unlock();
    for (auto& job : jobs)
      job();
    jobs.clear();
    lock.lock();
  }
}

void TransferLoop::stop() {
  {
    std::lock_guard lock(jobMutex_);
    jobsStopped_ = true;
    jobsPosted_.notify_all();
  }
  if (worker_.joinable())
    worker_.join();
  jobs_.clear();
  if (stopped_)
    return;
  stopped_ = true;
  waitingForLibrary_.clear();
  if (auto queue = queue_.lock())
    queue->removeSource(this);
  for (auto& active : active_)
    curl().multi_remove_handle(multi_, active->easy);
  active_.clear();
  idle_.clear();
  if (multi_)
    curl().multi_cleanup(multi_);
  multi_ = nullptr;
  sockets_.clear();
  watchedSockets_ = 0;
  if (epoll_ >= 0)
    close(epoll_);
  epoll_ = -1;
  timerDue_.reset();
  startPending_ = false;
}

void TransferLoop::watch(int socket, short events) {
  if (socket < 0)
    return;
  const auto index = static_cast<std::size_t>(socket);
  if (events == 0) {
    if (index >= sockets_.size() || sockets_[index] == 0)
      return;
    sockets_[index] = 0;
    --watchedSockets_;
    // libcurl may have closed the socket already, which took it out of the set.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
    return;
  }
  if (index >= sockets_.size())
    sockets_.resize(index + 1, 0);
  short& watched = sockets_[index];
  if (watched == events)
    return;
  epoll_event event{};
  event.events = ((events & POLLIN) ? EPOLLIN : 0u) | ((events & POLLOUT) ? EPOLLOUT : 0u);
  event.data.fd = socket;
  // A socket number libcurl closed and opened again is no longer in the set, whatever the table
  // says; one it never told us about may be.
  const int first = watched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
  if (epoll_ctl(epoll_, first, socket, &event) != 0) {
    if (errno == ENOENT)
      epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event);
    else if (errno == EEXIST)
      epoll_ctl(epoll_, EPOLL_CTL_MOD, socket, &event);
  }
  if (watched == 0)
    ++watchedSockets_;
  watched = events;
}

std::optional<std::chrono::steady_clock::duration> TransferLoop::prepare(std::vector<pollfd>& fds) {
  // One descriptor stands for every socket, however many transfers are in flight.
  if (watchedSockets_ > 0)
    fds.push_back({epoll_, POLLIN, 0});
  if (startPending_)
    return std::chrono::steady_clock::duration::zero();
  if (!timerDue_)
    return std::nullopt;
  return std::max(std::chrono::steady_clock::duration::zero(),
                  *timerDue_ - std::chrono::steady_clock::now());
}

void TransferLoop::dispatch(std::span<const pollfd> fds) {
  if (stopped_)
    return;
  if (!fds.empty() && fds.front().revents != 0) {
    // One look per turn: the set is level-triggered, so a socket left out stays ready for the
    // next turn, and tasks are not held up behind a long run of transfers.
    std::array<epoll_event, kReadyBatch> ready;
    const int count = epoll_wait(epoll_, ready.data(), kReadyBatch, 0);
    for (int i = 0; i < count && !stopped_; ++i) {
      const std::uint32_t got = ready[static_cast<std::size_t>(i)].events;
      int events = 0;
      if (got & EPOLLIN)
        events |= CURL_CSELECT_IN;
      if (got & EPOLLOUT)
        events |= CURL_CSELECT_OUT;
      if (got & (EPOLLERR | EPOLLHUP))
        events |= CURL_CSELECT_ERR;
      act(ready[static_cast<std::size_t>(i)].data.fd, events);
    }
  }
  if (stopped_)
    return;
  const bool timerFell = timerDue_ && std::chrono::steady_clock::now() >= *timerDue_;
  if (timerFell)
    timerDue_.reset();
  // Due timers and the requests started since the last turn, all in one action.
  if (timerFell || startPending_) {
    startPending_ = false;
    act(CURL_SOCKET_TIMEOUT, 0);
  }
}

void TransferLoop::act(int socket, int events) {
  int running = 0;
  curl().multi_socket_action(multi_, socket, events, &running);
  collectFinished();
}

void TransferLoop::collectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl().multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE)
      continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    auto found = std::find_if(active_.begin(), active_.end(),
                              [easy](const auto& active) { return active->easy == easy; });
    if (found == active_.end())
      continue;
    std::unique_ptr<Active> active = std::move(*found);
    *found = std::move(active_.back());
    active_.pop_back();
    curl().multi_remove_handle(multi_, easy);
    std::optional<JsonResult> failure = active->failure(code);
    // The temporary file is gone, and the files read closed, before anyone hears that the upload
    // ended.
    active->outgoing->file.reset();
    active->outgoing->stream.reset();
    auto exchange = std::move(active->outgoing->exchange);
    if (failure) {
      Exchange::fail(std::move(exchange), *failure->error());
    } else if (exchange->replyKind() == Exchange::ReplyKind::data) {
      long status = 0;
      curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      // libcurl resolves the Location header against the request's address.
      std::string redirect;
      char* location = nullptr;
      if (status >= 300 && status < 400 &&
          curl().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        redirect = location;
      }
      // The body moves into the reply's own buffer; a large one is copied on the worker.
      if (active->received.size() <= kMainThreadParseLimit) {
        Exchange::complete(std::move(exchange),
                           dataReply(status, active->received, std::move(redirect)));
      } else {
        post([exchange = std::move(exchange), status, redirect = std::move(redirect),
              body = std::move(active->received)]() mutable {
          Exchange::complete(std::move(exchange), dataReply(status, body, std::move(redirect)));
        });
      }
    } else if (active->received.size() <= kMainThreadParseLimit) {
      Exchange::complete(std::move(exchange), parseReply(active->received));
    } else {
      post([exchange = std::move(exchange), body = std::move(active->received)]() mutable {
        Exchange::complete(std::move(exchange), parseReply(body));
      });
    }
    recycle(std::move(active));
  }
}

}  // namespace kit
