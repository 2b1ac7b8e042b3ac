#pragma once
// The sample catalogue's pictures, drawn by the service itself with Cairo from their name alone
// ("item-12-0.jpg", "avatar-3.png"), so the same name always gives the same picture. Drawn once
// and kept in the service's data folder.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace demo {

// A picture name taken apart: "item-12-0.jpg" is kind "item", number 12, index 0, "jpg".
struct PictureName {
  std::string kind;
  unsigned number = 0;
  unsigned index = 0;
  bool png = false;
};

class Pictures {
 public:
  explicit Pictures(std::filesystem::path folder);

  // The parts of `name` when it is a picture this service draws: kind, number, optional index,
  // extension.
  static std::optional<PictureName> readName(std::string_view name);
  static bool isPictureName(std::string_view name) { return readName(name).has_value(); }
  // The content type for the name's extension.
  static const char* contentType(std::string_view name);

  // The bytes of a picture drawn before; none when it was not.
  std::optional<std::string> stored(std::string_view name) const;
  // The file's bytes, drawn on first use; none for a name that is not a picture name. Pictures of
  // other names are drawn meanwhile, and those drawn before served.
  std::optional<std::string> bytes(std::string_view name);

 private:
  std::filesystem::path folder_;
  std::mutex drawing_;
  std::condition_variable drawn_;
  // The names being drawn just now; a second request for one waits for its drawing.
  std::set<std::string, std::less<>> inProgress_;
};

// Encodes RGB rows (3 bytes a pixel) as a JPEG of the given quality (0 to 100).
std::string encodeJpeg(const unsigned char* rgb, int width, int height, int quality);

}  // namespace demo
