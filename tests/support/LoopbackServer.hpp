#pragma once
// A real HTTP server on 127.0.0.1 for tests: it records every request as it arrived on the wire
// (method, path, headers, body, multipart parts in order) and answers each path as the test
// scripted it: JSON or raw bytes with a status, after a delay, never, or by closing the
// connection. Safe to use from the test thread while the client's thread talks to it.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

class LoopbackServer {
 public:
  struct Part {
    std::string name;
    std::string fileName;     // empty for a text field
    std::string contentType;  // empty when the part had none
    std::string bytes;
  };

  struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;         // empty for multipart bodies: see parts
    std::vector<Part> parts;  // multipart/form-data bodies, in the order sent

    // The first header of that name, compared case-insensitively.
    std::optional<std::string> header(std::string_view name) const;
    // The body parsed as JSON; a discarded value when it is not JSON.
    nlohmann::json json() const;
  };

  class Reply {
   public:
    static Reply json(nlohmann::json body, int status = 200);
    // Sent as given, for bodies that are not JSON.
    static Reply raw(std::string body, int status = 200, std::string contentType = "text/plain");
    // Never answers. The connection is closed when the server stops.
    static Reply hang();
    // Reads the request and closes the connection without a word.
    static Reply drop();
    // A redirect to `location`, sent as given in the Location header.
    static Reply redirect(std::string location, int status = 302);
    // The same reply, sent `seconds` after the request arrived.
    Reply after(double seconds) const;
    // The same reply with one more header line, sent as given.
    Reply withHeader(std::string name, std::string value) const;

   private:
    friend class LoopbackServer;
    enum class Kind { answer, hang, drop };
    Reply(Kind kind, int status, std::string body, std::string contentType)
        : kind_(kind),
          status_(status),
          body_(std::move(body)),
          contentType_(std::move(contentType)) {}

    Kind kind_;
    int status_;
    std::string body_;
    std::string contentType_;
    double delay_ = 0.0;
    std::vector<std::pair<std::string, std::string>> headers_;
  };

  using Handler = std::function<Reply(const Request&)>;

  // Listens on an ephemeral port at once.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;

  // What `path` answers from now on. A path with nothing scripted answers 404 with an empty body.
  void reply(const std::string& path, nlohmann::json body, int status = 200);
  void reply(const std::string& path, Reply reply);
  // The handler runs on a server thread for every request to `path`.
  void reply(const std::string& path, Handler handler);

  std::vector<Request> requests() const;
  std::size_t requestCount() const;
  // Blocks the calling thread (the main queue runs no task meanwhile, but keeps the HTTP client's
  // transfers going) until `count` requests have arrived or `timeout` seconds have passed (the
  // plain build's: the sanitized build waits longer, see tools/walk/Slowdown.hpp). Returns whether
  // they arrived. Main thread only. (The default leaves room for a busy machine.)
  bool waitForRequests(std::size_t count, double timeout = 30.0) const;

  // Stops listening, closes hanging connections and waits for the server's threads. Idempotent;
  // the destructor does it too.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace support
