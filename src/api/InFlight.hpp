#pragma once
// Changes sent to the service that still wait for their answer, one at a time per key (say
// "follow-user:u-9"). A control takes a mark before it sends and sends nothing when it gets none,
// so a second tap, or a second row showing the same record, cannot send the change again while
// the first is on its way. Screens and cells call it; the key names what is changed, not the
// control, so every control of one record shares the guard. Main queue only.
//
// A mark is let go by end(), or at the latest when its last copy goes (the request's completion
// settled or dropped). Ending the session lets every mark go, since that session's answers never
// arrive; a mark of the ended session that goes later leaves a newer mark of its key alone.

#include <cstdint>
#include <memory>
#include <string>

namespace tavlin {

class InFlight {
 public:
  class Mark {
   public:
    Mark(std::string key, std::uint64_t serial) : key_(std::move(key)), serial_(serial) {}
    ~Mark() { end(); }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    // Lets the key go; a second call does nothing.
    void end();
    const std::string& key() const { return key_; }

   private:
    std::string key_;
    std::uint64_t serial_;
    bool ended_ = false;
  };
  using MarkPtr = std::shared_ptr<Mark>;

  // A mark for `key`, or none when a change under that key is already in flight.
  static MarkPtr begin(std::string key);
  static bool contains(const std::string& key);

  // Keys of changes that several screens and cells send for the same record.
  static std::string blockUserKey(const std::string& userID) { return "block-user:" + userID; }
  static std::string deletePostKey(const std::string& postID) { return "delete-post:" + postID; }
  static std::string favoriteItemKey(const std::string& itemID) {
    return "favorite-item:" + itemID;
  }
  static std::string favoriteFolioKey(const std::string& folioID) {
    return "favorite-folio:" + folioID;
  }
};

}  // namespace tavlin
