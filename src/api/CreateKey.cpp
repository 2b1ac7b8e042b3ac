/*
 * Holds one key per content: a new key is made when none is held or the content changes, and the
 * key is cleared once stored.
 */
#include "src/api/CreateKey.hpp"

#include "platform/foundation/UUID.hpp"

namespace tavlin {

std::string CreateKey::forContent(const std::string& content) {
  if (key_.empty() || content != content_) {
    content_ = content;
    key_ = kit::UUID().uuidString();
  }
  return key_;
}

void CreateKey::stored(const std::string& content) {
  if (content == content_)
    key_.clear();
}

}  // namespace tavlin
