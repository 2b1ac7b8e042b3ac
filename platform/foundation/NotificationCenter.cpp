#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

// Ids are never reused, so a stale id or token cannot remove a later registration.
ObserverId nextId() {
  static std::atomic<ObserverId> last{0};
  return ++last;
}

constexpr std::size_t kFirstSweep = 16;

}  // namespace

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(other.id_) {
  other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    remove();
    center_ = std::move(other.center_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void ObserverToken::remove() {
  if (id_ == 0)
    return;
  if (auto center = center_.lock())
    center->removeObserver(id_);
  center_.reset();
  id_ = 0;
}

bool NotificationCenter::Registration::isAlive() const {
  if (removed)
    return false;
  if (hasOwner && owner.expired())
    return false;
  if (objectFilter && objectFilterRef.expired())
    return false;
  return true;
}

bool NotificationCenter::Registration::matches(const Notification& notification) const {
  return !objectFilter || notification.object.get() == objectFilter;
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static const std::shared_ptr<NotificationCenter> center = [] {
    auto made = create();
    registerReset([weak = std::weak_ptr<NotificationCenter>(made)] {
      if (auto c = weak.lock())
        c->removeAllObservers();
    });
    return made;
  }();
  return *center;
}

std::shared_ptr<NotificationCenter> NotificationCenter::create() {
  return std::shared_ptr<NotificationCenter>(new NotificationCenter());
}

ObserverToken NotificationCenter::addObserver(std::string name,
                                              const std::shared_ptr<Object>& object,
                                              Block block) {
  const ObserverId id = add(std::move(name), object, false, {}, std::move(block));
  return ObserverToken(weak_from_this(), id);
}

ObserverId NotificationCenter::add(std::string name,
                                   const std::shared_ptr<Object>& object,
                                   bool hasOwner,
                                   std::weak_ptr<const void> owner,
                                   Block block) {
  auto registration = std::make_shared<Registration>();
  registration->id = nextId();
  registration->name = name;
  registration->objectFilter = object.get();
  registration->objectFilterRef = object;
  registration->hasOwner = hasOwner;
  registration->owner = std::move(owner);
  registration->block = std::move(block);

  auto& registrations = byName_[name];
  // Observers that die without removing themselves are swept here now and then, so records made
  // and dropped by the thousand leave no trail.
  auto& sweepAt = sweepAt_[name];
  if (registrations.size() >= std::max(sweepAt, kFirstSweep)) {
    sweep(registrations);
    removedUnswept_.erase(name);
    sweepAt = registrations.size() * 2;
  }
  registrations.push_back(registration);
  names_.emplace(registration->id, std::move(name));
  return registration->id;
}

void NotificationCenter::sweep(Registrations& registrations) {
  std::erase_if(registrations, [this](const std::shared_ptr<Registration>& r) {
    if (r->isAlive())
      return false;
    r->removed = true;
    names_.erase(r->id);
    return true;
  });
}

void NotificationCenter::removeObserver(ObserverId id) {
  auto name = names_.find(id);
  if (name == names_.end())
    return;
  auto list = byName_.find(name->second);
  names_.erase(name);
  if (list == byName_.end())
    return;
  auto& registrations = list->second;
  // Ids only grow and registrations are appended, so a list is in the order of its ids.
  auto found = std::lower_bound(registrations.begin(), registrations.end(), id,
                                [](const auto& r, ObserverId wanted) { return r->id < wanted; });
  if (found == registrations.end() || (*found)->id != id)
    return;
  // A post in progress holds its own copy of the list; the flag tells it to skip this one.
  (*found)->removed = true;
  // Erasing each at once would move every later registration, so that thousands of records
  // going away together (a cache emptied at sign-out) would take quadratic time: removed
  // registrations are erased together once they make up half of their list.
  auto& unswept = removedUnswept_[list->first];
  if (++unswept * 2 >= registrations.size()) {
    sweep(registrations);
    unswept = 0;
  }
}

void NotificationCenter::post(const Notification& notification) {
  auto list = byName_.find(notification.name);
  if (list == byName_.end())
    return;
  // Deliver to the observers registered when the post began: blocks may add or remove observers
  // (even themselves) or post again without disturbing this delivery.
  const Registrations snapshot = list->second;
  bool anyDead = false;
  for (const auto& registration : snapshot) {
    if (!registration->isAlive()) {
      anyDead = anyDead || !registration->removed;
      continue;
    }
    if (!registration->matches(notification))
      continue;
    // Keep the observer alive for the call, even if the block drops the last other reference.
    std::shared_ptr<const void> owner;
    if (registration->hasOwner) {
      owner = registration->owner.lock();
      if (!owner)
        continue;
    }
    registration->block(notification);
  }
  if (anyDead) {
    auto current = byName_.find(notification.name);
    if (current != byName_.end()) {
      sweep(current->second);
      removedUnswept_.erase(notification.name);
    }
  }
}

void NotificationCenter::post(std::string name, std::shared_ptr<Object> object, UserInfo userInfo) {
  post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
  auto list = byName_.find(std::string(name));
  if (list == byName_.end())
    return 0;
  return static_cast<std::size_t>(std::count_if(list->second.begin(), list->second.end(),
                                                [](const auto& r) { return r->isAlive(); }));
}

void NotificationCenter::removeAllObservers() {
  for (auto& [name, registrations] : byName_) {
    for (auto& r : registrations)
      r->removed = true;
  }
  byName_.clear();
  names_.clear();
  sweepAt_.clear();
  removedUnswept_.clear();
}

}  // namespace kit
