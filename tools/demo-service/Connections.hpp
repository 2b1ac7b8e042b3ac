#pragma once
// The service's connections. A worker reads what a connection has sent only when it has come, and
// runs a request once it is whole, its head and body within a deadline: a client that sends
// slowly, or keeps its connection idle, holds no worker, and a connection that stays idle past its
// time is closed; one that takes too long over a request is told so ("408 Request Timeout") and
// then closed.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace demo {

struct ConnectionLimits {
  // The largest body a request may announce; a larger one is handed on at once, to be refused.
  std::size_t maxBodyBytes = 32 * 1024 * 1024;
  // The head and body of one request must have come within this time of its first byte.
  std::chrono::milliseconds requestDeadline{15000};
  // A kept-alive connection with no request under way is closed after this time.
  std::chrono::milliseconds idleTimeout{3000};
  // A whole reply must have been taken by the client within this time.
  std::chrono::milliseconds replyDeadline{15000};
  // Requests one connection may carry before the service closes it.
  std::size_t maxRequestsPerConnection = 1000;
  // Connections held at once; one beyond is closed at once.
  std::size_t maxConnections = 1000;
  // Requests run at once (and threads reading them).
  int workers = 16;
  // How many connections may wait to be accepted.
  int backlog = 1024;
  // The JSON body of the "408 Request Timeout" sent to a client whose request's head or body did
  // not come within `requestDeadline`, before its connection closes.
  std::string timeoutBody = R"({"status":"fail","message":"The request took too long."})";
};

// An HTTP server whose routes, handlers and replies are the server library's, and whose
// connections are read as described above.
class Server : public httplib::Server {
 public:
  explicit Server(ConnectionLimits limits);
  ~Server() override;

  // After bind_to_port(): lets `limits.backlog` connections wait to be accepted.
  void widenBacklog();

 private:
  class Connections;
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  // Made when the server starts listening, gone when it stops.
  Connections* connections_ = nullptr;
};

}  // namespace demo
