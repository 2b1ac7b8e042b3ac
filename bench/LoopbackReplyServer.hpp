#pragma once
// A loopback HTTP/1.1 server for the benchmarks that answers every request with one fixed JSON
// reply on a kept-alive connection: it reads the headers and the Content-Length body of each
// request and writes the reply. It lives until the program ends.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace bench {

class LoopbackReplyServer {
 public:
  explicit LoopbackReplyServer(std::string body)
      : response_("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, SOMAXCONN);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    std::thread([this] {
      for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0;)
        std::thread([this, client] { serve(client); }).detach();
    }).detach();
  }
  LoopbackReplyServer(const LoopbackReplyServer&) = delete;
  LoopbackReplyServer& operator=(const LoopbackReplyServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void serve(int client) const {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const auto headerEnd = pending.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::size_t bodyLength = 0;
        const auto field = pending.find("Content-Length: ");
        if (field != std::string::npos && field < headerEnd)
          bodyLength = std::stoul(pending.substr(field + 16));
        if (pending.size() >= headerEnd + 4 + bodyLength) {
          pending.erase(0, headerEnd + 4 + bodyLength);
          if (write(client, response_.data(), response_.size()) < 0)
            break;
          continue;
        }
      }
      const auto got = read(client, buffer, sizeof buffer);
      if (got <= 0)
        break;
      pending.append(buffer, static_cast<std::size_t>(got));
    }
    close(client);
  }

  const std::string response_;
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace bench
