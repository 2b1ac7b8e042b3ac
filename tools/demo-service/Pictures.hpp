#pragma once
// The sample catalogue's pictures, drawn by the service itself with Cairo: an item in the kind and
// colour its name says, a designer's logo and cover in its own colours, a member's portrait, an
// offer with its words on it, a room with its pieces on a rail. The service tells what a picture
// shows from its records (PictureSubject); the same subject always gives the same picture. Drawn
// once and kept in the service's data folder.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/demo-service/Files.hpp"
#include "tools/demo-service/Wardrobe.hpp"

namespace demo {

// The kinds of pictures, each named "<kind>-<number>.<extension>", items and post photos with an
// index as well ("item-12-0.jpg").
enum class PictureKind {
  item,
  post,
  avatar,
  designer,
  cover,
  category,
  slide,
  spotlight,
  offer,
  room,
  contest,
  reward,
  header,
  collection,
};

// A picture name taken apart: "item-12-0.jpg" is kind item, number 12, index 0.
struct PictureName {
  PictureKind kind = PictureKind::item;
  unsigned number = 0;
  unsigned index = 0;

  // The one way the name is written: the number and index in plain digits, the index only for
  // the kinds that have one, and the kind's own extension.
  std::string text() const;
  bool png() const;
};

// What a picture shows, told by the service from its records.
struct PictureSubject {
  // The pieces shown, the main one first.
  std::vector<ItemLook> items;
  // Where each piece stands, its centre as fractions of the picture's width and height (a
  // post's tags, a room's pins); empty to let the picture lay them out.
  std::vector<std::pair<double, double>> places;
  // The words written on it: an offer's lines, a logo's or avatar's initials, a name.
  std::vector<std::string> words;
  // The owner's colours: a designer's brand, a member's colour.
  Brand brand;
};

// What a drawn picture holds, for the tests: its pixels as 0xRRGGBB, row by row.
struct DrawnPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t pixel(double u, double v) const;
};

class Pictures {
 public:
  // The folder "pictures" in the data folder, refused as PrivateFolder says when it holds an
  // entry of a name the service never gives it.
  explicit Pictures(const PrivateFolder& data);

  // Whether `name` is one the service gives an entry of its pictures folder: a picture's, the
  // drawings' version, or one of those being written.
  static bool isFolderName(std::string_view name);

  // The parts of `name` when it is the one way of writing a picture this service draws; none
  // for any other spelling ("item-01-0.jpg", "item-1.jpg", "item-1-00.jpg").
  static std::optional<PictureName> readName(std::string_view name);
  // The content type for the name's extension.
  static const char* contentType(const PictureName& name);

  // The picture drawn before, when it was; only a regular file under its name counts, and
  // something else there (a link, a FIFO) is present but never read.
  FoundFile stored(const PictureName& name) const;
  // The picture's bytes, drawn from `subject` on first use and kept. Pictures of other names are
  // drawn meanwhile, and those drawn before served. When something other than a regular file (a
  // link, a FIFO) holds the name, the picture is drawn for each request and never kept.
  std::optional<std::string> bytes(const PictureName& name, const PictureSubject& subject);

  // Draws a picture without keeping it.
  static DrawnPicture draw(const PictureName& name, const PictureSubject& subject);

 private:
  PrivateFolder folder_;
  std::mutex drawing_;
  std::condition_variable drawn_;
  // The names being drawn just now; a second request for one waits for its drawing.
  std::set<std::string, std::less<>> inProgress_;
};

// Where the pieces of a picture that shows several stand: `count` portrait boxes (3 wide by 4
// high) side by side in the row at (x, y) of `w` by `h`, centred each in its equal share of the
// width and never reaching into another's, so that no piece lies over its neighbour.
struct PieceBox {
  double x, y, w, h;
};
std::vector<PieceBox> pieceBoxes(std::size_t count, double x, double y, double w, double h);

// Encodes RGB rows (3 bytes a pixel) as a JPEG of the given quality (0 to 100).
std::string encodeJpeg(const unsigned char* rgb, int width, int height, int quality);

}  // namespace demo
