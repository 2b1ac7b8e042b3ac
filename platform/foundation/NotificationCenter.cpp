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
    : center_(std::move(other.center_)),
      id_(other.id_),
      registration_(std::move(other.registration_)) {
  other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    remove();
    center_ = std::move(other.center_);
    id_ = other.id_;
    registration_ = std::move(other.registration_);
    other.id_ = 0;
  }
  return *this;
}

void ObserverToken::remove() {
  if (id_ == 0)
    return;
  if (auto center = center_.lock()) {
    if (registration_)
      center->remove(*static_cast<NotificationCenter::Registration*>(registration_.get()));
    else
      center->removeObserver(id_);
  }
  center_.reset();
  registration_.reset();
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
  std::shared_ptr<Registration> made;
  const ObserverId id = add(std::move(name), object, false, {}, std::move(block), &made);
  ObserverToken token(weak_from_this(), id);
  token.registration_ = std::move(made);
  return token;
}

ObserverId NotificationCenter::add(std::string name,
                                   const std::shared_ptr<Object>& object,
                                   bool hasOwner,
                                   std::weak_ptr<const void> owner,
                                   Block block,
                                   std::shared_ptr<Registration>* made) {
  auto registration = std::make_shared<Registration>();
  registration->id = nextId();
  registration->objectFilter = object.get();
  registration->objectFilterRef = object;
  registration->hasOwner = hasOwner;
  registration->owner = std::move(owner);
  registration->block = std::move(block);

  Channel& channel = byName_[std::move(name)];
  // Observers that die without removing themselves are swept here now and then, so records made
  // and dropped by the thousand leave no trail.
  if (channel.entries.size() >= std::max(channel.sweepAt, kFirstSweep)) {
    sweep(channel);
    channel.sweepAt = channel.entries.size() * 2;
  }
  registration->channel = &channel;
  registration->slot = channel.entries.size();
  channel.entries.push_back(Entry{registration, registration->mayExpire()});
  // A token finds its registration itself; only the observer-keyed registrations, removed by
  // id, are indexed by it.
  if (!made) {
    registration->byId = true;
    ids_.emplace(registration->id, registration.get());
  }
  const ObserverId id = registration->id;
  if (made)
    *made = std::move(registration);
  return id;
}

void NotificationCenter::sweep(Channel& channel) {
  // A name's registrations (one per cached record, by the ten thousand) lie scattered in memory,
  // so the sweep reads the list alone. It reads a registration only where it may have expired,
  // and writes one only where it moves to a new place.
  std::vector<Entry>& entries = channel.entries;
  const std::size_t count = entries.size();
  std::size_t kept = 0;
  // Released once the list is whole again: a block's captures may end other registrations.
  Snapshot expired;
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = entries[i];
    if (entry.registration && entry.mayExpire && !entry.registration->isAlive()) {
      Registration& r = *entry.registration;
      if (r.byId)
        ids_.erase(r.id);
      r.removed = true;
      r.channel = nullptr;
      expired.push_back(std::move(entry.registration));
    }
    if (!entry.registration)
      continue;
    if (kept != i) {
      entry.registration->slot = kept;
      entries[kept] = std::move(entry);
    }
    ++kept;
  }
  entries.resize(kept);
  channel.removedUnswept = 0;
}

void NotificationCenter::removeObserver(ObserverId id) {
  const auto found = ids_.find(id);
  if (found == ids_.end())
    return;
  Registration& registration = *found->second;
  remove(registration);
}

void NotificationCenter::remove(Registration& registration) {
  if (registration.removed)
    return;
  // A post in progress holds its own copy of the list; the flag tells it to skip this one.
  registration.removed = true;
  if (registration.byId)
    ids_.erase(registration.id);
  Channel& channel = *registration.channel;
  registration.channel = nullptr;
  // Let go of here, after the list is in order again: the block's captures may end other
  // registrations. Released now, the registration is still in the processor's caches.
  const std::shared_ptr<Registration> released =
      std::move(channel.entries[registration.slot].registration);
  if (++channel.removedUnswept * 2 >= channel.entries.size())
    sweep(channel);
}

void NotificationCenter::post(const Notification& notification) {
  auto list = byName_.find(notification.name);
  if (list == byName_.end())
    return;
  // Deliver to the observers registered when the post began: blocks may add or remove observers
  // (even themselves) or post again without disturbing this delivery.
  Snapshot snapshot;
  snapshot.reserve(list->second.entries.size() - list->second.removedUnswept);
  for (const Entry& entry : list->second.entries) {
    if (entry.registration)
      snapshot.push_back(entry.registration);
  }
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
    if (current != byName_.end())
      sweep(current->second);
  }
}

void NotificationCenter::post(std::string name, std::shared_ptr<Object> object, UserInfo userInfo) {
  post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
  auto list = byName_.find(std::string(name));
  if (list == byName_.end())
    return 0;
  const std::vector<Entry>& entries = list->second.entries;
  return static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(),
      [](const Entry& entry) { return entry.registration && entry.registration->isAlive(); }));
}

void NotificationCenter::removeAllObservers() {
  for (auto& [name, channel] : byName_) {
    for (Entry& entry : channel.entries) {
      if (entry.registration) {
        entry.registration->removed = true;
        entry.registration->channel = nullptr;
      }
    }
  }
  byName_.clear();
  ids_.clear();
}

}  // namespace kit
