#pragma once
// The app's one in-memory cache of people and categories, shared by every screen: all designers,
// the women's and men's designers, users met so far, and the two gender category trees. The main
// screen's and the designer list's loads fill it; profile requests top it up. It merges without
// duplicates (same `id`), answers user lookups with the signed-in user first, and halves its two
// growing lists on a memory warning. Main thread only; nothing of it is stored.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/model/Designer.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/User.hpp"

namespace tavlin {

class Factory {
 public:
  // Made on first use and kept for the life of the process (tests reset its contents).
  static Factory& shared();

  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  // The lists change only through the operations below, which keep them free of duplicates; the
  // records in them are shared, so a change to a cached record is seen by every holder.
  const std::vector<std::shared_ptr<Designer>>& designers() const { return designers_.records(); }
  const std::vector<std::shared_ptr<Designer>>& womenDesigners() const {
    return womenDesigners_.records();
  }
  const std::vector<std::shared_ptr<Designer>>& menDesigners() const {
    return menDesigners_.records();
  }
  const std::vector<std::shared_ptr<User>>& users() const { return users_.records(); }

  std::shared_ptr<GenderItemCategory> menCategory;
  std::shared_ptr<GenderItemCategory> womenCategory;
  // The load of all designers has been started; stays true once set.
  bool allDesignersAreFetched = false;

  // Request the whole designer list (both genders, men, women) from the start, page after page
  // with no category, and merge what arrives through the matching did-load operation below, also
  // when nothing arrived. fetchAllDesigners() first sets `allDesignersAreFetched`. They live with
  // the designer service (src/api/FactoryLoads.cpp), which the cache itself does not call.
  void fetchAllDesigners();
  void fetchMenDesigners();
  void fetchWomenDesigners();

  // Keeps the first half of `designers` and of `users`, each when it holds 10 or more records.
  void trimForMemoryWarning();
  // Drops every cached person (designers and users), whose follow and favourite marks belong to
  // the user who loaded them; the category trees and `allDesignersAreFetched` stay. Sign-out
  // calls it.
  void forgetPeople();

  // Merge a loaded list (records whose `id` is already cached are skipped, the rest appended in
  // order), log, and post the list's did-finish-loading notification, also for an empty list.
  // A list handed over with std::move is taken over, its records moved into the cache; the
  // loads hand theirs over so. A list passed as an lvalue is copied first.
  void allDesignersDidLoad(std::vector<std::shared_ptr<Designer>>&& loaded);
  void womenDesignersDidLoad(std::vector<std::shared_ptr<Designer>>&& loaded);
  void menDesignersDidLoad(std::vector<std::shared_ptr<Designer>>&& loaded);
  void allDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded);
  void womenDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded);
  void menDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded);
  // The same merge into `users`, without log or notification.
  void usersDidLoad(std::vector<std::shared_ptr<User>>&& loaded);
  void usersDidLoad(const std::vector<std::shared_ptr<User>>& loaded);
  // Replace the tree, also with none (a failed load clears it).
  void womenCategoryDidLoad(std::shared_ptr<GenderItemCategory> category);
  void menCategoryDidLoad(std::shared_ptr<GenderItemCategory> category);

  // Appends unless a record with the same `id` is cached. The argument's type picks the list: a
  // designer meant for `users` is passed as a std::shared_ptr<User>.
  void add(std::shared_ptr<Designer> designer);
  void add(std::shared_ptr<User> user);
  // Replaces the cached record with the same `id` in its place, or appends.
  void addOrReplace(std::shared_ptr<Designer> designer);
  void addOrReplace(std::shared_ptr<User> user);

  // The signed-in user when its `id` (or `username`) matches, else the first cached user that
  // matches; `designers` is not searched.
  std::shared_ptr<User> userWithID(std::string_view id) const;
  std::shared_ptr<User> userWithUsername(std::string_view username) const;

 private:
  // A list with an index from `id` to the first position holding it, so that merging n records
  // costs O(n), not a scan of the list per record. The index is a flat open-addressing table of
  // (hash, position) pairs that compares the records' own identifiers, so it holds no copies of
  // them. A record's `id` can change in place (every change of a RecordID is counted); the index
  // is rebuilt when User::identityRevision() moves on, and also when an entry is found out of
  // step.
  template <class Record>
  class IndexedList {
   public:
    const std::vector<std::shared_ptr<Record>>& records() const { return records_; }
    // The position of the first record with this `id`, or npos.
    std::size_t find(std::string_view id) const;
    // Appends unless the `id` is cached; false when it was.
    bool append(std::shared_ptr<Record> record);
    // Appends each record of a loaded list whose `id` is not cached yet, in order, moving it.
    void merge(std::vector<std::shared_ptr<Record>>&& loaded);
    void addOrReplace(std::shared_ptr<Record> record);
    void keepFirst(std::size_t count);
    // Empties the list and keeps the room it has taken, for the next session's loads.
    void clear();

   private:
    struct Slot {
      std::uint32_t hash = 0;
      std::uint32_t position = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    static std::uint32_t hashOf(std::string_view id);
    // Brings the table up to date with the records' identifiers when they may have changed.
    void sync() const;
    void reindex() const;
    // The slot holding `id`, or the empty slot where it would go; sets `stale` when an entry
    // was found that no longer matches its record.
    // `id` is taken by reference and read only when an entry's hash matches: a merge passes the
    // identifier of a record that it does not otherwise touch.
    template <class Id>
    std::size_t probe(const Id& id, std::uint32_t hash, bool& stale) const;
    // The slot where a probe for `hash` starts: the hash scaled to the table, so that growing
    // the table moves its entries in order, without scattering them.
    std::size_t home(std::uint32_t hash) const {
      return static_cast<std::size_t>((std::uint64_t{hash} * capacity()) >> 32);
    }
    // Appends `record` (moving it) unless its `id` is cached; false, leaving it as it was, when it
    // was.
    bool appendHashed(std::shared_ptr<Record>& record, std::uint32_t hash);
    // Indexes `record` at `position` unless its `id` is indexed already; false when it was.
    bool placeHashed(const Record& record, std::uint32_t hash, std::size_t position);
    // Slots that entries may take, or 0 before the first.
    std::size_t capacity() const { return slots_.empty() ? 0 : slots_.size() - 1; }
    void insert(std::size_t slot, std::uint32_t hash, std::size_t position) const;
    void grow(std::size_t entries) const;

    std::vector<std::shared_ptr<Record>> records_;
    mutable std::vector<Slot> slots_;
    mutable std::size_t entries_ = 0;
    mutable std::uint64_t revision_ = 0;
  };

  Factory() = default;
  void reset();

  IndexedList<Designer> designers_;
  IndexedList<Designer> womenDesigners_;
  IndexedList<Designer> menDesigners_;
  IndexedList<User> users_;
};

}  // namespace tavlin
