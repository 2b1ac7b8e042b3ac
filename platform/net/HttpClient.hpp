#pragma once
// The app's HTTP client: JSON requests and multipart uploads over HTTP(S) on libcurl. The request
// pattern of the API services calls it on the main queue; transfers are driven by the main run
// loop itself (their sockets are polled with its tasks) and every result, progress report and
// encoding outcome arrives as a main-queue task. Upload forms are encoded on a worker thread.

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpMethod.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResult.hpp"
#include "platform/net/MultipartForm.hpp"
#include "platform/net/UploadRequest.hpp"

namespace kit {

class Exchange;
class TransferLoop;

class HttpClient {
 public:
  // Limits that keep a bad server or network from hanging or exhausting the app.
  struct Config {
    // Time to establish the connection (TLS included).
    std::chrono::milliseconds connectTimeout{30'000};
    // A transfer during which no byte moves either way for this long fails as timed out; an
    // answer that is slow to start counts too. At least one second.
    std::chrono::seconds stallTimeout{60};
    // A request that has not ended this long after it started fails as timed out, however
    // steadily bytes move: a server sending a few bytes a second cannot hold it open.
    std::chrono::milliseconds transferTimeout{120'000};
    // The same for multipart uploads, which may carry videos over a slow uplink.
    std::chrono::milliseconds uploadTimeout{900'000};
    // A reply body (after decompression) above this size fails.
    std::uint64_t maxReplyBytes = 32u * 1024 * 1024;
    // Where large upload forms are spooled; empty means the system's temporary folder.
    std::filesystem::path temporaryDirectory;
  };

  // A kept-alive connection idle for this long or longer is closed rather than reused. A request
  // sent just as the server closes an idle connection is lost unread, and a POST is never sent
  // twice, so a server must keep idle connections open longer than this (most keep them five
  // seconds or more).
  static constexpr std::chrono::seconds kLongestReuseIdle{2};

  using FormBuilder = std::function<void(MultipartForm&)>;
  using EncodingResult = HttpResult<std::shared_ptr<UploadRequest>>;
  using EncodingCompletion = std::function<void(const EncodingResult&)>;

  HttpClient();
  explicit HttpClient(Config config);
  // Main thread. Requests still outstanding are dropped: their handlers are never called, their
  // temporary files are removed.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process's client with the default limits; a reset replaces it.
  static std::shared_ptr<HttpClient> shared();

  const Config& config() const { return config_; }

  // Starts the request: it goes out on the main queue's next turn, which does not wait, with
  // the others started before it. `parameters` become the whole body as compact JSON with
  // Content-Type application/json; without them a POST carries no body at all. `headers` are sent
  // as given. Redirects are not followed: a redirect reply is read like any other.
  std::shared_ptr<HttpRequest> request(std::string url,
                                       HttpMethod method,
                                       std::optional<nlohmann::json> parameters,
                                       HttpHeaders headers);

  // request() for a caller that keeps no request object: `handler` runs as one given to the
  // request's responseSharedJSON() would, after `reader`, when there is one, ran as one given to
  // its readJSON() would.
  void send(std::string url,
            HttpMethod method,
            std::optional<nlohmann::json> parameters,
            HttpHeaders headers,
            HttpRequest::Reader reader,
            HttpRequest::SharedJsonHandler handler);

  // Tighter limits for one data request than the client's own. A limit left empty, or looser
  // than the client's, leaves the client's in force.
  struct DataLimits {
    std::optional<std::uint64_t> maxReplyBytes;
    std::optional<std::chrono::milliseconds> transferTimeout;
  };

  // A GET whose reply is taken as bytes (responseData): images, pages and other files. The same
  // limits hold as for request(): connect, stall and transfer timeouts and the maximum reply size,
  // tightened by `limits`. A redirect is not followed: the reply names where it leads.
  std::shared_ptr<HttpRequest> requestData(std::string url,
                                           HttpHeaders headers,
                                           DataLimits limits = {});

  // Calls `formBuilder` now to fill the form, then encodes it off the main thread: in memory up to
  // `memoryThreshold` bytes, into a temporary file beyond; a form with parts read from files is
  // not encoded but sent as it is read (FormStream), its files opened off the main thread.
  // `encodingCompletion` runs on the main queue with the upload request or with the encoding
  // error (a file refused included); the upload is sent once it returns, so progress and
  // response handlers attached there see everything.
  void upload(FormBuilder formBuilder,
              std::uint64_t memoryThreshold,
              std::string url,
              HttpMethod method,
              HttpHeaders headers,
              EncodingCompletion encodingCompletion);

 private:
  // Starts a JSON request on `exchange`.
  void startJson(const std::shared_ptr<Exchange>& exchange,
                 HttpMethod method,
                 std::shared_ptr<const HttpRequestHead> head,
                 const std::optional<nlohmann::json>& parameters);

  Config config_;
  std::shared_ptr<std::atomic<bool>> alive_;
  std::shared_ptr<TransferLoop> loop_;
};

}  // namespace kit
