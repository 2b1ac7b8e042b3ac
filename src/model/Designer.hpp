#pragma once
// A designer or brand: a User read from the designer keys of a reply, with a favourite flag.
// Every designer record in memory listens for the designer-follow notification, so a follow
// change made anywhere reaches every record of that designer (cache lists, screens, countries).

#include <memory>
#include <string>

#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "src/model/User.hpp"

namespace tavlin {

class Designer : public User {
 public:
  // Registers for the designer-follow notification for as long as the record lives.
  Designer(std::string id, std::string username);
  // The registration belongs to this object, so a designer is neither copied nor moved.
  Designer(const Designer&) = delete;
  Designer& operator=(const Designer&) = delete;

  static std::shared_ptr<Designer> make(std::string id, std::string username);
  // A designer from a designer-list, profile or search object; null when "designer_id" is not
  // text (empty text is accepted).
  static std::shared_ptr<Designer> parseDesigner(const nlohmann::json& object);

  // Reads the user keys first, then the designer keys over them.
  void parse(const nlohmann::json& object) override;
  // Copies the user fields, and `isFavorited` when `other` is a Designer.
  void update(const User& other) override;
  // Takes over the follow state of the designer posted under "kDesigner" when it has this `id`.
  virtual void didUpdateFollowDesigner(const kit::Notification& notification);
  // Ends the registration now, for a record about to be let go of on another thread (the
  // notification centre is the main thread's); it hears no follow change after this.
  void stopListening() { followObserver_.remove(); }
  // What stopListening() reads, to fetch ahead: the token, then the registration it names.
  const void* listeningToken() const { return &followObserver_; }
  const void* listeningRegistration() const { return followObserver_.registrationAddress(); }

  bool isFavorited = false;

 private:
  kit::ObserverToken followObserver_;
};

}  // namespace tavlin
