/*
 * Carries each accepted client connection to the service on its own thread, pumping bytes both
 * ways through one buffer. The constructor binds a kernel-chosen loopback port and starts the
 * acceptor thread, which adds one carrier thread per connection to connections_ under mutex_.
 * Every thread polls with a short timeout so that it notices stopping_, which only the destructor
 * sets. The drop and withhold flags are read each time a chunk arrives from the service, so
 * switching them also affects connections already open.
 */
#include "tests/support/ReplyDroppingRelay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace support {

namespace {

// How often the relay's threads look whether it is stopping.
constexpr int kStopCheckMilliseconds = 50;

// Port 0 lets the kernel choose a free port, which the constructor reads back with getsockname.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Repeats because send may take only part of the bytes; MSG_NOSIGNAL turns a closed peer into a
// failed send instead of a SIGPIPE that would end the test program.
bool sendAll(int socket, const char* bytes, ssize_t size) {
  while (size > 0) {
    const auto sent = ::send(socket, bytes, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    bytes += sent;
    size -= sent;
  }
  return true;
}

}  // namespace

ReplyDroppingRelay::ReplyDroppingRelay(int servicePort) : servicePort_(servicePort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  auto address = loopback(0);
  socklen_t length = sizeof(address);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the relay cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptConnections(); });
}

// The acceptor is joined first so that no carrier is added while the list is being joined; each
// carrier leaves its loop within one poll period of stopping_.
ReplyDroppingRelay::~ReplyDroppingRelay() {
  stopping_ = true;
  acceptor_.join();
  ::close(listener_);
  std::lock_guard lock(mutex_);
  for (auto& connection : connections_)
    connection.join();
}

std::string ReplyDroppingRelay::baseURL() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void ReplyDroppingRelay::acceptConnections() {
  while (!stopping_) {
    pollfd watched{listener_, POLLIN, 0};
    if (::poll(&watched, 1, kStopCheckMilliseconds) <= 0)
      continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, client] { carry(client); });
  }
}

void ReplyDroppingRelay::carry(int client) {
  const int service = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto address = loopback(servicePort_);
  if (service < 0 ||
      ::connect(service, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(client);
    if (service >= 0)
      ::close(service);
    return;
  }
  char buffer[64 * 1024];
  bool withholding = false;
  while (!stopping_) {
    // A withheld reply is never read further: only the client's end is watched, until it closes.
    pollfd watched[2] = {{client, POLLIN, 0}, {withholding ? -1 : service, POLLIN, 0}};
    if (::poll(watched, 2, kStopCheckMilliseconds) <= 0)
      continue;
    if (watched[0].revents) {
      const auto read = ::recv(client, buffer, sizeof(buffer), 0);
      if (read <= 0 || !sendAll(service, buffer, read))
        break;
    }
    if (watched[1].revents) {
      const auto read = ::recv(service, buffer, sizeof(buffer), 0);
      if (read <= 0)
        break;
      if (drop_) {
        ++dropped_;
        break;
      }
      // Counted once per connection: once withholding, the service is no longer polled, so later
      // reply bytes stay unread.
      if (withhold_) {
        ++withheld_;
        withholding = true;
        continue;
      }
      if (!sendAll(client, buffer, read))
        break;
    }
  }
  ::close(client);
  ::close(service);
}

}  // namespace support
