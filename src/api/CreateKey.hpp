#pragma once
// The name the service knows one create by (a post's, a comment's, a lookbook's or a feedback's
// "client_key"), kept by the screen that sends it for what it was made for until the service has
// stored it: the same thing sent again after its reply was lost or it failed is the same create,
// stored once.
// Something else, or the same again after it was stored, is a new create with a new key.

#include <string>

namespace tavlin {

class CreateKey {
 public:
  // The key to send `content` (what the create stores, as one text) with.
  std::string forContent(const std::string& content);
  // `content` was stored: its key is not used again.
  void stored(const std::string& content);

 private:
  std::string content_;
  std::string key_;
};

}  // namespace tavlin
