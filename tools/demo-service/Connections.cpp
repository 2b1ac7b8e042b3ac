#include "tools/demo-service/Connections.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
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
// How often the sweeper looks for connections past their time.
constexpr auto kSweepInterval = std::chrono::milliseconds(50);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// A reply is sent once it is done, or in pieces of about this size when it is larger.
constexpr std::size_t kSendBuffer = 64 * 1024;
// A piece written at least this large is sent from where it lies rather than gathered.
constexpr std::size_t kDirectWrite = 4 * 1024;

struct Connection {
  explicit Connection(int socket) : fd(socket) {}
  int fd;
  std::uint64_t id = 0;
  // A worker is reading it or running its request.
  bool busy = false;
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
  // Answered before its request was whole, and its sending side ended: what the client still
  // sends is read and dropped until it stops, so that closing does not reset the connection and
  // lose the answer before the client reads it.
  bool draining = false;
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
    if (failed_)
      return -1;
    // The server library writes a reply's head and body separately; they leave together, in one
    // send and as few packets as they fit. A large piece (a reply's body, written whole) leaves at
    // once behind what is pending, without being copied there first; smaller ones are gathered
    // until the reply is done (or the buffer is full).
    if (size >= kDirectWrite)
      return sendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
    pending_.append(ptr, size);
    if (pending_.size() >= kSendBuffer && !flush())
      return -1;
    return static_cast<ssize_t>(size);
  }

  // Sends what was written and not yet sent, within the reply's deadline; false when the
  // connection failed.
  bool flush() { return sendAll(nullptr, 0); }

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
  // Sends what is pending and then `size` bytes from `ptr`, in one send as far as the socket takes
  // them, within the reply's deadline; false when the connection failed.
  bool sendAll(const char* ptr, std::size_t size) {
    iovec pieces[2] = {{pending_.data(), pending_.size()}, {const_cast<char*>(ptr), size}};
    const std::size_t total = pending_.size() + size;
    for (std::size_t sent = 0; sent < total && !failed_;) {
      // The pieces not yet wholly sent.
      iovec left[2];
      int count = 0;
      for (std::size_t at = 0; const auto& piece : pieces) {
        if (sent < at + piece.iov_len) {
          const std::size_t skip = sent > at ? sent - at : 0;
          left[count++] = {static_cast<char*>(piece.iov_base) + skip, piece.iov_len - skip};
        }
        at += piece.iov_len;
      }
      msghdr message{};
      message.msg_iov = left;
      message.msg_iovlen = static_cast<std::size_t>(count);
      const auto wrote = ::sendmsg(connection_.fd, &message, MSG_NOSIGNAL);
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
        continue;
      }
      if (wrote < 0 && errno == EINTR)
        continue;
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      pollfd waiting{connection_.fd, POLLOUT, 0};
      if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait > 0 &&
          ::poll(&waiting, 1, static_cast<int>(wait)) > 0) {
        continue;
      }
      failed_ = true;
    }
    pending_.clear();
    return !failed_;
  }

  Connection& connection_;
  Clock::time_point deadline_;
  std::size_t read_ = 0;
  bool failed_ = false;
  // Written and not yet sent.
  std::string pending_;
};

}  // namespace

// The server library's task queue, made when it starts listening: it hands each accepted
// connection here (through process_and_close_socket) and shuts the queue down when it stops.
//
// Every worker waits on one epoll set in which each connection is armed for one event at a time.
// The worker that hears a connection reads what has come without waiting; when that makes a whole
// request it runs it and writes the reply right away, and either way arms the connection again
// and goes back to waiting. A sweeper closes connections past their deadline.
class Server::Connections : public httplib::TaskQueue {
 public:
  Connections(Server& server, ConnectionLimits limits)
      : server_(server),
        limits_(limits),
        epoll_(::epoll_create1(EPOLL_CLOEXEC)),
        wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // Level-triggered and never read: once written, it wakes every worker to stop.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = 0;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    for (int n = 0; n < std::max(1, limits_.workers); ++n)
      workers_.emplace_back([this] { work(); });
    sweeper_ = std::thread([this] { sweep(); });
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
    const std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(wake_, &one, sizeof one);
    stopped_.notify_all();
    for (auto& worker : workers_)
      worker.join();
    sweeper_.join();
    std::lock_guard lock(mutex_);
    for (auto& [id, connection] : open_)
      closeSocket(connection->fd);
    open_.clear();
  }

  void adopt(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::lock_guard lock(mutex_);
    if (stopping_ || open_.size() >= limits_.maxConnections) {
      closeSocket(fd);
      return;
    }
    auto connection = std::make_unique<Connection>(fd);
    connection->id = ++lastId_;
    connection->deadline = Clock::now() + limits_.idleTimeout;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = connection->id;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
      closeSocket(fd);
      return;
    }
    open_[connection->id] = std::move(connection);
  }

 private:
  void work() {
    // One event at a time, so that no worker holds connections others could serve.
    epoll_event event{};
    for (;;) {
      if (::epoll_wait(epoll_, &event, 1, -1) != 1)
        continue;
      if (event.data.u64 == 0)
        return;
      serve(event.data.u64);
    }
  }

  // Closes connections whose request took too long, after telling the client so, and those that
  // stayed idle past their time.
  void sweep() {
    std::unique_lock lock(mutex_);
    while (!stopped_.wait_for(lock, kSweepInterval, [this] { return stopping_.load(); })) {
      const auto now = Clock::now();
      for (auto it = open_.begin(); it != open_.end();) {
        if (!it->second->busy && now >= it->second->deadline) {
          ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second->fd, nullptr);
          // Part of a request has come: its sender hears why the connection closes. A draining
          // connection was answered already.
          if (!it->second->buffer.empty() && !it->second->draining)
            sendTimeout(it->second->fd);
          closeSocket(it->second->fd);
          it = open_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  // Sends the 408 reply without waiting (it fits any socket's buffer), ends the sending side so
  // that the reply is followed by the end of the stream, and reads what the client had sent
  // meanwhile, so that closing does not reset the connection and lose the reply.
  void sendTimeout(int fd) {
    ::send(fd, timeoutReply_.data(), timeoutReply_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
    char discard[4096];
    while (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
  }

  // Takes up the connection an event came for, unless it was swept meanwhile.
  Connection* take(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    auto found = open_.find(id);
    if (found == open_.end() || found->second->busy)
      return nullptr;
    found->second->busy = true;
    return found->second.get();
  }

  // Waits for the connection's next bytes again.
  void rearm(Connection& connection) {
    std::lock_guard lock(mutex_);
    connection.busy = false;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = connection.id;
    if (stopping_ || ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event) != 0) {
      closeSocket(connection.fd);
      open_.erase(connection.id);
    }
  }

  void drop(Connection& connection) {
    std::lock_guard lock(mutex_);
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
    closeSocket(connection.fd);
    open_.erase(connection.id);
  }

  // Ends the sending side of a connection answered before its request was whole, and keeps
  // reading (and dropping) what its client still sends, within the request deadline, before it
  // closes: a client that sends a body without waiting to hear whether it is wanted (as most do)
  // then hears the answer, where closing at once would reset the connection under it.
  void drain(Connection& connection) {
    ::shutdown(connection.fd, SHUT_WR);
    connection.draining = true;
    connection.buffer.clear();
    connection.buffer.shrink_to_fit();
    {
      std::lock_guard lock(mutex_);
      connection.deadline = Clock::now() + limits_.requestDeadline;
    }
    rearm(connection);
  }

  // Drops what a draining connection's client sent; closes it once the client stops.
  void discard(Connection& connection) {
    char chunk[16 * 1024];
    for (;;) {
      const auto got = ::recv(connection.fd, chunk, sizeof chunk, 0);
      if (got > 0)
        continue;
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        rearm(connection);
        return;
      }
      drop(connection);
      return;
    }
  }

  // Reads what has come on the connection and runs every request it completes.
  void serve(std::uint64_t id) {
    Connection* connection = take(id);
    if (!connection)
      return;
    if (connection->draining) {
      discard(*connection);
      return;
    }
    const std::size_t cap = limits_.maxBodyBytes + kMaxHeadBytes + 1;
    char chunk[16 * 1024];
    while (connection->buffer.size() < cap) {
      const auto got = ::recv(connection->fd, chunk, sizeof chunk, 0);
      if (got > 0) {
        if (connection->buffer.empty())
          connection->deadline = Clock::now() + limits_.requestDeadline;
        connection->buffer.append(chunk, static_cast<std::size_t>(got));
        // A short read took all there was. Asking again would only hear that nothing more has
        // come; what comes later wakes a worker again, as the connection stays armed for it.
        if (static_cast<std::size_t>(got) < sizeof chunk)
          break;
        continue;
      }
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        break;
      connection->peerClosed = true;
      break;
    }
    for (;;) {
      if (!ready(*connection)) {
        if (connection->peerClosed)
          drop(*connection);
        else
          rearm(*connection);
        return;
      }
      const bool early = connection->closeAfter && !connection->peerClosed;
      if (!answer(*connection)) {
        if (early)
          drain(*connection);
        else
          drop(*connection);
        return;
      }
      // A next request sent behind the last one has its deadline from now.
      connection->deadline = Clock::now() + (connection->buffer.empty() ? limits_.idleTimeout
                                                                        : limits_.requestDeadline);
    }
  }

  // Whether the connection's request is whole, or must be answered before it is (marked to be
  // closed after); tells a client that asks to go on sending its body.
  bool ready(Connection& connection) {
    const auto& buffer = connection.buffer;
    if (buffer.empty())
      return false;
    const auto head = readHead(buffer);
    bool whole = false;
    if (!head) {
      if (buffer.size() > kMaxHeadBytes)
        connection.closeAfter = true;
    } else if (head->badLength || (head->length && *head->length > limits_.maxBodyBytes)) {
      // Refused from its head alone.
      connection.closeAfter = true;
    } else if (head->chunked) {
      const auto chunks = chunkedBody(buffer, head->end);
      whole = chunks == Chunks::whole;
      if (chunks == Chunks::malformed || buffer.size() - head->end > limits_.maxBodyBytes)
        connection.closeAfter = true;
    } else {
      whole = buffer.size() - head->end >= head->length.value_or(0);
    }
    if (whole || connection.closeAfter) {
      connection.closeAfter = connection.closeAfter || connection.peerClosed;
      return true;
    }
    if (head && head->expectsContinue && !connection.continueSent && !connection.peerClosed) {
      connection.continueSent = true;
      ::send(connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    return false;
  }

  // Runs the request at the front of the connection's buffer and writes its reply; false when
  // the connection is to be closed.
  bool answer(Connection& connection) {
    RequestStream stream(connection, Clock::now() + limits_.replyDeadline);
    const bool closeAfter = connection.closeAfter ||
                            ++connection.served >= limits_.maxRequestsPerConnection ||
                            stopping_.load(std::memory_order_relaxed);
    bool closed = false;
    bool answered = false;
    try {
      answered = server_.process_request(stream, closeAfter, closed, nullptr);
    } catch (...) {
      answered = false;
    }
    // Also a reply refused as unreadable is sent before the connection closes.
    stream.flush();
    if (!answered || closed || closeAfter || stream.failed())
      return false;
    connection.buffer.erase(0, stream.consumed());
    connection.continueSent = false;
    return true;
  }

  Server& server_;
  const ConnectionLimits limits_;
  const std::string timeoutReply_ =
      "HTTP/1.1 408 Request Timeout\r\nContent-Type: application/json\r\nContent-Length: " +
      std::to_string(limits_.timeoutBody.size()) + "\r\nConnection: close\r\n\r\n" +
      limits_.timeoutBody;
  const int epoll_;
  const int wake_;
  std::vector<std::thread> workers_;
  std::thread sweeper_;

  std::mutex mutex_;
  std::condition_variable stopped_;
  // Set under the mutex; also read without it by a worker deciding whether to keep a connection.
  std::atomic<bool> stopping_ = false;
  std::uint64_t lastId_ = 0;
  // Every open connection; a worker marks the one it serves busy.
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> open_;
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
