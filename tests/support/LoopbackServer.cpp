#include "tests/support/LoopbackServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/MainQueue.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/Slowdown.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace support {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// The server library keeps no handle on a request's connection, so the socket is found by its
// two ends (any remote port when none is given) and shut down: the client sees the connection
// close with nothing sent.
void closeConnections(int localPort, std::optional<int> remotePort) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != localPort) {
      continue;
    }
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        (remotePort && ntohs(peer.sin_port) != *remotePort)) {
      continue;
    }
    shutdown(fd, SHUT_RDWR);
    if (remotePort)
      return;
  }
}

}  // namespace

std::optional<std::string> LoopbackServer::Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name))
      return value;
  }
  return std::nullopt;
}

nlohmann::json LoopbackServer::Request::json() const {
  return nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
}

LoopbackServer::Reply LoopbackServer::Reply::json(nlohmann::json body, int status) {
  return Reply(Kind::answer, status, body.dump(), "application/json");
}

LoopbackServer::Reply LoopbackServer::Reply::raw(std::string body,
                                                 int status,
                                                 std::string contentType) {
  return Reply(Kind::answer, status, std::move(body), std::move(contentType));
}

LoopbackServer::Reply LoopbackServer::Reply::hang() {
  return Reply(Kind::hang, 0, {}, {});
}

LoopbackServer::Reply LoopbackServer::Reply::drop() {
  return Reply(Kind::drop, 0, {}, {});
}

LoopbackServer::Reply LoopbackServer::Reply::redirect(std::string location, int status) {
  Reply reply(Kind::answer, status, {}, "text/plain");
  reply.headers_.emplace_back("Location", std::move(location));
  return reply;
}

LoopbackServer::Reply LoopbackServer::Reply::after(double seconds) const {
  Reply delayed = *this;
  delayed.delay_ = seconds;
  return delayed;
}

LoopbackServer::Reply LoopbackServer::Reply::withHeader(std::string name, std::string value) const {
  Reply more = *this;
  more.headers_.emplace_back(std::move(name), std::move(value));
  return more;
}

struct LoopbackServer::Impl {
  httplib::Server server;
  int port = -1;
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::map<std::string, Handler> routes;
  std::vector<Request> requests;

  void handle(const httplib::Request& req,
              httplib::Response& res,
              const httplib::ContentReader* reader) {
    Request request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [name, value] : req.headers) {
      // Pseudo headers the server library adds for the connection's addresses.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
          name == "LOCAL_PORT") {
        continue;
      }
      request.headers.emplace_back(name, value);
    }
    if (reader && req.is_multipart_form_data()) {
      (*reader)(
          [&](const httplib::MultipartFormData& part) {
            request.parts.push_back(Part{part.name, part.filename, part.content_type, {}});
            return true;
          },
          [&](const char* data, size_t length) {
            request.parts.back().bytes.append(data, length);
            return true;
          });
    } else if (reader) {
      (*reader)([&](const char* data, size_t length) {
        request.body.append(data, length);
        return true;
      });
    } else {
      request.body = req.body;
    }

    Handler handler;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      if (auto route = routes.find(request.path); route != routes.end())
        handler = route->second;
    }
    changed.notify_all();

    if (!handler) {
      res.status = 404;
      return;
    }
    const Reply reply = handler(request);
    {
      std::unique_lock lock(mutex);
      const auto deadline = std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(reply.delay_));
      changed.wait_until(lock, deadline, [&] { return stopping; });
      if (reply.kind_ == Reply::Kind::hang)
        changed.wait(lock, [&] { return stopping; });
      if (stopping || reply.kind_ != Reply::Kind::answer) {
        lock.unlock();
        closeConnections(req.local_port, req.remote_port);
        return;
      }
    }
    res.status = reply.status_;
    for (const auto& [name, value] : reply.headers_)
      res.set_header(name, value);
    res.set_content(reply.body_, reply.contentType_.c_str());
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // Idle connections stay open longer than the HTTP client reuses them, as a real server's do:
  // a request sent on a connection the server is just closing is lost. stop() shuts down those
  // still open, so they do not hold it up.
  impl.server.set_keep_alive_timeout(kit::HttpClient::kLongestReuseIdle.count() + 1);
  // Headers and body go out in separate writes; without this, Nagle's rule holds the body until
  // the client's delayed acknowledgement, some 40 ms per reply.
  impl.server.set_tcp_nodelay(true);
  auto plain = [&impl](const httplib::Request& req, httplib::Response& res) {
    impl.handle(req, res, nullptr);
  };
  auto withBody = [&impl](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader) { impl.handle(req, res, &reader); };
  impl.server.Get(".*", plain);
  impl.server.Post(".*", withBody);
  impl.server.Put(".*", withBody);
  impl.server.Patch(".*", withBody);
  impl.server.Delete(".*", withBody);

  impl.port = impl.server.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0)
    return;
  impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
  // stop() only reaches a server that is already listening.
  if (!eventually([&impl] { return impl.server.is_running(); }))
    ADD_FAILURE() << "the loopback server did not start listening";
}

LoopbackServer::~LoopbackServer() {
  stop();
}

int LoopbackServer::port() const {
  return impl_->port;
}

std::string LoopbackServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void LoopbackServer::reply(const std::string& path, nlohmann::json body, int status) {
  reply(path, Reply::json(std::move(body), status));
}

void LoopbackServer::reply(const std::string& path, Reply reply) {
  this->reply(path, Handler([reply](const Request&) { return reply; }));
}

void LoopbackServer::reply(const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[path] = std::move(handler);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t LoopbackServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

bool LoopbackServer::waitForRequests(std::size_t count, double timeout) const {
  // The HTTP client sends from the main thread's loop, so the loop's sources keep being served
  // meanwhile; its tasks do not run.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(scaledWait(timeout));
  for (;;) {
    if (requestCount() >= count)
      return true;
    const double left =
        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0)
      return false;
    kit::MainQueue::main().pollSources(std::min(left, 0.002));
  }
}

void LoopbackServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopping)
      return;
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->server.stop();
  // Workers waiting on an idle kept-alive connection see it end now rather than at its timeout.
  if (impl_->port > 0)
    closeConnections(impl_->port, std::nullopt);
  if (impl_->thread.joinable())
    impl_->thread.join();
}

}  // namespace support
