#pragma once
// A relay on a loopback port in front of a service, for tests of a reply lost on its way: each
// connection to it is carried to the service byte for byte, both ways; while replies are dropped,
// the first bytes of a reply end the connection instead of reaching the client. The service has
// then done the request, and the client only sees its connection closed. While replies are
// withheld, a reply's bytes are kept back and its connection stays open: the client hears nothing
// and its own watchdog decides, as when the answer is lost on a stalled network.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

class ReplyDroppingRelay {
 public:
  // Relays to the service on 127.0.0.1:`servicePort`.
  explicit ReplyDroppingRelay(int servicePort);
  ~ReplyDroppingRelay();
  ReplyDroppingRelay(const ReplyDroppingRelay&) = delete;
  ReplyDroppingRelay& operator=(const ReplyDroppingRelay&) = delete;

  // "http://127.0.0.1:port", the relay's own address.
  std::string baseURL() const;
  void dropReplies(bool drop) { drop_ = drop; }
  // How many replies were dropped so far.
  int dropped() const { return dropped_; }
  void withholdReplies(bool withhold) { withhold_ = withhold; }
  // How many replies were withheld so far.
  int withheld() const { return withheld_; }

 private:
  void acceptConnections();
  void carry(int client);

  int servicePort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> drop_{false};
  std::atomic<int> dropped_{0};
  std::atomic<bool> withhold_{false};
  std::atomic<int> withheld_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace support
