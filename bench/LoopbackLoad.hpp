#pragma once
// A load generator for a loopback HTTP/1.1 service: one thread drives every client connection
// through one epoll set, with non-blocking sockets. Each client keeps one request in flight and
// sends its next as soon as the last reply has come whole, so that N clients are N requests under
// way at once, as N clients each waiting on their own socket would be, without N client threads
// competing with the service for the cores. Each request is timed from its send (from its
// connect, on a new connection) to the last byte of its reply.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class LoopbackLoad {
 public:
  using Clock = std::chrono::steady_clock;

  struct Result {
    // Each answered or failed request's time, in milliseconds.
    std::vector<double> latencies;
    // Requests not answered with status 200.
    std::int64_t failures = 0;
    // From the first request sent to the last reply taken.
    std::chrono::duration<double> elapsed{0};
  };

  // `clients` connections to 127.0.0.1:`port`, each sending `request` (a whole HTTP request)
  // again and again; with `keepAlive` off, each request goes on a connection of its own.
  LoopbackLoad(int port, int clients, std::string request, bool keepAlive)
      : port_(port),
        request_(std::move(request)),
        keepAlive_(keepAlive),
        epoll_(::epoll_create1(EPOLL_CLOEXEC)),
        clients_(static_cast<std::size_t>(clients)) {}
  ~LoopbackLoad() {
    for (auto& client : clients_)
      closeClient(client);
    ::close(epoll_);
  }
  LoopbackLoad(const LoopbackLoad&) = delete;
  LoopbackLoad& operator=(const LoopbackLoad&) = delete;

  // Each client sends `perClient` requests, one after another.
  Result run(int perClient) {
    Result result;
    result.latencies.reserve(clients_.size() * static_cast<std::size_t>(perClient));
    int running = 0;
    const auto started = Clock::now();
    for (auto& client : clients_) {
      client.left = perClient;
      if (client.left > 0 && startRequest(client, result))
        ++running;
    }
    std::vector<epoll_event> events(clients_.size());
    while (running > 0) {
      const int count = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 30000);
      if (count < 0 && errno == EINTR)
        continue;
      if (count <= 0) {
        // Nothing heard for 30 s: what is still under way has failed.
        for (auto& client : clients_) {
          if (client.left > 0) {
            result.failures += client.left;
            client.left = 0;
            closeClient(client);
          }
        }
        break;
      }
      for (int n = 0; n < count; ++n) {
        auto& client = clients_[events[n].data.u64];
        if (!advance(client, result))
          --running;
      }
    }
    result.elapsed = Clock::now() - started;
    return result;
  }

 private:
  struct Client {
    int fd = -1;
    // Requests still to send, counting the one under way.
    int left = 0;
    bool connecting = false;
    // The connection has carried a reply, so the service may have closed it meanwhile.
    bool reused = false;
    std::size_t sent = 0;
    std::string received;
    Clock::time_point start;
  };

  std::size_t indexOf(const Client& client) const {
    return static_cast<std::size_t>(&client - clients_.data());
  }

  void closeClient(Client& client) {
    if (client.fd >= 0)
      ::close(client.fd);
    client.fd = -1;
    client.reused = false;
  }

  bool connectClient(Client& client) {
    client.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (client.fd < 0)
      return false;
    const int one = 1;
    ::setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    client.connecting =
        ::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    if (client.connecting && errno != EINPROGRESS) {
      closeClient(client);
      return false;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLET | EPOLLRDHUP;
    event.data.u64 = indexOf(client);
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, client.fd, &event) != 0) {
      closeClient(client);
      return false;
    }
    return true;
  }

  // Starts the client's next request; false when it has none left that can be sent.
  bool startRequest(Client& client, Result& result) {
    while (client.left > 0) {
      client.start = Clock::now();
      client.sent = 0;
      client.received.clear();
      if ((client.fd >= 0 || connectClient(client)) && sendSome(client))
        return true;
      fail(client, result);
    }
    return false;
  }

  // Sends what the socket takes of the request; false when the connection failed.
  bool sendSome(Client& client) {
    if (client.connecting)
      return true;
    while (client.sent < request_.size()) {
      const auto wrote = ::send(client.fd, request_.data() + client.sent,
                                request_.size() - client.sent, MSG_NOSIGNAL);
      if (wrote > 0) {
        client.sent += static_cast<std::size_t>(wrote);
        continue;
      }
      if (wrote < 0 && errno == EINTR)
        continue;
      return wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
  }

  void fail(Client& client, Result& result) {
    result.latencies.push_back(elapsedSince(client.start));
    ++result.failures;
    --client.left;
    closeClient(client);
  }

  static double elapsedSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  // Whether `name` is `lower` in any case.
  static bool sameLetters(std::string_view name, std::string_view lower) {
    return name.size() == lower.size() &&
           std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
           });
  }

  // Whether `received` holds a whole reply: its status, whether the service closes the connection
  // after it, and its length.
  struct Reply {
    int status = 0;
    bool closes = false;
    std::size_t length = 0;
  };
  static std::optional<Reply> wholeReply(const std::string& received) {
    const auto headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos)
      return std::nullopt;
    Reply reply;
    const std::string_view head(received.data(), headEnd + 2);
    if (head.size() > 12)
      std::from_chars(head.data() + 9, head.data() + 12, reply.status);
    std::size_t bodyLength = 0;
    for (std::size_t at = head.find("\r\n") + 2; at < head.size();) {
      const auto lineEnd = head.find("\r\n", at);
      auto line = head.substr(at, lineEnd - at);
      at = lineEnd + 2;
      const auto colon = line.find(':');
      if (colon == std::string_view::npos)
        continue;
      const auto name = line.substr(0, colon);
      auto value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
      if (sameLetters(name, "content-length"))
        std::from_chars(value.data(), value.data() + value.size(), bodyLength);
      else if (sameLetters(name, "connection") && value.starts_with("close"))
        reply.closes = true;
    }
    reply.length = headEnd + 4 + bodyLength;
    if (received.size() < reply.length)
      return std::nullopt;
    return reply;
  }

  // Handles what the client's socket reported; false once the client has no request left.
  bool advance(Client& client, Result& result) {
    if (client.fd < 0)
      return client.left > 0;
    if (client.connecting) {
      int error = 0;
      socklen_t length = sizeof error;
      ::getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &length);
      if (error != 0) {
        fail(client, result);
        return startRequest(client, result);
      }
      client.connecting = false;
    }
    if (client.sent < request_.size() && !sendSome(client)) {
      fail(client, result);
      return startRequest(client, result);
    }
    char chunk[64 * 1024];
    bool closed = false;
    for (;;) {
      const auto got = ::recv(client.fd, chunk, sizeof chunk, 0);
      if (got > 0) {
        client.received.append(chunk, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR)
        continue;
      closed = !(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
      break;
    }
    const auto reply = wholeReply(client.received);
    if (!reply) {
      if (!closed)
        return true;
      // Closed by the service. A kept-alive connection it closed before this request reached it
      // (idle, or at its request limit) is opened anew and the request sent again, as a client
      // library does; otherwise the request failed.
      if (client.reused && client.received.empty()) {
        closeClient(client);
        client.sent = 0;
        if (connectClient(client) && sendSome(client))
          return true;
      }
      fail(client, result);
      return startRequest(client, result);
    }
    result.latencies.push_back(elapsedSince(client.start));
    if (reply->status != 200)
      ++result.failures;
    --client.left;
    if (closed || !keepAlive_ || reply->closes || client.received.size() != reply->length)
      closeClient(client);
    else
      client.reused = true;
    return startRequest(client, result);
  }

  const int port_;
  const std::string request_;
  const bool keepAlive_;
  const int epoll_;
  std::vector<Client> clients_;
};

}  // namespace bench
