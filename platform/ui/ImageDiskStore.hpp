#pragma once
// The image cache's disk tier: downloaded files in one folder, kept within a byte budget by
// deleting the least recently used. A file is named by a hash of its address, never by the
// address itself, and begins with the address, so a hash collision reads as a miss, never as
// another address's picture. Use order survives restarts through the files' modification times.
// Not thread-safe: the image cache calls it from its worker thread only.

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/Bytes.hpp"

namespace kit {

class ImageDiskStore {
 public:
  ImageDiskStore(std::filesystem::path directory, std::uint64_t budgetBytes);

  // The bytes stored for `address`, which become the most recently used; none when absent,
  // unreadable, or written for another address with the same hash.
  std::optional<Bytes> read(std::string_view address);
  bool contains(std::string_view address);
  // Stores `data` for `address` (replacing what was there) and deletes the least recently used
  // files until the store is within budget. A file larger than the whole budget is not kept.
  // Returns whether it was written.
  bool write(std::string_view address, const Bytes& data);
  void remove(std::string_view address);
  void removeAll();

  // Bytes the stored files take (each file's size).
  std::uint64_t totalBytes();
  std::size_t count();
  std::uint64_t budgetBytes() const { return budget_; }
  const std::filesystem::path& directory() const { return directory_; }

  // The file name for `address`: the 64-bit FNV-1a hash of the address in 16 hexadecimal digits.
  static std::string fileName(std::string_view address);

 private:
  struct Entry {
    std::string name;
    std::uint64_t size = 0;
  };
  // Reads the folder on first use: the files it holds, oldest use first.
  void open();
  void touch(std::list<Entry>::iterator entry);
  void erase(std::list<Entry>::iterator entry);
  void evictToBudget();

  std::filesystem::path directory_;
  std::uint64_t budget_;
  bool opened_ = false;
  std::uint64_t total_ = 0;
  std::list<Entry> order_;  // least recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> byName_;
};

}  // namespace kit
