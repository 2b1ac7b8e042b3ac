#include "tools/demo-service/Connections.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace demo {

namespace {

using Clock = std::chrono::steady_clock;

// A request head longer than this is handed on as it is, to be refused.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// How often the watching thread looks for connections past their time.
constexpr auto kSweepInterval = std::chrono::milliseconds(50);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

struct Connection {
  explicit Connection(int socket) : fd(socket) {}
  int fd;
  // Received and not yet read by a request.
  std::string buffer;
  std::size_t served = 0;
  Clock::time_point deadline;
  // The client was told to go on sending its body.
  bool continueSent = false;
  // Handed on before its request is whole (too large, malformed, or the client stopped sending):
  // answered, then closed.
  bool closeAfter = false;
  bool peerClosed = false;
};

void closeSocket(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// What a request's head says about where its body ends.
struct Head {
  std::size_t end = 0;  // just past the blank line
  std::optional<std::uint64_t> length;
  bool badLength = false;
  bool chunked = false;
  bool expectsContinue = false;
};

std::optional<Head> readHead(const std::string& buffer) {
  const auto blank = buffer.find("\r\n\r\n");
  if (blank == std::string::npos)
    return std::nullopt;
  Head head;
  head.end = blank + 4;
  for (std::size_t at = buffer.find("\r\n") + 2; at < blank + 2;) {
    const auto lineEnd = buffer.find("\r\n", at);
    const std::string_view line(buffer.data() + at, lineEnd - at);
    at = lineEnd + 2;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    const auto name = line.substr(0, colon);
    const auto value = trimmed(line.substr(colon + 1));
    // The server library reads the first of repeated headers; so does this.
    if (sameLetters(name, "Content-Length") && !head.length && !head.badLength) {
      std::uint64_t length = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (value.empty() || error != std::errc() || end != value.data() + value.size())
        head.badLength = true;
      else
        head.length = length;
    } else if (sameLetters(name, "Transfer-Encoding")) {
      head.chunked = head.chunked || sameLetters(value, "chunked");
    } else if (sameLetters(name, "Expect")) {
      head.expectsContinue = sameLetters(value, "100-continue");
    }
  }
  return head;
}

enum class Chunks { partial, whole, malformed };

// Whether the chunked body from `from` has come whole.
Chunks chunkedBody(const std::string& buffer, std::size_t from) {
  for (std::size_t at = from;;) {
    const auto lineEnd = buffer.find("\r\n", at);
    if (lineEnd == std::string::npos)
      return buffer.size() - at > 1024 ? Chunks::malformed : Chunks::partial;
    std::string_view line(buffer.data() + at, lineEnd - at);
    line = line.substr(0, line.find(';'));
    std::uint64_t size = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
    if (line.empty() || error != std::errc() || end != line.data() + line.size())
      return Chunks::malformed;
    if (size == 0) {
      // Trailer lines up to a blank one.
      for (std::size_t trailer = lineEnd + 2;;) {
        const auto next = buffer.find("\r\n", trailer);
        if (next == std::string::npos)
          return Chunks::partial;
        if (next == trailer)
          return Chunks::whole;
        trailer = next + 2;
      }
    }
    if (size > buffer.size())
      return Chunks::partial;
    at = lineEnd + 2 + size + 2;
    if (at > buffer.size())
      return Chunks::partial;
  }
}

std::string addressText(const sockaddr_storage& address, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  return text;
}

// One received request as the server library reads it, and its reply written to the connection
// within a deadline.
class RequestStream : public httplib::Stream {
 public:
  RequestStream(Connection& connection, Clock::time_point deadline)
      : connection_(connection), deadline_(deadline) {}

  std::size_t consumed() const { return read_; }
  bool failed() const { return failed_; }

  bool is_readable() const override { return read_ < connection_.buffer.size(); }
  bool is_writable() const override { return !failed_; }

  ssize_t read(char* ptr, size_t size) override {
    const auto n = std::min(size, connection_.buffer.size() - read_);
    std::memcpy(ptr, connection_.buffer.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // The watching thread already told the client to go on.
    if (connection_.continueSent && std::string_view(ptr, size) == kContinue) {
      connection_.continueSent = false;
      return static_cast<ssize_t>(size);
    }
    for (std::size_t sent = 0; sent < size;) {
      const auto wrote = ::send(connection_.fd, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
        continue;
      }
      if (wrote < 0 && errno == EINTR)
        continue;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      pollfd waiting{connection_.fd, POLLOUT, 0};
      if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0 &&
          ::poll(&waiting, 1, static_cast<int>(left)) > 0) {
        continue;
      }
      failed_ = true;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      ip = addressText(address, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      ip = addressText(address, port);
  }
  socket_t socket() const override { return connection_.fd; }

 private:
  Connection& connection_;
  Clock::time_point deadline_;
  std::size_t read_ = 0;
  bool failed_ = false;
};

}  // namespace

// The server library's task queue, made when it starts listening: it hands each accepted
// connection here (through process_and_close_socket) and shuts the queue down when it stops.
class Server::Connections : public httplib::TaskQueue {
 public:
  Connections(Server& server, ConnectionLimits limits)
      : server_(server),
        limits_(limits),
        epoll_(::epoll_create1(EPOLL_CLOEXEC)),
        wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    watcher_ = std::thread([this] { watch(); });
    for (int n = 0; n < std::max(1, limits_.workers); ++n)
      workers_.emplace_back([this] { work(); });
  }

  ~Connections() override {
    shutdown();
    ::close(epoll_);
    ::close(wake_);
    if (server_.connections_ == this)
      server_.connections_ = nullptr;
  }

  // Runs on the accepting thread: process_and_close_socket() only hands the connection over.
  void enqueue(std::function<void()> fn) override { fn(); }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_)
        return;
      stopping_ = true;
    }
    wake();
    watcher_.join();
    // A worker between looking at the flag and waiting holds this lock: it is waiting once the
    // lock is had, and hears the call.
    { std::lock_guard lock(jobsMutex_); }
    jobsReady_.notify_all();
    for (auto& worker : workers_)
      worker.join();
  }

  void adopt(int fd) {
    {
      std::lock_guard lock(mutex_);
      if (!stopping_) {
        incoming_.push_back(fd);
        fd = -1;
      }
    }
    if (fd >= 0)
      closeSocket(fd);
    else
      wake();
  }

 private:
  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(wake_, &one, sizeof one);
  }

  // The watching thread: reads what every connection sends until its request is whole.
  void watch() {
    std::vector<epoll_event> events(256);
    auto lastSweep = Clock::now();
    for (;;) {
      std::vector<int> incoming;
      std::vector<std::unique_ptr<Connection>> returned;
      {
        std::lock_guard lock(mutex_);
        if (stopping_)
          break;
        incoming.swap(incoming_);
        returned.swap(returned_);
      }
      for (int fd : incoming) {
        if (watched_.size() + busy_ >= limits_.maxConnections) {
          closeSocket(fd);
          continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        auto connection = std::make_unique<Connection>(fd);
        connection->deadline = Clock::now() + limits_.idleTimeout;
        watchAgain(std::move(connection));
      }
      for (auto& connection : returned) {
        // A next request already sent behind the last one has its deadline from now.
        connection->deadline =
            Clock::now() +
            (connection->buffer.empty() ? limits_.idleTimeout : limits_.requestDeadline);
        if (!examine(connection))
          watchAgain(std::move(connection));
      }

      const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(kSweepInterval.count()));
      for (int n = 0; n < ready; ++n) {
        const int fd = events[static_cast<std::size_t>(n)].data.fd;
        if (fd == wake_) {
          std::uint64_t count;
          [[maybe_unused]] auto ignored = ::read(wake_, &count, sizeof count);
          continue;
        }
        auto found = watched_.find(fd);
        if (found != watched_.end())
          receive(found);
      }

      const auto now = Clock::now();
      if (now - lastSweep >= kSweepInterval) {
        lastSweep = now;
        for (auto it = watched_.begin(); it != watched_.end();) {
          if (now >= it->second->deadline) {
            closeSocket(it->first);
            it = watched_.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
    for (auto& [fd, connection] : watched_)
      closeSocket(fd);
    watched_.clear();
    std::lock_guard lock(mutex_);
    for (int fd : incoming_)
      closeSocket(fd);
    incoming_.clear();
    for (auto& connection : returned_)
      closeSocket(connection->fd);
    returned_.clear();
  }

  void watchAgain(std::unique_ptr<Connection> connection) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = connection->fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, connection->fd, &event) != 0) {
      closeSocket(connection->fd);
      return;
    }
    const int fd = connection->fd;
    watched_[fd] = std::move(connection);
  }

  void receive(std::unordered_map<int, std::unique_ptr<Connection>>::iterator found) {
    auto connection = std::move(found->second);
    watched_.erase(found);
    const std::size_t cap = limits_.maxBodyBytes + kMaxHeadBytes + 1;
    char chunk[64 * 1024];
    while (connection->buffer.size() < cap) {
      const auto got = ::recv(connection->fd, chunk, sizeof chunk, 0);
      if (got > 0) {
        if (connection->buffer.empty())
          connection->deadline = Clock::now() + limits_.requestDeadline;
        connection->buffer.append(chunk, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        break;
      connection->peerClosed = true;
      break;
    }
    if (examine(connection))
      return;
    if (connection->peerClosed) {
      // Gone, with no request or part of one.
      ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->fd, nullptr);
      closeSocket(connection->fd);
      return;
    }
    const int fd = connection->fd;
    watched_[fd] = std::move(connection);
  }

  // Hands the connection to a worker when its request is whole, or must be answered before it
  // is (leaving `connection` empty and returning true); false while more is to come.
  bool examine(std::unique_ptr<Connection>& connection) {
    auto& buffer = connection->buffer;
    if (buffer.empty())
      return false;
    const auto head = readHead(buffer);
    bool whole = false;
    if (!head) {
      if (buffer.size() > kMaxHeadBytes)
        connection->closeAfter = true;
    } else if (head->badLength || (head->length && *head->length > limits_.maxBodyBytes)) {
      // Refused from its head alone.
      connection->closeAfter = true;
    } else if (head->chunked) {
      const auto chunks = chunkedBody(buffer, head->end);
      whole = chunks == Chunks::whole;
      if (chunks == Chunks::malformed || buffer.size() - head->end > limits_.maxBodyBytes)
        connection->closeAfter = true;
    } else {
      whole = buffer.size() - head->end >= head->length.value_or(0);
    }
    if (!whole && !connection->closeAfter) {
      if (connection->peerClosed)
        return false;
      if (head && head->expectsContinue && !connection->continueSent) {
        connection->continueSent = true;
        ::send(connection->fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      return false;
    }
    if (connection->peerClosed)
      connection->closeAfter = true;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->fd, nullptr);
    ++busy_;
    {
      std::lock_guard lock(jobsMutex_);
      jobs_.push_back(std::move(connection));
    }
    jobsReady_.notify_one();
    return true;
  }

  void work() {
    for (;;) {
      std::unique_ptr<Connection> connection;
      {
        std::unique_lock lock(jobsMutex_);
        jobsReady_.wait(lock, [this] { return !jobs_.empty() || stopped(); });
        if (jobs_.empty())
          return;
        connection = std::move(jobs_.front());
        jobs_.pop_front();
      }
      serve(std::move(connection));
    }
  }

  bool stopped() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  void serve(std::unique_ptr<Connection> connection) {
    RequestStream stream(*connection, Clock::now() + limits_.replyDeadline);
    const bool closeAfter = connection->closeAfter || stopped() ||
                            ++connection->served >= limits_.maxRequestsPerConnection;
    bool closed = false;
    bool answered = false;
    try {
      answered = server_.process_request(stream, closeAfter, closed, nullptr);
    } catch (...) {
      answered = false;
    }
    if (!answered || closed || closeAfter || stream.failed()) {
      closeSocket(connection->fd);
      --busy_;
      return;
    }
    connection->buffer.erase(0, stream.consumed());
    connection->continueSent = false;
    --busy_;
    {
      std::lock_guard lock(mutex_);
      if (!stopping_) {
        returned_.push_back(std::move(connection));
      }
    }
    if (connection)
      closeSocket(connection->fd);
    else
      wake();
  }

  Server& server_;
  const ConnectionLimits limits_;
  const int epoll_;
  const int wake_;
  std::thread watcher_;
  std::vector<std::thread> workers_;

  // Handed between the accepting thread, the workers and the watching thread.
  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<int> incoming_;
  std::vector<std::unique_ptr<Connection>> returned_;

  // The watching thread's own.
  std::unordered_map<int, std::unique_ptr<Connection>> watched_;
  // Connections with a worker or waiting for one.
  std::atomic<std::size_t> busy_ = 0;

  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<std::unique_ptr<Connection>> jobs_;
};

Server::Server(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [this]() -> httplib::TaskQueue* {
    auto* made = new Connections(*this, limits_);
    connections_ = made;
    return made;
  };
}

Server::~Server() = default;

void Server::widenBacklog() {
  const socket_t listening = svr_sock_;
  if (listening != INVALID_SOCKET)
    ::listen(listening, limits_.backlog);
}

bool Server::process_and_close_socket(socket_t sock) {
  if (connections_)
    connections_->adopt(sock);
  else
    closeSocket(sock);
  return true;
}

}  // namespace demo
