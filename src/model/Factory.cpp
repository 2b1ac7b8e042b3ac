#include "src/model/Factory.hpp"

#include <algorithm>
#include <functional>

#include "kelbrin/Log.hpp"
#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Prefetch.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

namespace {

// Asks for the memory an identifier takes: within a record it often spans two cache lines, and
// comparing it reads both its length and its text.
void fetchIdentifier(const std::string& id) {
  const char* start = reinterpret_cast<const char*>(&id);
  kit::prefetch(start);
  kit::prefetch(start + sizeof(std::string) - 1);
}

// A designer listens for follow changes for as long as it lives; a user does not. A merge lets go
// of the loaded records that were cached already, and ends the designers' registrations first on
// this thread (the notification centre is the main thread's): these fetch what that reads, the
// token, then the registration it names, and end it.
void fetchListeningToken(const User&) {}
void fetchListeningToken(const Designer& designer) {
  kit::prefetch(designer.listeningToken());
}
void fetchListeningRegistration(const User&) {}
void fetchListeningRegistration(const Designer& designer) {
  if (const void* registration = designer.listeningRegistration())
    kit::prefetch(registration);
}
void stopListening(User&) {}
void stopListening(Designer& designer) {
  designer.stopListening();
}

// Frees the records a merge left in `duplicates` (cached already, held by nothing else, no longer
// listening) on the background queue: freeing a record reads most of its kilobyte (every optional
// text) and hands its blocks back to the allocator, which for a list of thousands cost the main
// thread more than the merge itself.
template <class Record>
void releaseDuplicates(std::vector<std::shared_ptr<Record>>&& duplicates) {
  if (std::any_of(duplicates.begin(), duplicates.end(),
                  [](const std::shared_ptr<Record>& record) { return record != nullptr; })) {
    kit::BackgroundQueue::shared().release(
        std::make_shared<std::vector<std::shared_ptr<Record>>>(std::move(duplicates)));
  }
  duplicates.clear();
}

}  // namespace

template <class Record>
std::uint32_t Factory::IndexedList<Record>::hashOf(std::string_view id) {
  const std::size_t hash = std::hash<std::string_view>{}(id);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

template <class Record>
void Factory::IndexedList<Record>::sync() const {
  if (revision_ != User::identityRevision())
    reindex();
}

template <class Record>
void Factory::IndexedList<Record>::reindex() const {
  slots_.clear();
  entries_ = 0;
  revision_ = User::identityRevision();
  grow(records_.size());
  // The first record with an identifier is the one the index names; later ones that took the
  // same identifier in place stay in the list but are never answered.
  for (std::size_t position = 0; position < records_.size(); ++position) {
    const std::string& id = records_[position]->id;
    const std::uint32_t hash = hashOf(id);
    bool stale = false;
    const std::size_t slot = probe(id, hash, stale);
    if (slots_[slot].position == kEmpty)
      insert(slot, hash, position);
  }
}

template <class Record>
template <class Id>
std::size_t Factory::IndexedList<Record>::probe(const Id& id,
                                                std::uint32_t hash,
                                                bool& stale) const {
  const std::size_t last = capacity() - 1;
  for (std::size_t i = home(hash);; i = i == last ? 0 : i + 1) {
    const Slot& slot = slots_[i];
    if (slot.position == kEmpty)
      return i;
    if (slot.hash == hash) {
      const std::string& held = records_[slot.position]->id;
      if (held == id)
        return i;
      if (hashOf(held) != hash)
        stale = true;  // its record took another identifier since it was indexed
    }
  }
}

template <class Record>
void Factory::IndexedList<Record>::insert(std::size_t slot,
                                          std::uint32_t hash,
                                          std::size_t position) const {
  slots_[slot] = Slot{hash, static_cast<std::uint32_t>(position)};
  ++entries_;
}

template <class Record>
void Factory::IndexedList<Record>::grow(std::size_t entries) const {
  // At most half full, so probes stay short and always end at an empty slot. The table holds
  // twice the entries it must take (or twice what it held, when growing one entry at a time),
  // not the next power of two: a list of 20,000 gets 40,000 slots, not 65,536.
  if (entries * 2 <= capacity())
    return;
  const std::size_t larger = std::max({std::size_t{16}, entries * 2, capacity() * 2});
  // One slot more, past the end, stays empty: the move below sends the old table's empty slots
  // there instead of testing each, a branch that no processor can predict.
  std::vector<Slot> old(larger + 1);
  old.swap(slots_);
  // Entries leave the old table in the order of their home slots (but for a few that wrapped
  // round its end) and so arrive in the new one: the move runs through both tables from start to
  // end instead of scattering.
  const std::size_t last = larger - 1;
  for (const Slot& slot : old) {
    const std::size_t empty = std::size_t{0} - (slot.position == kEmpty);
    std::size_t i = (home(slot.hash) & ~empty) | (larger & empty);
    while (slots_[i].position != kEmpty)
      i = i == last ? 0 : i + 1;
    slots_[i] = slot;
  }
}

template <class Record>
std::size_t Factory::IndexedList<Record>::find(std::string_view id) const {
  sync();
  if (slots_.empty())
    return std::string::npos;
  const std::uint32_t hash = hashOf(id);
  bool stale = false;
  std::size_t slot = probe(id, hash, stale);
  if (stale) {
    reindex();
    slot = probe(id, hash, stale);
  }
  const std::uint32_t position = slots_[slot].position;
  return position == kEmpty ? std::string::npos : position;
}

template <class Record>
bool Factory::IndexedList<Record>::append(std::shared_ptr<Record> record) {
  if (!record)
    return false;
  sync();
  const std::uint32_t hash = hashOf(record->id);
  return appendHashed(record, hash);
}

template <class Record>
void Factory::IndexedList<Record>::merge(std::vector<std::shared_ptr<Record>>&& loaded) {
  const std::size_t count = loaded.size();
  sync();
  // Room for the list's own records, so that a first load or the reload after a sign-out never
  // rehashes; a list merged into a cache that holds records already makes room only as records
  // are added (by doubling), so a list that is all cached (every later opening of the main
  // screen) leaves the table as it is instead of doubling it.
  grow(std::max(entries_, count));
  // Into an empty list without the room for it (a first load), the loaded list itself becomes
  // the list: its records are compacted in place, so no second array is made and filled. Into a
  // list that holds records, the array grows (by doubling) only as records are added: making room
  // for the whole list up front moved every cached record to a new array twice as large, paged
  // in afresh, on each merge of a list that turns out to be cached already.
  const bool adopt = records_.empty() && records_.capacity() < count;
  if (adopt)
    records_.swap(loaded);
  std::vector<std::shared_ptr<Record>>& source = adopt ? records_ : loaded;
  std::size_t kept = 0;  // records kept so far when adopting
  // The merge's inner loop is software-pipelined so that its cache misses overlap instead of
  // following one another: a record's identifier is fetched `kAhead` records before it is
  // hashed, and the table slot its hash leads to `kAhead` records before the record is added;
  // halfway there, when that slot names a cached record of the same hash (the record is most
  // likely cached already), the cached record's identifier is fetched too, for the comparison.
  // Merged into a list that holds records, a designer's registration is fetched the same way,
  // in two steps, since most of them turn out to be cached already and stop listening. Records
  // are moved, so the records themselves are only read, but for the tokens of those that stop
  // listening. They stay in the list's order.
  constexpr std::size_t kAhead = 16;
  constexpr std::size_t kHalfway = kAhead / 2;
  std::uint32_t hashes[kAhead] = {};  // the hashes in flight, in a ring
  const auto fetchRecord = [&source, count, adopt](std::size_t i) {
    if (i < count && source[i]) {
      fetchIdentifier(source[i]->id);
      if (!adopt)
        fetchListeningToken(*source[i]);
    }
  };
  for (std::size_t i = 0; i < kAhead; ++i)
    fetchRecord(i);
  for (std::size_t i = 0; i < count + kAhead; ++i) {
    const std::size_t ring = i % kAhead;
    const std::uint32_t hash = hashes[ring];  // the hash of the record `kAhead` before this one
    if (i < count) {
      fetchRecord(i + kAhead);
      if (source[i]) {
        hashes[ring] = hashOf(source[i]->id);
        kit::prefetch(&slots_[home(hashes[ring])]);
      }
    }
    if (i >= kHalfway && i - kHalfway < count && source[i - kHalfway]) {
      if (!adopt)
        fetchListeningRegistration(*source[i - kHalfway]);
      // The slot holding that hash may lie a few past its home (the table is up to half full):
      // the first few are on the line fetched with the home slot.
      const std::uint32_t halfway = hashes[(i - kHalfway) % kAhead];
      const std::size_t last = capacity() - 1;
      std::size_t at = home(halfway);
      for (int step = 0; step < 4; ++step, at = at == last ? 0 : at + 1) {
        const Slot& slot = slots_[at];
        if (slot.position == kEmpty)
          break;
        if (slot.hash == halfway) {
          fetchIdentifier(records_[slot.position]->id);
          break;
        }
      }
    }
    if (i < kAhead)
      continue;
    std::shared_ptr<Record>& record = source[i - kAhead];
    if (!record)
      continue;
    if (!adopt) {
      if (!appendHashed(record, hash)) {
        // Cached already: one that nothing else holds stops listening now and stays in `loaded`
        // to be freed with the others; one held elsewhere is let go of here, on this thread.
        if (record.use_count() == 1)
          stopListening(*record);
        else
          record.reset();
      }
    } else if (placeHashed(*record, hash, kept)) {
      if (kept != i - kAhead)
        records_[kept] = std::move(record);
      ++kept;
    }
  }
  if (adopt) {
    records_.resize(kept);
  } else {
    releaseDuplicates(std::move(loaded));  // what is left in it was cached already
  }
}

template <class Record>
bool Factory::IndexedList<Record>::placeHashed(const Record& record,
                                               std::uint32_t hash,
                                               std::size_t position) {
  // Only the records before `position` are indexed; the table has room for all of them, as the
  // merge made it before adopting the list.
  bool stale = false;
  const std::size_t slot = probe(record.id, hash, stale);
  if (slots_[slot].position != kEmpty)
    return false;
  insert(slot, hash, position);
  return true;
}

template <class Record>
bool Factory::IndexedList<Record>::appendHashed(std::shared_ptr<Record>& record,
                                                std::uint32_t hash) {
  // The table is never more than half full, so a probe ends at an empty slot before it is made
  // larger: a record that is cached already leaves the table as it is (a merge of a list that is
  // all cached had doubled a table that was exactly half full, for nothing).
  if (slots_.empty())
    grow(1);
  bool stale = false;
  std::size_t slot = probe(record->id, hash, stale);
  if (stale) {
    reindex();
    slot = probe(record->id, hash, stale);
  }
  if (slots_[slot].position != kEmpty)
    return false;
  const std::size_t before = capacity();
  grow(entries_ + 1);
  if (capacity() != before)
    slot = probe(record->id, hash, stale);  // the entries have moved
  insert(slot, hash, records_.size());
  records_.push_back(std::move(record));
  return true;
}

template <class Record>
void Factory::IndexedList<Record>::addOrReplace(std::shared_ptr<Record> record) {
  if (!record)
    return;
  const std::size_t position = find(record->id);
  if (position == std::string::npos) {
    append(std::move(record));
  } else {
    records_[position] = std::move(record);  // same identifier: the index stays as it is
  }
}

template <class Record>
void Factory::IndexedList<Record>::clear() {
  records_.clear();
  std::fill(slots_.begin(), slots_.end(), Slot{});
  entries_ = 0;
}

template <class Record>
void Factory::IndexedList<Record>::keepFirst(std::size_t count) {
  if (count >= records_.size())
    return;
  records_.resize(count);
  records_.shrink_to_fit();  // the point of the trim is to give memory back
  reindex();
}

Factory& Factory::shared() {
  // Never released: records in it may outlive every screen, up to the end of the process.
  static Factory* const instance = new Factory();
  static const bool registered = kit::registerReset([] { instance->reset(); });
  (void)registered;
  return *instance;
}

void Factory::reset() {
  // As a new process would: nothing cached and no room kept.
  designers_ = {};
  womenDesigners_ = {};
  menDesigners_ = {};
  users_ = {};
  allDesignersAreFetched = false;
  menCategory.reset();
  womenCategory.reset();
}

void Factory::forgetPeople() {
  designers_.clear();
  womenDesigners_.clear();
  menDesigners_.clear();
  users_.clear();
}

void Factory::trimForMemoryWarning() {
  if (designers_.records().size() >= 10)
    designers_.keepFirst(designers_.records().size() / 2);
  if (users_.records().size() >= 10)
    users_.keepFirst(users_.records().size() / 2);
}

namespace {

void finishDesignerLoad(std::string_view label, const char* notificationName) {
  kelbrin::Log::log("Did finish loading designer", kelbrin::Log::Level::trace, label);
  kit::NotificationCenter::defaultCenter().post(notificationName);
}

}  // namespace

void Factory::allDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded) {
  allDesignersDidLoad(std::vector<std::shared_ptr<Designer>>(loaded));
}

void Factory::allDesignersDidLoad(std::vector<std::shared_ptr<Designer>>&& loaded) {
  designers_.merge(std::move(loaded));
  finishDesignerLoad("fetchAllDesigners()", NotificationName::designerListDidFinishLoading);
}

void Factory::womenDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded) {
  womenDesignersDidLoad(std::vector<std::shared_ptr<Designer>>(loaded));
}

void Factory::womenDesignersDidLoad(std::vector<std::shared_ptr<Designer>>&& loaded) {
  womenDesigners_.merge(std::move(loaded));
  finishDesignerLoad("fetchWomenDesigners()", NotificationName::womenDesignerListDidFinishLoading);
}

void Factory::menDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded) {
  menDesignersDidLoad(std::vector<std::shared_ptr<Designer>>(loaded));
}

void Factory::menDesignersDidLoad(std::vector<std::shared_ptr<Designer>>&& loaded) {
  menDesigners_.merge(std::move(loaded));
  finishDesignerLoad("fetchMenDesigners()", NotificationName::menDesignerListDidFinishLoading);
}

void Factory::usersDidLoad(const std::vector<std::shared_ptr<User>>& loaded) {
  usersDidLoad(std::vector<std::shared_ptr<User>>(loaded));
}

void Factory::usersDidLoad(std::vector<std::shared_ptr<User>>&& loaded) {
  users_.merge(std::move(loaded));
}

void Factory::womenCategoryDidLoad(std::shared_ptr<GenderItemCategory> category) {
  womenCategory = std::move(category);
}

void Factory::menCategoryDidLoad(std::shared_ptr<GenderItemCategory> category) {
  menCategory = std::move(category);
}

void Factory::add(std::shared_ptr<Designer> designer) {
  designers_.append(std::move(designer));
}

void Factory::add(std::shared_ptr<User> user) {
  users_.append(std::move(user));
}

void Factory::addOrReplace(std::shared_ptr<Designer> designer) {
  designers_.addOrReplace(std::move(designer));
}

void Factory::addOrReplace(std::shared_ptr<User> user) {
  users_.addOrReplace(std::move(user));
}

std::shared_ptr<User> Factory::userWithID(std::string_view id) const {
  if (currentUser && currentUser->id == id)
    return currentUser;
  auto position = users_.find(id);
  return position == std::string::npos ? nullptr : users_.records()[position];
}

std::shared_ptr<User> Factory::userWithUsername(std::string_view username) const {
  if (currentUser && currentUser->username == username)
    return currentUser;
  for (const auto& user : users_.records()) {
    if (user->username == username)
      return user;
  }
  return nullptr;
}

}  // namespace tavlin
