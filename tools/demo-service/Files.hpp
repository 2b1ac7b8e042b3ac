#pragma once
// The files of the service's data folder. They hold password hashes, e-mail addresses and push
// tokens, so only their owner may read them: folders 700 and files 600, however the service is
// started.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// Makes `folder` (when missing) and lets only its owner in.
void makePrivateFolder(const std::filesystem::path& folder);

// Lets only the owner read `folder`, its files and, one level down, `subfolders` and their files.
void keepPrivate(const std::filesystem::path& folder,
                 std::initializer_list<const char*> subfolders);

// Writes `bytes` to `path`, readable by its owner only, beside it first and then renamed, so that a
// reader never sees half a file. Throws std::runtime_error when it cannot.
void storeWhole(const std::filesystem::path& path, std::string_view bytes);

// What readRegularFile() found at a path.
struct FoundFile {
  // Something is there: a regular file, or something else (a link, a FIFO, a folder, a device).
  bool present = false;
  // Its bytes, when it is a regular file and could be read.
  std::optional<std::string> bytes;
};

// Reads the file at `path` when it is a regular file. A link there is not followed, and a FIFO or
// a device is not waited on: anyone who can write into the folder could place one, and serving
// through a link would hand out any file the service can read.
FoundFile readRegularFile(const std::filesystem::path& path);

// Makes an empty file readable by its owner only when none is there yet.
void makePrivateFile(const std::filesystem::path& path);

}  // namespace demo
