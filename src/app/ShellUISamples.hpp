#pragma once
// Registers the settings and feedback screens with the snapshot catalogue, so that
// `scripts/snapshot settings` draws them and the golden-image tests compare them.

namespace tavlin {

class ShellUISamples {
 public:
  static void registerAll();
};

}  // namespace tavlin
