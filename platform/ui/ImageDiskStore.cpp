/*
 * Keeps downloaded files in one folder under a byte budget and deletes the least recently used
 * first. On each public method's first call, open() scans the folder, deletes leftover temporaries
 * and orders the store-named files by modification time. order_ (oldest use first) and byName_
 * (name to list iterator) hold the same entries, and total_ is the sum of their sizes. Each file
 * holds the magic bytes, a four-byte little-endian address length, the address and then the data,
 * so read() can reject a file written for a colliding address. touch() refreshes modification
 * times so use order survives a restart.
 */
#include "platform/ui/ImageDiskStore.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/foundation/HeldTemporary.hpp"

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'T', 'V', 'I', 'M', 'G', 'C', '1', '\n'};
constexpr std::size_t kNameLength = 16;
constexpr std::string_view kTemporarySuffix = ".tmp";

// A stored file's name is exactly 16 lowercase hexadecimal digits, the form fileName() produces;
// open() ignores any other name, including uppercase digits.
bool isStoreName(std::string_view name) {
  return name.size() == kNameLength && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// "<name>.tmp-XXXXXX", a write's own temporary (six letters or digits), or "<name>.tmp", as
// earlier versions named the one temporary of a name.
bool isTemporaryName(std::string_view name) {
  if (name.size() < kNameLength || !isStoreName(name.substr(0, kNameLength)))
    return false;
  const auto rest = name.substr(kNameLength);
  if (rest == kTemporarySuffix)
    return true;
  // The suffixed form is ".tmp", a dash and six alphanumerics, 7 characters past the suffix; for
  // example a 16-digit name plus ".tmp-a1B2c3" is 27 characters long.
  return rest.size() == kTemporarySuffix.size() + 7 && rest.starts_with(kTemporarySuffix) &&
         rest[kTemporarySuffix.size()] == '-' &&
         std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(kTemporarySuffix.size()) + 1,
                     rest.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Magic bytes, then 4 length bytes, then the address; for example a 20-byte address gives 8 + 4 +
// 20 = 32 bytes before the data.
std::uint64_t headerSize(std::string_view address) {
  return sizeof kMagic + 4 + address.size();
}

}  // namespace

ImageDiskStore::ImageDiskStore(std::filesystem::path directory, std::uint64_t budgetBytes)
    : directory_(std::move(directory)), budget_(budgetBytes) {}

std::string ImageDiskStore::fileName(std::string_view address) {
  // FNV-1a: each byte is xored in and then multiplied by the 64-bit FNV prime, wrapping modulo
  // 2^64.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : address) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char text[kNameLength + 1];
  // %016llx pads with zeros to 16 digits, so even a small hash yields a name that isStoreName
  // accepts.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void ImageDiskStore::open() {
  if (opened_)
    return;
  // Set before the scan, so a failed scan leaves the store opened with whatever was read instead
  // of rescanning on every call.
  opened_ = true;
  std::error_code error;
  fs::create_directories(directory_, error);
  struct Found {
    fs::file_time_type used;
    std::string name;
    std::uint64_t size;
  };
  std::vector<Found> found;
  // Iteration stops at the first error; files not reached by then are neither counted nor evicted.
  for (fs::directory_iterator it(directory_, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError))
      continue;
    const std::string name = it->path().filename().string();
    if (isTemporaryName(name)) {
      // A write that never finished, unless another copy of the app (a second window) is still
      // writing it.
      removeLeftoverTemporary(it->path());
      continue;
    }
    if (!isStoreName(name))
      continue;  // not ours: left alone, and not counted
    const auto size = it->file_size(fileError);
    const auto used = it->last_write_time(fileError);
    // A file whose size or time cannot be read stays out of the index and out of total_.
    if (!fileError)
      found.push_back({used, name, size});
  }
  // Oldest modification time first, matching order_'s least-recently-used-first rule.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.used < b.used; });
  for (auto& file : found) {
    order_.push_back({std::move(file.name), file.size});
    byName_[order_.back().name] = std::prev(order_.end());
    total_ += file.size;
  }
  // A budget smaller than the folder's contents is enforced at once.
  evictToBudget();
}

void ImageDiskStore::touch(std::list<Entry>::iterator entry) {
  // splice moves the node without invalidating the iterator that byName_ holds for it.
  order_.splice(order_.end(), order_, entry);
  std::error_code ignored;
  // The new modification time is what lets open() rebuild this order after a restart; if setting
  // it fails, only that order is affected.
  fs::last_write_time(directory_ / entry->name, fs::file_time_type::clock::now(), ignored);
}

void ImageDiskStore::erase(std::list<Entry>::iterator entry) {
  std::error_code ignored;
  fs::remove(directory_ / entry->name, ignored);
  // The index and total are updated even when deleting the file fails, so the entry is forgotten
  // either way.
  total_ -= entry->size;
  byName_.erase(entry->name);
  order_.erase(entry);
}

// Evicts from the front, the least recently used; a budget of zero empties the store.
void ImageDiskStore::evictToBudget() {
  while (total_ > budget_ && !order_.empty())
    erase(order_.begin());
}

std::optional<Bytes> ImageDiskStore::read(std::string_view address) {
  open();
  // Lookup is by hash alone; the header check below tells colliding addresses apart.
  auto found = byName_.find(fileName(address));
  if (found == byName_.end())
    return std::nullopt;
  const auto entry = found->second;
  std::FILE* file = std::fopen((directory_ / entry->name).c_str(), "rb");
  Bytes content;
  if (file) {
    // The expected size is the one recorded at open or write; the extra fgetc confirms the file
    // ends exactly there.
    content.resize(entry->size);
    const std::size_t got = std::fread(content.data(), 1, content.size(), file);
    // A file that grew or shrank behind the store's back is not trusted.
    const bool whole = got == content.size() && std::fgetc(file) == EOF;
    std::fclose(file);
    if (!whole)
      content.clear();
  }
  const std::uint64_t header = headerSize(address);
  // Content left empty by a missing file or a wrong-sized read fails this size test, as does a
  // file shorter than the header.
  bool matches =
      content.size() >= header && std::memcmp(content.data(), kMagic, sizeof kMagic) == 0;
  if (matches) {
    const std::uint8_t* p = content.data() + sizeof kMagic;
    // The length is decoded little-endian, the order write() encodes it in.
    const std::uint32_t length = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                 (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    matches = length == address.size() && std::memcmp(p + 4, address.data(), length) == 0;
  }
  if (!matches) {
    erase(entry);  // unreadable, damaged, or another address's file
    return std::nullopt;
  }
  touch(entry);
  // Only the data after the header is returned.
  return Bytes(content.begin() + static_cast<std::ptrdiff_t>(header), content.end());
}

bool ImageDiskStore::contains(std::string_view address) {
  open();
  return byName_.contains(fileName(address));
}

bool ImageDiskStore::write(std::string_view address, const Bytes& data) {
  open();
  const std::string name = fileName(address);
  // The old file is deleted before the size check, so a rejected write still removes the previous
  // copy.
  if (auto old = byName_.find(name); old != byName_.end())
    erase(old->second);
  const std::uint64_t size = headerSize(address) + data.size();
  // The header counts against the budget too; for example a budget of 100 rejects 90 data bytes
  // under a 20-byte address, since 8 + 4 + 20 + 90 = 122.
  if (size > budget_ || address.size() > UINT32_MAX)
    return false;

  // Written aside and renamed into place, so a crash never leaves half a file under the name,
  // under a temporary name of its own, so that another copy of the app writing the same address
  // meanwhile writes a whole file of its own.
  const fs::path path = directory_ / name;
  std::string temporary =
      (directory_ / (name + std::string(kTemporarySuffix))).string() + "-XXXXXX";
  const int fd = makeHeldTemporary(temporary);
  // A negative descriptor is treated as failure and nothing is written.
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (fd >= 0) {
      discardHeldTemporary(fd, temporary);
      ::close(fd);
    }
    return false;
  }
  const auto length = static_cast<std::uint32_t>(address.size());
  // Little-endian order, the order read() decodes.
  const std::uint8_t lengthBytes[4] = {
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  bool ok = std::fwrite(kMagic, 1, sizeof kMagic, file) == sizeof kMagic &&
            std::fwrite(lengthBytes, 1, 4, file) == 4 &&
            std::fwrite(address.data(), 1, address.size(), file) == address.size() &&
            std::fwrite(data.data(), 1, data.size(), file) == data.size();
  // Renamed while still held, so that no sweep takes it first.
  ok = std::fflush(file) == 0 && ok;
  if (ok) {
    std::error_code error;
    fs::rename(temporary, path, error);
    ok = !error;
  }
  if (!ok)
    discardHeldTemporary(fd, temporary);
  // fclose also closes fd, so no separate close follows here, unlike the fdopen failure path
  // above.
  ok = std::fclose(file) == 0 && ok;
  if (!ok)
    return false;
  order_.push_back({name, size});
  byName_[name] = std::prev(order_.end());
  total_ += size;
  // Because size is at most the budget and the new entry is last, eviction stops before it reaches
  // this file.
  evictToBudget();
  return true;
}

void ImageDiskStore::remove(std::string_view address) {
  open();
  if (auto found = byName_.find(fileName(address)); found != byName_.end())
    erase(found->second);
}

void ImageDiskStore::removeAll() {
  open();
  // Each erase deletes the file as well; files with names the store does not recognise stay on
  // disk.
  while (!order_.empty())
    erase(order_.begin());
}

std::uint64_t ImageDiskStore::totalBytes() {
  open();
  return total_;
}

std::size_t ImageDiskStore::count() {
  open();
  return order_.size();
}

}  // namespace kit
