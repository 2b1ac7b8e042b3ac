#pragma once
// What the home screen's header-media request found: a video, a slide show, or nothing to show.
// FeaturedService hands it to the home screen, which lays its header out by it.

namespace tavlin {

enum class FeaturedHeaderMediaType { none, video, images };

}  // namespace tavlin
