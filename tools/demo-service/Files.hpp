#pragma once
// The files of the service's data folder. They hold password hashes, e-mail addresses and push
// tokens, so only their owner may read them: folders 700 and files 600, however the service is
// started.

#include <filesystem>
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

// Makes an empty file readable by its owner only when none is there yet.
void makePrivateFile(const std::filesystem::path& path);

}  // namespace demo
