#pragma once
// The files of the service's data folder. They hold password hashes, e-mail addresses and push
// tokens, so only their owner may read them: folders 700 and files 600, however the service is
// started. The service works only in folders of its own: a link put where one of its folders
// belongs is refused, never followed, since sweeping or restricting through it would empty or
// lock a folder elsewhere, and serving through it would hand that folder's files out.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// Thrown when another demo service holds the data folder: nothing in it was looked at or changed.
class FolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a read of a regular file found.
struct FoundFile {
  // Something is there: a regular file, or something else (a link, a FIFO, a folder, a device).
  bool present = false;
  // Its bytes, when it is a regular file and could be read.
  std::optional<std::string> bytes;
};

// One of the service's folders, held open: every file in it is reached through the folder's own
// descriptor, never through its path again, so that what is put in the folder's place while the
// service runs changes nothing it does.
//
// The service changes and deletes only what it can tell it made. The first folder (the data
// folder) carries a stamp, written when the service makes the folder or takes an empty one; a
// folder without it that holds anything is a person's, and is refused. In a folder of the
// service's own, an entry of a name the service never gives is refused too, at every depth the
// service works in, so that nothing of a person's placed there is restricted, swept or deleted.
class PrivateFolder {
 public:
  // Whether a name is one the service gives an entry of the folder.
  using OwnNames = bool (*)(std::string_view name);
  // Whether a first folder without the stamp, all of whose entries have the service's names, is
  // one that an earlier version of the service made before it wrote stamps.
  using MadeEarlier = bool (*)(const PrivateFolder& folder);

  // The stamp's name in the first folder.
  static constexpr char kStampName[] = ".made-by-demo-service";

  // Opens the folder `path` names, making it (and the folders above it) when missing. The words
  // before its last part are the person's to choose: they are resolved once, links and all, and
  // the folder is reached in what they resolve to. The last part is the folder itself and is never
  // followed: "link", "link/." and "link/sub/.." are the link, and a path whose last part the
  // system would resolve to another folder than so read ("folder/link/..") is refused. Throws
  // std::runtime_error, naming the path, when something other than a folder is there (a link,
  // even one to a folder, a file, a FIFO); when the folder holds something but no stamp, unless
  // `madeEarlier` says an earlier version made it; or, given `ownNames`, when it holds an entry of
  // another name. Nothing in the folder is changed: stamp() marks it once every check passed.
  // One service at a time works in a first folder: it is locked (flock) as soon as it is open,
  // before it is checked, until this object goes; one another holds is refused with FolderInUse,
  // naming it. A shared lock on it is no service's but a look at whether the folder is held
  // (scripts/run's), which lasts a moment: the open waits for it to end, up to two seconds.
  // `locked`, when given, is called once the lock is taken, before anything in the folder is read.
  explicit PrivateFolder(const std::filesystem::path& path,
                         OwnNames ownNames = nullptr,
                         MadeEarlier madeEarlier = nullptr,
                         const std::function<void()>& locked = {});
  // The folder `name` inside `parent`, reached through the parent's descriptor and made when
  // missing; refused as above when a link or anything but a folder is there, or, given
  // `ownNames`, when it holds an entry of another name.
  PrivateFolder(const PrivateFolder& parent, const std::string& name, OwnNames ownNames = nullptr);
  // The folder `name` inside `parent` when there is one, checked as above; none when nothing is
  // under the name. Nothing is made.
  static std::unique_ptr<PrivateFolder> existing(const PrivateFolder& parent,
                                                 const std::string& name,
                                                 OwnNames ownNames = nullptr);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Where the folder is: its parents as the system resolved them, and its own name.
  const std::filesystem::path& path() const { return path_; }

  // Writes the stamp into the first folder when it has none (it is new, empty or an earlier
  // version's), once every check of every folder passed.
  void stamp() const;

  // Lets only the owner into the folder and read its regular files; other entries are left as
  // they are.
  void restrict() const;

  // Reads the file `name` when it is a regular file. A link there is not followed, and a FIFO or
  // a device is not waited on: anyone who can write into the folder could place one, and serving
  // through a link would hand out any file the service can read.
  // At most `limit` bytes are read from its start.
  FoundFile read(const std::string& name, std::size_t limit = SIZE_MAX) const;

  // A path to `name` that reaches it through the folder held open, whatever is put in the
  // folder's place since it was opened: "/proc/self/fd/<descriptor>/<name>". For a library that
  // takes only paths and makes files beside the one it is given (SQLite's journals). Throws
  // std::runtime_error when the system offers no such path to the folder.
  std::filesystem::path heldPath(const std::string& name) const;

  // Writes `bytes` to `name`, readable by its owner only, beside it first and then renamed, so
  // that a reader never sees half a file. Throws std::runtime_error when it cannot.
  void store(const std::string& name, std::string_view bytes) const;

  // Opens `name` for writing, made readable by its owner only when missing and emptied when
  // `empty`; the caller closes the descriptor. Throws std::runtime_error, naming the path and what
  // is there, when something other than a regular file holds the name: a link is not written
  // through, nor a FIFO waited on.
  int openFile(const std::string& name, bool empty) const;

  // Opens the regular file `name` to read and to lock, neither following a link nor waiting on a
  // FIFO; the caller closes the descriptor. Throws std::runtime_error, naming the path, when no
  // regular file is there.
  int openRegular(const std::string& name) const;

  // Throws std::runtime_error, naming the path and what is there, when something other than a
  // regular file is under `name`: a link, a FIFO, a folder. Nothing there is fine.
  void requireFileOrNothing(const std::string& name) const;

  // Removes the regular file `name`; false when none was. A link, a FIFO or a folder under the
  // name is left: the service cannot tell it made one.
  bool removeFile(const std::string& name) const;

  // The names of the entries in the folder, whatever they are.
  std::vector<std::string> names() const;
  // The names of its entries that are not regular files (links, FIFOs, folders).
  std::vector<std::string> oddNames() const;
  // What the entry `name` is, as a person calls it: "file", "link", "FIFO", "folder", "socket",
  // "device"; "entry" when it is gone.
  std::string kindOf(const std::string& name) const;

 private:
  PrivateFolder(std::filesystem::path path,
                int parent,
                const std::filesystem::path& given,
                OwnNames ownNames,
                MadeEarlier madeEarlier,
                bool make,
                const std::function<void()>& locked = {});
  // Locks the first folder for this service alone, or throws FolderInUse (see the constructor).
  void lockAlone() const;
  // Throws, naming the path, for an entry the folder may not hold (see the constructor).
  void requireOwnEntries(bool first, OwnNames ownNames, MadeEarlier madeEarlier);
  // Throws, naming the first entry, unless the first folder carries the stamp, is empty, or is
  // one `madeEarlier` says an earlier version made.
  void requireStampOrEarlier(const std::vector<std::string>& entries,
                             OwnNames ownNames,
                             MadeEarlier madeEarlier);

  std::filesystem::path path_;
  int fd_ = -1;
  // The first folder carries the stamp.
  bool stamped_ = false;
};

}  // namespace demo
