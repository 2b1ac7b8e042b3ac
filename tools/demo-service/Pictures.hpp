#pragma once
// The sample catalogue's pictures, drawn by the service itself with Cairo from their name alone
// ("item-12-0.jpg", "avatar-3.png"), so the same name always gives the same picture. Drawn once
// and kept in the service's data folder.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

class Pictures {
 public:
  explicit Pictures(std::filesystem::path folder);

  // Whether `name` is a picture this service draws: kind, number, optional index, extension.
  static bool isPictureName(std::string_view name);
  // The content type for the name's extension.
  static const char* contentType(std::string_view name);

  // The file's bytes, drawn on first use; none for a name that is not a picture name.
  std::optional<std::string> bytes(std::string_view name);

 private:
  std::filesystem::path folder_;
  std::mutex drawing_;
};

// Encodes RGB rows (3 bytes a pixel) as a JPEG of the given quality (0 to 100).
std::string encodeJpeg(const unsigned char* rgb, int width, int height, int quality);

}  // namespace demo
