#pragma once
// In-process announcements between parts of the app that hold no reference to each other. Code
// that changes shared data posts a named notification; observers run synchronously, on the main
// thread, in the order they registered, while post() runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Notification.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/foundation/ObserverToken.hpp"

namespace kit {

class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
 public:
  using Block = std::function<void(const Notification&)>;

  // The app's centre. Main thread only; emptied by kit::resetAll().
  static NotificationCenter& defaultCenter();
  static std::shared_ptr<NotificationCenter> create();

  // Calls `block` for every notification named `name` whose object is `object` (any object when
  // none). The centre holds `object` weakly: once it is released, the registration matches
  // nothing. The registration lasts as long as the returned token, which the observer keeps as a
  // member; the block may then capture `this`, but must not hold the observer strongly.
  ObserverToken addObserver(std::string name, const std::shared_ptr<Object>& object, Block block);

  // The same, for as long as `observer` lives: `block` gets the observer (kept alive during the
  // call) and the registration goes away with it. The id can also remove it earlier.
  template <class T>
  ObserverId addObserver(const std::shared_ptr<T>& observer,
                         std::string name,
                         const std::shared_ptr<Object>& object,
                         std::type_identity_t<std::function<void(T&, const Notification&)>> block) {
    std::weak_ptr<T> weak = observer;
    return add(std::move(name), object, true, std::weak_ptr<const void>(observer),
               [weak, block = std::move(block)](const Notification& notification) {
                 if (auto strong = weak.lock())
                   block(*strong, notification);
               });
  }

  // Unregisters what the observer-keyed addObserver() registered (a token's registration goes
  // with its token); unknown or already removed ids are ignored. An observer removed while a
  // notification is being delivered is not called for it any more.
  void removeObserver(ObserverId id);
  void removeObserver(ObserverToken& token) { token.remove(); }

  void post(const Notification& notification);
  void post(std::string name, std::shared_ptr<Object> object = nullptr, UserInfo userInfo = {});

  // Live registrations for `name` (observers released but not yet swept are not counted).
  std::size_t observerCount(std::string_view name) const;
  // Drops every registration (tests).
  void removeAllObservers();

 private:
  friend class ObserverToken;
  struct Channel;
  struct Registration {
    bool removed = false;
    bool hasOwner = false;
    // Found by its id in ids_ (registered by the observer-keyed addObserver()).
    bool byId = false;
    const Object* objectFilter = nullptr;
    ObserverId id = 0;
    // The list of its name and its place in it, while it is in it.
    Channel* channel = nullptr;
    std::size_t slot = 0;
    std::weak_ptr<Object> objectFilterRef;
    std::weak_ptr<const void> owner;
    Block block;

    bool isAlive() const;
    // Whether it can end without being removed (its observer or object filter released).
    bool mayExpire() const { return hasOwner || objectFilter; }
    bool matches(const Notification& notification) const;
  };
  // A place in a name's list. A removed registration leaves its place empty until a sweep takes
  // the empty places out; whether one may have expired is kept beside it, so that a sweep reads
  // the list alone and a registration only where it may be gone.
  struct Entry {
    std::shared_ptr<Registration> registration;
    bool mayExpire = false;
  };
  // The registrations for one name, in the order they were made.
  struct Channel {
    std::vector<Entry> entries;
    // The list's length at which adding sweeps it next.
    std::size_t sweepAt = 0;
    // Places emptied by removal and not yet swept.
    std::size_t removedUnswept = 0;
  };
  using Snapshot = std::vector<std::shared_ptr<Registration>>;

  NotificationCenter() = default;
  ObserverId add(std::string name,
                 const std::shared_ptr<Object>& object,
                 bool hasOwner,
                 std::weak_ptr<const void> owner,
                 Block block,
                 std::shared_ptr<Registration>* made = nullptr);
  // Marks a registration removed and empties its place; it is released then, unless a post in
  // progress holds it. Empty places are erased together once they make up half of their list:
  // erasing each at once would move every later one, and thousands of records going away
  // together (a cache emptied at sign-out) would take quadratic time.
  void remove(Registration& registration);
  // Erases the empty places and drops the registrations whose observer or object filter is gone.
  void sweep(Channel& channel);

  // Channels are never moved (the map's nodes stay put), so registrations can point at theirs.
  std::unordered_map<std::string, Channel> byName_;
  std::unordered_map<ObserverId, Registration*> ids_;
};

}  // namespace kit
