// The demo service's drawn pictures: a picture has one name only, each kind of piece is drawn with
// a shape of its own in the colour it is given, and the marks on a piece stay off the picture's
// bottom edge, where screens lay their bands, page counters and buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "tests/tools/GarmentProbes.hpp"
#include "tools/demo-service/Pictures.hpp"

namespace {

demo::DrawnPicture drawnItem(demo::Garment garment, demo::Rgb colour, unsigned view) {
  demo::PictureSubject subject;
  subject.items.push_back({garment, colour});
  return demo::Pictures::draw({demo::PictureKind::item, 7, view}, subject);
}

TEST(DemoPictureNamesTest, OnlyTheOneSpellingOfANameIsRead) {
  struct Case {
    const char* name;
    bool read;
  };
  for (const auto& c : {
           Case{"item-1-0.jpg", true},        Case{"item-120-2.jpg", true},
           Case{"post-3-1.jpg", true},        Case{"avatar-3.png", true},
           Case{"cover-104.jpg", true},       Case{"offer-2.png", true},
           Case{"item-00001-0.jpg", false},   Case{"item-1-00.jpg", false},
           Case{"item-1.jpg", false},         Case{"item-01-0.jpg", false},
           Case{"item-1-0.png", false},       Case{"avatar-3.jpg", false},
           Case{"avatar-03.png", false},      Case{"avatar-3-0.png", false},
           Case{"item-1-0.jpg.jpg", false},   Case{"item-1-0.JPG", false},
           Case{"item--1-0.jpg", false},      Case{"item-+1-0.jpg", false},
           Case{"item-1-0-0.jpg", false},     Case{"item-1234567890-0.jpg", false},
           Case{"Item-1-0.jpg", false},       Case{"shoe-1-0.jpg", false},
           Case{"item-1-0", false},           Case{"", false},
       }) {
    SCOPED_TRACE(c.name);
    const auto read = demo::Pictures::readName(c.name);
    EXPECT_EQ(read.has_value(), c.read);
    if (read) {
      EXPECT_EQ(read->text(), c.name);
    }
  }
}

// Each kind drawn from the front and the back reads as that kind in its colour, and as no other
// kind: the probes of every other kind find either another colour on their cloth points or the
// cloth on their clear points.
TEST(DemoPicturesTest, EachKindIsDrawnWithItsOwnShapeInItsColour) {
  const auto colours = demo::namedColours();
  for (std::size_t kind = 0; kind < demo::kGarmentKinds; ++kind) {
    const auto garment = static_cast<demo::Garment>(kind);
    for (std::size_t c = kind % 3; c < colours.size(); c += 3) {
      const auto& colour = colours[c];
      for (unsigned view : {0u, 1u}) {
        SCOPED_TRACE(std::string(demo::garmentInfo(garment).nouns[0]) + " in " +
                     std::string(colour.name) + " view " + std::to_string(view));
        const auto picture = drawnItem(garment, colour.rgb, view);
        auto sample = [&picture](double u, double v) {
          return support::rgbOf(picture.pixel(u, v));
        };
        const auto own = support::readProbes(garment, colour.rgb, view == 1, sample);
        EXPECT_EQ(own.clothColour, colour.name);
        EXPECT_TRUE(own.clearOfCloth);
        for (std::size_t other = 0; other < demo::kGarmentKinds; ++other) {
          if (other == kind)
            continue;
          const auto reading = support::readProbes(static_cast<demo::Garment>(other), colour.rgb,
                                                   view == 1, sample);
          EXPECT_FALSE(reading.clothColour == colour.name && reading.clearOfCloth)
              << "also reads as " << demo::garmentInfo(static_cast<demo::Garment>(other)).nouns[0];
        }
      }
    }
  }
}

// The close look at an item's cloth is its colour in the middle.
TEST(DemoPicturesTest, TheCloseLookShowsTheCloth) {
  for (const auto& colour : demo::namedColours()) {
    SCOPED_TRACE(colour.name);
    const auto picture = drawnItem(demo::Garment::coat, colour.rgb, 2);
    EXPECT_EQ(support::nearestColourName(support::rgbOf(picture.pixel(0.5, 0.5))), colour.name);
  }
}

// Below the hem an item's picture is its backdrop alone, a gradient running down: every row is
// one colour from edge to edge, for every kind seen from either side.
TEST(DemoPicturesTest, TheBottomEdgeIsBackdropOnly) {
  for (std::size_t kind = 0; kind < demo::kGarmentKinds; ++kind) {
    for (unsigned view : {0u, 1u}) {
      const auto garment = static_cast<demo::Garment>(kind);
      SCOPED_TRACE(std::string(demo::garmentInfo(garment).nouns[0]) + " view " +
                   std::to_string(view));
      const auto picture = drawnItem(garment, demo::namedColours()[kind].rgb, view);
      int marked = 0;
      for (int y = picture.height * 88 / 100; y < picture.height; ++y) {
        const auto backdrop = picture.pixels[static_cast<std::size_t>(y) * picture.width];
        for (int x = 1; x < picture.width; ++x)
          marked += picture.pixels[static_cast<std::size_t>(y) * picture.width + x] == backdrop
                        ? 0
                        : 1;
      }
      EXPECT_EQ(marked, 0);
    }
  }
}

// The pieces of a picture that shows several stand side by side, each in its own share of the
// row: in every row the pictures lay out, wide or narrow, no piece's box reaches into another's
// or past the row's ends.
TEST(DemoPicturesTest, ThePiecesOfACompositeNeverOverlap) {
  struct Row {
    std::size_t count;
    double x, y, w, h;
  };
  for (const auto& row : {Row{3, 24, 48, 552, 456}, Row{2, 24, 48, 552, 456},
                          Row{2, 330, 34, 390, 319}, Row{3, 45, 40, 660, 244},
                          Row{2, 42, 646, 618, 303}, Row{1, 24, 48, 552, 456},
                          Row{3, 30, 38, 690, 365}}) {
    SCOPED_TRACE(std::to_string(row.count) + " in " + std::to_string(row.w) + " x " +
                 std::to_string(row.h));
    const auto boxes = demo::pieceBoxes(row.count, row.x, row.y, row.w, row.h);
    ASSERT_EQ(boxes.size(), row.count);
    for (std::size_t n = 0; n < boxes.size(); ++n) {
      const auto& box = boxes[n];
      EXPECT_NEAR(box.h, box.w * 4 / 3, 1e-9);
      EXPECT_GE(box.x, row.x - 1e-9);
      EXPECT_LE(box.x + box.w, row.x + row.w + 1e-9);
      if (n > 0) {
        EXPECT_LE(boxes[n - 1].x + boxes[n - 1].w, box.x + 1e-9) << "pieces " << n - 1 << ", " << n;
      }
    }
  }

  // Drawn: three coats in a collection's square, each colour's columns apart from the next's.
  demo::PictureSubject subject;
  const char* names[] = {"Scarlet", "Cobalt", "Emerald"};
  for (const char* name : names)
    subject.items.push_back({demo::Garment::coat, demo::findColour(name)->rgb});
  const auto picture = demo::Pictures::draw({demo::PictureKind::collection, 3, 0}, subject);
  int first[3] = {picture.width, picture.width, picture.width}, last[3] = {-1, -1, -1};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const auto rgb = support::rgbOf(picture.pixels[static_cast<std::size_t>(y) * picture.width +
                                                     static_cast<std::size_t>(x)]);
      for (int c = 0; c < 3; ++c)
        if (support::colourDistance(rgb, subject.items[static_cast<std::size_t>(c)].colour) <
            0.02) {
          first[c] = std::min(first[c], x);
          last[c] = std::max(last[c], x);
        }
    }
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(names[c]);
    ASSERT_GE(last[c], first[c]);
    if (c > 0) {
      EXPECT_LT(last[c - 1], first[c]);
    }
  }
}

// A spotlight's pictures have the shape of the cards that show them, at two pixels a point: the
// list's card picture is portrait, the article's header nearly square.
TEST(DemoPicturesTest, SpotlightPicturesHaveTheirCardsShape) {
  demo::PictureSubject subject;
  subject.items = {{demo::Garment::coat, demo::namedColours()[0].rgb},
                   {demo::Garment::shoes, demo::namedColours()[1].rgb}};
  const auto card = demo::Pictures::draw({demo::PictureKind::spotlight, 2, 0}, subject);
  EXPECT_GT(card.height, card.width * 1.4);
  EXPECT_GE(card.width, 702);
  const auto header = demo::Pictures::draw({demo::PictureKind::spotlight, 102, 0}, subject);
  EXPECT_NEAR(static_cast<double>(header.height) / header.width, 1.0, 0.05);
  EXPECT_GE(header.width, 702);
}

// A contest's, a category's and the shop's header pictures have the shape of the views that show
// them filled: the contest screen's header, the window's width by 240 points; the square tiles and
// round row pictures of categories; and the shop tab's header, the window's width by 1 / 2.25 of
// it. So filling the view cuts nothing off the pieces, and neither does the
// pale stand they are shown on: its edges, just inside, are the stand alone.
TEST(DemoPicturesTest, PicturesShownFilledHaveTheirViewsShape) {
  demo::PictureSubject subject;
  subject.items = {{demo::Garment::bag, demo::namedColours()[0].rgb},
                   {demo::Garment::jacket, demo::namedColours()[1].rgb},
                   {demo::Garment::shoes, demo::namedColours()[2].rgb}};
  const std::tuple<demo::PictureKind, unsigned, double> cases[] = {
      {demo::PictureKind::contest, 1, 240.0 / 375.0},
      {demo::PictureKind::category, 1, 1.0},
      {demo::PictureKind::slide, 30, 1 / 2.25}};
  for (const auto& [kind, number, shape] : cases) {
    SCOPED_TRACE(shape);
    const auto picture = demo::Pictures::draw({kind, number, 0}, subject);
    EXPECT_NEAR(static_cast<double>(picture.height) / picture.width, shape, 0.01);
    EXPECT_GE(picture.width, 600);
    const auto stand = picture.pixel(0.045, 0.09);
    for (double v = 0.09; v < 0.83; v += 0.005) {
      EXPECT_EQ(picture.pixel(0.045, v), stand) << v;
      EXPECT_EQ(picture.pixel(0.955, v), stand) << v;
    }
  }
}

// A member's own picture is a portrait of its own: the same colours and initials give each member
// a head of a skin's warm colour under hair of another colour, on shoulders apart from the ground.
TEST(DemoPicturesTest, EachMemberHasAPortraitOfTheirOwn) {
  demo::PictureSubject subject;
  // A cool ground with a white ink, on which neither could pass for skin.
  subject.brand = {{0.30, 0.48, 0.72}, {1, 1, 1}};
  subject.words = {"AB"};
  std::vector<demo::DrawnPicture> drawn;
  for (unsigned member = 1; member <= 14; ++member) {
    SCOPED_TRACE(member);
    drawn.push_back(demo::Pictures::draw({demo::PictureKind::avatar, member, 0}, subject));
    const auto& picture = drawn.back();
    const auto face = support::rgbOf(picture.pixel(0.5, 0.47));
    EXPECT_GT(face.r, face.g);
    EXPECT_GT(face.g, face.b);
    EXPECT_NE(picture.pixel(0.5, 0.30), picture.pixel(0.5, 0.47));
    EXPECT_NE(picture.pixel(0.5, 0.95), picture.pixel(0.03, 0.95));
  }
  for (std::size_t a = 0; a < drawn.size(); ++a)
    for (std::size_t b = a + 1; b < drawn.size(); ++b)
      EXPECT_NE(drawn[a].pixels, drawn[b].pixels) << a + 1 << " and " << b + 1;
}

// Each reward is drawn with what it gives: the cards of different rewards differ where their
// picture stands, above the band the list lays the title on, and each is drawn dark there.
TEST(DemoPicturesTest, EachRewardIsDrawnWithWhatItGives) {
  // A pale ground with a white ink, as some members' colours are.
  const demo::Brand brand{{0.85, 0.80, 0.70}, {1, 1, 1}};
  std::vector<demo::DrawnPicture> drawn;
  for (const char* title :
       {"Free shipping", "Early access", "Designer meet-up", "Style session", "A surprise"}) {
    demo::PictureSubject subject;
    subject.brand = brand;
    subject.words = {title};
    drawn.push_back(demo::Pictures::draw({demo::PictureKind::reward, 1, 0}, subject));
    const auto& picture = drawn.back();
    EXPECT_GT(picture.width, picture.height) << title;
    int inked = 0;
    for (int y = 0; y < picture.height * 6 / 10; ++y)
      for (int x = picture.width / 4; x < picture.width * 3 / 4; ++x) {
        const auto rgb = support::rgbOf(picture.pixels[static_cast<std::size_t>(y) * picture.width + x]);
        inked += 0.3 * rgb.r + 0.59 * rgb.g + 0.11 * rgb.b < 0.5 ? 1 : 0;
      }
    EXPECT_GT(inked, 200) << title;
  }
  for (std::size_t a = 0; a < drawn.size(); ++a)
    for (std::size_t b = a + 1; b < drawn.size(); ++b)
      EXPECT_NE(drawn[a].pixels, drawn[b].pixels) << a << " and " << b;
}

}  // namespace
