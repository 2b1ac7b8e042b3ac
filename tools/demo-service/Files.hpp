#pragma once
// The files of the service's data folder. They hold password hashes, e-mail addresses and push
// tokens, so only their owner may read them: folders 700 and files 600, however the service is
// started. The service works only in folders of its own: a link put where one of its folders
// belongs is refused, never followed, since sweeping or restricting through it would empty or
// lock a folder elsewhere, and serving through it would hand that folder's files out.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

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
class PrivateFolder {
 public:
  // Whether a name is one the service gives an entry of the folder.
  using OwnNames = bool (*)(std::string_view name);

  // Makes `path` (and the folders above it) when missing, and lets only its owner in, as do the
  // folders below. Throws std::runtime_error, naming the path, before changing anything, when
  // something other than a folder is there: a link (even one to a folder), a file, a FIFO; when
  // the path reaches it through a link in a part that names the folder itself ("link/." or
  // "link/sub/.."); or, given `ownNames`, when the folder holds an entry of another name, which
  // the service did not make and leaves to its owner.
  explicit PrivateFolder(const std::filesystem::path& path, OwnNames ownNames = nullptr);
  // The folder `name` inside `parent`, reached through the parent's descriptor.
  PrivateFolder(const PrivateFolder& parent, const std::string& name);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Lets only the owner read the regular files in the folder; other entries are left as they are.
  void restrictFiles() const;

  // Reads the file `name` when it is a regular file. A link there is not followed, and a FIFO or
  // a device is not waited on: anyone who can write into the folder could place one, and serving
  // through a link would hand out any file the service can read.
  FoundFile read(const std::string& name) const;

  // Writes `bytes` to `name`, readable by its owner only, beside it first and then renamed, so
  // that a reader never sees half a file. Throws std::runtime_error when it cannot.
  void store(const std::string& name, std::string_view bytes) const;

  // Throws std::runtime_error, naming the path and what is there, when something other than a
  // regular file is under `name`: a link, a FIFO, a folder. Nothing there is fine.
  void requireFileOrNothing(const std::string& name) const;

  // Removes the entry `name` (a link itself, not what it points at); false when nothing was.
  bool remove(const std::string& name) const;

  // The names of the entries in the folder, whatever they are.
  std::vector<std::string> names() const;

 private:
  PrivateFolder(std::filesystem::path path,
                int parent,
                const std::filesystem::path& given,
                OwnNames ownNames);

  std::filesystem::path path_;
  int fd_ = -1;
};

// Makes `folder` (when missing) and lets only its owner in; refused, as PrivateFolder says, when
// something other than a folder is there, or an entry not of `ownNames`.
void makePrivateFolder(const std::filesystem::path& folder,
                       PrivateFolder::OwnNames ownNames = nullptr);

// Reads the regular file `file` in its folder, as PrivateFolder::read() does.
FoundFile readRegularFile(const std::filesystem::path& file);

// Makes an empty file readable by its owner only when none is there yet. A link, a FIFO or anything
// but a regular file under the name is refused, neither followed nor replaced.
void makePrivateFile(const std::filesystem::path& path);

}  // namespace demo
