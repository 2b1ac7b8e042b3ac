#pragma once
// A 64-bit digest of what a view subtree paints from: geometry, colours, text, the ids of the
// pictures shown and each kind's own drawable state. The renderer keeps the raster of a subtree
// whose digest did not change since the last frame and composites it again instead of painting
// it; a kind that draws itself adds its state through View::addDrawnState.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/ui/AffineTransform.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class DrawingFingerprint {
 public:
  void add(std::uint64_t value) {
    // Each word is mixed in order, so that the same values in another order give another digest.
    hash_ = std::rotl((hash_ ^ value) * kMultiplier, 27) + kIncrement;
  }
  void add(bool value) { add(std::uint64_t{value ? 1u : 2u}); }
  void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
  void add(double value) {
    // +0 and -0 paint alike; NaN is one value.
    if (value == 0)
      value = 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    add(bits);
  }
  void add(std::string_view text) {
    add(static_cast<std::uint64_t>(text.size()));
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      add(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    add(tail);
  }
  void add(const Color& c) {
    add(c.red);
    add(c.green);
    add(c.blue);
    add(c.alpha);
  }
  void add(const std::optional<Color>& c) {
    add(c.has_value());
    if (c)
      add(*c);
  }
  void add(const Rect& r) {
    add(r.origin.x);
    add(r.origin.y);
    add(r.size.width);
    add(r.size.height);
  }
  void add(const AffineTransform& t) {
    add(t.a);
    add(t.b);
    add(t.c);
    add(t.d);
    add(t.tx);
    add(t.ty);
  }

  std::uint64_t value() const { return hash_ ^ (hash_ >> 31); }

 private:
  static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  static constexpr std::uint64_t kIncrement = 0xD6E8FEB86659FD93ull;
  std::uint64_t hash_ = 0x243F6A8885A308D3ull;
};

}  // namespace kit
